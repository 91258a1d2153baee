// A canvas: the root of a UI tree that is drawn and raycast as one. Graphics
// belong to the nearest enabled canvas above them. A canvas inside another
// is drawn in its parent's hierarchy order unless it overrides sorting; then
// it is drawn on its own, by its sortingOrder, like a root canvas.
//
// Root canvases in screen space take the screen's size each frame (divided
// by scaleFactor); in Overlay their world units are screen pixels
// (origin bottom-left). CameraSpace places the canvas planeDistance in
// front of worldCamera, filling its view; InWorld leaves it where it is,
// seen through worldCamera.
//
// A canvas that draws on its own (root or sorting override) and has no hit
// tester when it starts gets a CanvasHitTester, so its graphics take clicks
// without set-up; addHitTester false leaves it without one.
#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"

namespace engine {

class RectTransform;

enum class CanvasMode { Overlay = 0, CameraSpace = 1, InWorld = 2 };

class Canvas final : public Component {
public:
    CanvasMode renderMode() const { return renderMode_; }
    void SetRenderMode(CanvasMode mode) { renderMode_ = mode; }
    Camera* worldCamera() const { return worldCamera_.Get(); }
    void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
    float planeDistance = 100;
    bool addHitTester = true;

    // Screen pixels per canvas unit of a root screen-space canvas (> 0).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor) { scaleFactor_ = factor > 0 ? factor : 1; }

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas whose drawing pass includes this one: itself when it is a
    // root or overrides sorting, else its parent canvas's.
    const Canvas* drawingCanvas() const;
    // The sorting order the canvas draws with (its drawing canvas's).
    int renderOrder() const { return drawingCanvas()->sortingOrder_; }
    // The camera that turns screen points into this canvas's space; null
    // for an overlay (screen pixels are world units).
    const Camera* eventCamera() const;

    RectTransform* rectTransform() const;
    // Applies the screen size (root screen-space canvases only).
    void FitToScreen(int screenWidth, int screenHeight);

    // Rebuilds the meshes of every dirty graphic now.
    static void ForceUpdateCanvases();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    Canvas* ParentCanvas() const;

    CanvasMode renderMode_ = CanvasMode::Overlay;
    Ref<Camera> worldCamera_;
    float scaleFactor_ = 1;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
};

}  // namespace engine
