/*
 * Keeps a drawable element's mesh up to date and decides whether a pointer may hit it. Changes set
 * a dirty flag and queue the graphic once with the UISystem; Rebuild later clears the flags, has
 * OnPopulateMesh fill the mesh and lets enabled mesh effects on the same object edit it. Raycast
 * works apart from this, walking up the parents through canvas groups and hit filters.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HitFilter.h"
#include "engine/ui/UISystem.h"

namespace engine {

Graphic::Graphic() = default;
Graphic::~Graphic() {
    // TryGet may yield null, in which case there is no UISystem left to hold this pointer.
    if (UISystem* ui = UISystem::TryGet()) ui->Forget(this);
}

void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

void Graphic::SetMaterial(Material* material) {
    if (material_.Get() == material) return;
    material_ = material;
    SetMaterialDirty();
}

TextureSource Graphic::textureSource() const {
    if (const Material* m = material_.Get())
        if (const Texture2D* t = m->mainTexture()) return TextureSource::Of(t);
    return mainTexture();
}

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

void Graphic::SetVerticesDirty() {
    verticesDirty_ = true;
    // Inactive graphics only keep the flag; OnEnable queues them later. queued_ holds repeated
    // changes before a rebuild to a single queue entry.
    if (!queued_ && isActiveAndEnabled()) {
        queued_ = true;
        UISystem::Get().MarkDirty(this);
    }
    if (dirtyCallbacks_.empty()) return;
    auto callbacks = dirtyCallbacks_;  // a callback may register or change the graphic again
    for (auto& [id, callback] : callbacks) {
        try {
            callback();
        } catch (...) {
            Debug::LogCurrentException("dirty-vertices callback");
        }
    }
}

// Materials are looked up at draw time; nothing to rebuild.
void Graphic::SetMaterialDirty() {}

int Graphic::RegisterDirtyVerticesCallback(std::function<void()> callback) {
    dirtyCallbacks_.emplace_back(nextCallbackId_, std::move(callback));
    return nextCallbackId_++;
}

void Graphic::UnregisterDirtyVerticesCallback(int id) {
    std::erase_if(dirtyCallbacks_, [id](const auto& entry) { return entry.first == id; });
}

void Graphic::Rebuild() {
    // Both flags are cleared before building, so a change made by OnPopulateMesh or an effect
    // marks and queues the graphic anew.
    queued_ = false;
    if (!verticesDirty_) return;
    verticesDirty_ = false;
    mesh_.Clear();
    try {
        OnPopulateMesh(mesh_);
        RunMeshEffects();
    } catch (...) {
        Debug::LogCurrentException("mesh of \"" + (gameObject() ? gameObject()->name() : std::string()) + "\"");
        // A half-built mesh is dropped and the graphic is not marked dirty again, so it stays
        // empty until the next change instead of failing on every rebuild.
        mesh_.Clear();
    }
    ++rebuildCount_;
}

void Graphic::RunMeshEffects() {
    GameObject* go = gameObject();
    if (!go) return;
    for (std::size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        if (auto* modifier = dynamic_cast<MeshModifier*>(c)) modifier->EditMesh(mesh_);
    }
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Color32 c = color_.ToColor32();
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
    // Corners run clockwise from the bottom left, and both triangles share the diagonal 0-2.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

// Tests neither the rectangle nor raycastTarget, only what may veto the hit.
bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled()) return false;
    bool ignoreGroups = false;
    for (Transform* t = transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        bool stopAfterThis = false;
        bool groupIgnoresParents = false;
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
            // The canvas's own object is still checked in full; the walk ends after it.
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->overrideSorting()) stopAfterThis = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (ignoreGroups) continue;
                if (!group->blocksRaycasts) return false;
                if (group->ignoreParentGroups) groupIgnoresParents = true;
            }
            if (auto* filter = dynamic_cast<HitFilter*>(c))
                if (!filter->AcceptsHit(screenPoint, eventCamera)) return false;
        }
        // Applied after the loop, so groups on this object still count and only those further up
        // are skipped. With ignoreParentGroups on a panel, a parent group with blocksRaycasts off
        // no longer rejects the hit; hit filters above still can.
        if (groupIgnoresParents) ignoreGroups = true;
        if (stopAfterThis) break;
    }
    return true;
}

void Graphic::OnEnable() {
    verticesDirty_ = true;
    if (!queued_) {
        queued_ = true;
        UISystem::Get().MarkDirty(this);
    }
}

void Graphic::OnDisable() { depth_ = -1; }

// Forgotten whether or not a rebuild is queued: the last draw order may
// still list it.
void Graphic::OnDestroy() {
    if (UISystem* ui = UISystem::TryGet()) ui->Forget(this);
    queued_ = false;
}

// --- mesh effects ---

Graphic* MeshEffect::graphic() const { return GetComponent<Graphic>(); }
void MeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}
// The later rebuild skips the disabled effect, which undoes its edits.
void MeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine
