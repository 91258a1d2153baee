// The base of everything a canvas draws: a colour, a material, a texture,
// and a mesh in the rectangle's local space (origin at the pivot, y up).
//
// Mesh building: a change that affects the mesh calls SetVerticesDirty; the
// graphic is then rebuilt once before the next render (or by
// Canvas::ForceUpdateCanvases): OnPopulateMesh fills a VertexHelper, the
// mesh effects on the same object (MeshModifier) rewrite it, and the result
// is kept until the next change. Subclasses override OnPopulateMesh and
// mainTexture.
//
// Raycasting: with raycastTarget on, a point inside the rectangle hits the
// graphic unless a canvas group above blocks raycasts or a raycast filter on
// the element or a parent rejects the point (the walk stops at a canvas that
// overrides sorting).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/gfx/TextureSource.h"
#include "engine/gfx/VertexHelper.h"
#include "engine/math/Color.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    Color color() const { return color_; }
    void SetColor(Color color);
    Material* material() const { return material_.Get(); }
    void SetMaterial(Material* material);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // What the mesh samples; a material's texture wins over the graphic's own.
    TextureSource textureSource() const;
    // The graphic's own texture (none by default: plain colour).
    virtual TextureSource mainTexture() const { return {}; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas on this object or above; null outside one.
    Canvas* canvas() const;
    // Position in the last computed drawing order; -1 when not drawn.
    int depth() const { return depth_; }

    void SetVerticesDirty();
    void SetMaterialDirty();
    void SetAllDirty() { SetVerticesDirty(); SetMaterialDirty(); }
    bool verticesDirty() const { return verticesDirty_; }
    // Builds the mesh now if it is dirty.
    void Rebuild();
    const VertexHelper& mesh() const { return mesh_; }
    // Number of times the mesh was built (tests and profiling).
    int rebuildCount() const { return rebuildCount_; }

    // Called each time the mesh is marked dirty (for example by a change of
    // text). A callback may change the graphic again.
    int RegisterDirtyVerticesCallback(std::function<void()> callback);
    void UnregisterDirtyVerticesCallback(int id);

    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Internal (UISystem).
    void SetDepth(int depth) { depth_ = depth; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }
    void OnTransformParentChanged() override { SetAllDirty(); }

    // Fills the mesh; the default is one quad over the rectangle in the colour.
    virtual void OnPopulateMesh(VertexHelper& vh);

private:
    void RunMeshEffects();

    Color color_ = Color::white();
    Ref<Material> material_;
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool queued_ = false;
    int depth_ = -1;
    int rebuildCount_ = 0;
    VertexHelper mesh_;
    std::vector<std::pair<int, std::function<void()>>> dirtyCallbacks_;
    int nextCallbackId_ = 1;
};

}  // namespace engine
