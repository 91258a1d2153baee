/*
 * Finds where a canvas sits among nested canvases and fits root canvases to the screen. The root,
 * drawing and camera lookups all rest on one walk up the transform parents to the nearest enabled
 * canvas; no result is cached, so reparenting or disabling a canvas shows at the next call.
 * Enabling registers the canvas with the UI system before fitting it, and disabling takes it off
 * again.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/UISystem.h"

namespace engine {

// The walk starts at the parent transform, so other canvases on the same object are not
// considered.
Canvas* Canvas::ParentCanvas() const {
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* parent = c->ParentCanvas()) c = parent;
    return const_cast<Canvas*>(c);
}

// With canvases A > B > C where only B overrides sorting, C and B both yield B, while A yields
// itself.
const Canvas* Canvas::drawingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting_) {
        Canvas* parent = c->ParentCanvas();
        if (!parent) break;
        c = parent;
    }
    return c;
}

// Mode and camera come from the root; those set on a nested canvas have no effect here. A root
// without a camera also gives null.
const Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ == CanvasMode::Overlay) return nullptr;
    return root->worldCamera_.Get();
}

RectTransform* Canvas::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

void Canvas::FitToScreen(int screenWidth, int screenHeight) {
    RectTransform* rt = rectTransform();
    if (!rt || renderMode_ == CanvasMode::InWorld || !isRootCanvas()) return;
    // At 1920x1080 with scaleFactor 2 the canvas is 960x540 units, and the scale of 2 set below
    // stretches it back over the full screen.
    const Vector2 size{static_cast<float>(screenWidth) / scaleFactor_, static_cast<float>(screenHeight) / scaleFactor_};
    if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
    if (!(rt->pivot() == Vector2{0.5f, 0.5f})) rt->SetPivot({0.5f, 0.5f});

    const Camera* camera = worldCamera_.Get();
    if (renderMode_ == CanvasMode::CameraSpace && camera) {
        // Centre the canvas on the view at planeDistance; one canvas unit
        // covers scaleFactor screen pixels there.
        const Vector3 centre = camera->UnprojectFromScreen({screenWidth / 2.0f, screenHeight / 2.0f, planeDistance});
        const Vector3 right = camera->UnprojectFromScreen({screenWidth / 2.0f + 1, screenHeight / 2.0f, planeDistance});
        // The distance between two neighbouring pixels, unprojected at planeDistance, is the world
        // size of one pixel. If that is 0.1 and scaleFactor is 2, a canvas unit becomes 0.2 world
        // units.
        const float unit = (right - centre).magnitude() * scaleFactor_;
        rt->SetPosition(centre);
        rt->SetRotation(camera->transform()->rotation());
        rt->SetLocalScale({unit, unit, unit});
        return;
    }
    // A CameraSpace canvas whose camera is null also ends up here and is laid out like an overlay.
    const Vector3 centre{screenWidth / 2.0f, screenHeight / 2.0f, 0};
    if (!(rt->position() == centre)) rt->SetPosition(centre);
    const Vector3 scale{scaleFactor_, scaleFactor_, 1};
    if (!(rt->localScale() == scale)) rt->SetLocalScale(scale);
}

void Canvas::ForceUpdateCanvases() { UISystem::Get().UpdateCanvases(); }

void Canvas::OnEnable() {
    UISystem& ui = UISystem::Get();
    ui.AddCanvas(this);
    FitToScreen(ui.engine().screen().width(), ui.engine().screen().height());
}

void Canvas::Start() {
    if (addHitTester && drawingCanvas() == this && !GetComponent<HitTester>())
        gameObject()->AddComponent<CanvasHitTester>();
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::TryGet()) ui->RemoveCanvas(this);
}

}  // namespace engine
