/*
 * Runs the UI's share of an engine frame through hooks: it sizes the canvases, rebuilds dirty
 * graphics, draws, and closes the frame's input. Canvases, graphics, hit testers and event systems
 * are held as plain pointers, so each has to be removed before it is destroyed. Drawing walks the
 * active canvases into an ordered list of entries with inherited alpha, then turns their meshes
 * into screen vertices and indices batched by texture. There is one instance per engine, found
 * through a table and created by the first Get.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/gfx/UIRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// One UI per engine; the engine owns it (adopted), the table only finds it.
std::vector<std::pair<Engine*, UISystem*>>& Table() {
    // A local static is built on first use, so the table does not depend on the initialisation
    // order of other files.
    static std::vector<std::pair<Engine*, UISystem*>> table;
    return table;
}

// Alpha of the enabled canvas groups on the object and above it.
float GroupAlpha(const Transform* t) {
    // Walks up the parents and multiplies: 0.5 under 0.8 gives 0.4. A null transform gives 1,
    // which covers a canvas without a parent.
    float alpha = 1;
    for (; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            alpha *= g->alpha();
            // The flag is acted on after the loop, so further groups on the same object still
            // count and just the parents are left out.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return alpha;
}

// Without a camera the world x and y are taken as pixels. The result has y pointing up; callers
// subtract it from the screen height.
Vector2 ToScreen(const Camera* camera, Vector3 world) {
    if (!camera) return {world.x, world.y};
    const Vector3 s = camera->ProjectToScreen(world);
    return {s.x, s.y};
}

// SDL's software renderer draws an axis-aligned textured quad as one copy,
// and in SDL 2.26 that copy samples a single texel unless the quad's first
// vertex is its top-left corner. Quads (a b c, c d a) are therefore started
// at their top-left vertex; the triangles cover the same area either way.
// Triangles naming a vertex the mesh does not have are dropped.
void AppendIndices(const std::vector<std::uint32_t>& indices, std::uint32_t vertexCount, int base, DrawList& out) {
    const std::size_t n = indices.size();
    // The base is relative to the batch, so the batch's firstVertex is added to get a position in
    // out.vertices: firstVertex 100 and base 8 give 108. The mesh's vertices must already be
    // appended and its batch must be the last one.
    const std::size_t origin = static_cast<std::size_t>(out.batches.back().firstVertex + base);
    std::size_t i = 0;
    for (; i + 6 <= n; i += 6) {
        const std::uint32_t* q = &indices[i];
        // Has to come before the corner comparison, which reads vertices through these indices.
        // One bad index drops all six, that is both triangles.
        if (std::any_of(q, q + 6, [vertexCount](std::uint32_t k) { return k >= vertexCount; })) continue;
        // Recognises a b c, c d a by its shared corners. For 0 1 2 2 3 0 the ring is 0 1 2 3; any
        // other six indices are copied in their own order.
        if (q[3] == q[2] && q[5] == q[0]) {
            const std::uint32_t ring[4] = {q[0], q[1], q[2], q[4]};
            int first = 0;
            for (int k = 1; k < 4; ++k) {
                const ScreenVertex& a = out.vertices[origin + ring[k]];
                const ScreenVertex& b = out.vertices[origin + ring[first]];
                // Screen y grows downwards, so the smallest y is the top, and the smaller x
                // decides a tie.
                if (a.y < b.y || (a.y == b.y && a.x < b.x)) first = k;
            }
            // Going round the ring from the chosen corner keeps the winding. Corners stored
            // bottom-left, top-left, top-right, bottom-right start at 1 and come out as 1 2 3 3 0
            // 1.
            const int r0 = base + static_cast<int>(ring[first]), r1 = base + static_cast<int>(ring[(first + 1) % 4]);
            const int r2 = base + static_cast<int>(ring[(first + 2) % 4]), r3 = base + static_cast<int>(ring[(first + 3) % 4]);
            out.indices.insert(out.indices.end(), {r0, r1, r2, r2, r3, r0});
        } else {
            for (int k = 0; k < 6; ++k) out.indices.push_back(base + static_cast<int>(q[k]));
        }
    }
    // At most one whole triangle is left after the groups of six; one or two stray indices at the
    // end are ignored.
    for (; i + 3 <= n; i += 3)
        if (indices[i] < vertexCount && indices[i + 1] < vertexCount && indices[i + 2] < vertexCount)
            for (int k = 0; k < 3; ++k) out.indices.push_back(base + static_cast<int>(indices[i + static_cast<std::size_t>(k)]));
}

// Adding 0.5 before the cast rounds to nearest: 255 at 0.5 gives 128. The factor is expected to
// lie between 0 and 1 so that the result fits a byte.
std::uint8_t Scale(std::uint8_t v, float f) { return static_cast<std::uint8_t>(static_cast<float>(v) * f + 0.5f); }

}  // namespace

// Never creates anything: null means either no current engine or an engine without a UI so far.
UISystem* UISystem::TryGet() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (auto& [engine, ui] : Table())
        if (engine == e) return ui;
    return nullptr;
}

// The constructor enters the new object in the table, so the next call finds it through TryGet.
// Throws when there is no current engine to own it.
UISystem& UISystem::Get() {
    if (UISystem* ui = TryGet()) return *ui;
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error("UISystem: no engine");
    return *e->Adopt(std::make_unique<UISystem>(*e));
}

UISystem::UISystem(Engine& engine) : engine_(engine) {
    SetName("UISystem");
    Table().emplace_back(&engine, this);
    // Sizing and rebuilding share one phase and are told apart by their order values. The hooks
    // capture this, so their ids are kept for removal in the destructor.
    hooks_.push_back(engine.AddFrameHook(FramePhase::PreRender, [this] { SizeRootCanvases(); }, kCanvasSizeOrder));
    hooks_.push_back(engine.AddFrameHook(FramePhase::PreRender, [this] { RebuildDirty(); }, kRebuildOrder));
    hooks_.push_back(engine.AddFrameHook(FramePhase::Render, [this] { Render(); }));
    hooks_.push_back(engine.AddFrameHook(FramePhase::EndOfFrame, [this] { input_.EndFrame(); }));
}

// The hooks go first because they call into this object; after the table entry is erased TryGet
// can no longer return it.
UISystem::~UISystem() {
    for (Engine::HookId id : hooks_) engine_.RemoveFrameHook(id);
    std::erase_if(Table(), [this](const auto& entry) { return entry.second == this; });
}

// Does the work of the two PreRender hooks at once, for callers that need current sizes and meshes
// before the frame gets there.
void UISystem::UpdateCanvases() {
    SizeRootCanvases();
    RebuildDirty();
}

void UISystem::SizeRootCanvases() {
    const int w = engine_.screen().width(), h = engine_.screen().height();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled()) c->FitToScreen(w, h);
}

void UISystem::RebuildDirty() {
    // Rebuilding may mark graphics dirty again (a font atlas that grew makes
    // every text of that font rebuild). A few passes settle that; what is
    // still dirty after them (an atlas too small for the texts shown
    // together) waits for the next frame instead of looping.
    for (int pass = 0; pass < 3 && (!dirty_.empty() || !afterPass_.empty()); ++pass) {
        std::vector<Graphic*> batch;
        // Taking the list away first means that graphics marked during a rebuild land in an empty
        // dirty_ and wait for the next pass, instead of growing the vector being walked.
        batch.swap(dirty_);
        // Lets Forget reach the batch in progress, which is no longer in dirty_. A graphic
        // destroyed by another's rebuild is nulled there and skipped.
        rebuilding_ = &batch;
        for (Graphic* g : batch)
            if (g) g->Rebuild();
        rebuilding_ = nullptr;
        std::vector<std::function<void()>> actions;
        // Actions run once the whole batch is rebuilt. Any they queue go to the next pass, and one
        // that throws is logged without stopping the rest.
        actions.swap(afterPass_);
        for (auto& action : actions) {
            try {
                action();
            } catch (...) {
                Debug::LogCurrentException("after UI rebuild");
            }
        }
    }
}

// Also works with no graphic dirty, since RebuildDirty runs a pass for waiting actions alone.
void UISystem::AfterRebuildPass(std::function<void()> action) { afterPass_.push_back(std::move(action)); }

void UISystem::MarkDirty(Graphic* graphic) { dirty_.push_back(graphic); }
// Entries are set to null rather than erased, so a loop in RebuildDirty that is walking the batch
// keeps its positions.
void UISystem::Forget(Graphic* graphic) {
    std::replace(dirty_.begin(), dirty_.end(), graphic, static_cast<Graphic*>(nullptr));
    // The last draw order is kept between frames; a graphic destroyed since
    // must not be touched when it is rebuilt.
    for (DrawEntry& e : drawOrder_)
        if (e.graphic == graphic) e.graphic = nullptr;
    if (rebuilding_) std::replace(rebuilding_->begin(), rebuilding_->end(), graphic, static_cast<Graphic*>(nullptr));
}

// Adding twice has no effect. The order of adding matters, as it decides between canvases of equal
// sortingOrder.
void UISystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}
void UISystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }
void UISystem::AddRaycaster(HitTester* raycaster) {
    if (std::find(raycasters_.begin(), raycasters_.end(), raycaster) == raycasters_.end()) raycasters_.push_back(raycaster);
}
void UISystem::RemoveRaycaster(HitTester* raycaster) { std::erase(raycasters_, raycaster); }
void UISystem::AddEventSystem(EventSystem* system) {
    if (std::find(eventSystems_.begin(), eventSystems_.end(), system) == eventSystems_.end()) eventSystems_.push_back(system);
}
void UISystem::RemoveEventSystem(EventSystem* system) { std::erase(eventSystems_, system); }

const std::vector<DrawEntry>& UISystem::RefreshDrawOrder() {
    // Graphics of the previous order are reset to -1 first, so one that is no longer drawn does
    // not keep an old depth.
    for (DrawEntry& e : drawOrder_)
        if (e.graphic) e.graphic->SetDepth(-1);
    drawOrder_.clear();
    std::vector<Canvas*> passes;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->drawingCanvas() == c) passes.push_back(c);
    // The sort is stable, so canvases with equal sortingOrder stay in the order they were added.
    std::stable_sort(passes.begin(), passes.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (Canvas* c : passes) Collect(*c);
    // Depth is the position in the whole list. Particle entries take a number too, so a graphic, a
    // particle system and a graphic give depths 0 and 2.
    for (std::size_t i = 0; i < drawOrder_.size(); ++i)
        if (drawOrder_[i].graphic) drawOrder_[i].graphic->SetDepth(static_cast<int>(i));
    return drawOrder_;
}

// Depth first in sibling order; sub-canvases that sort themselves are left
// to their own pass.
void UISystem::Collect(Canvas& canvas) {
    struct Frame {
        Transform* t;
        float alpha;
    };
    std::vector<Frame> stack;
    Transform* top = canvas.transform();
    // Starts with the groups above the canvas; those on the canvas object itself are applied when
    // it is popped, so they are not counted twice.
    stack.push_back({top, GroupAlpha(top->parent())});
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        GameObject* go = f.t->gameObject();
        // Children are pushed at the end of the loop, so leaving here drops the whole subtree.
        if (!go->activeInHierarchy()) continue;
        float alpha = f.alpha;
        bool skip = false;
        // A first pass over the components settles alpha and skip, so a CanvasGroup affects a
        // graphic on its object even when it is listed after it.
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (!c || c->IsDestroying()) continue;
            if (auto* sub = dynamic_cast<Canvas*>(c); sub && sub != &canvas && sub->enabled() && sub->overrideSorting())
                skip = true;
            else if (auto* g = dynamic_cast<CanvasGroup*>(c); g && g->isActiveAndEnabled())
                alpha = (g->ignoreParentGroups ? 1 : alpha) * g->alpha();
        }
        if (skip) continue;
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (!c || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c))
                drawOrder_.push_back({g, &canvas, alpha});
            else if (auto* p = dynamic_cast<ParticleSystem*>(c))
                drawOrder_.push_back({nullptr, &canvas, alpha, p});
        }
        // Pushed last to first, so that child 0 is popped first and its whole subtree is drawn
        // before the next sibling.
        for (int i = f.t->childCount() - 1; i >= 0; --i) stack.push_back({f.t->GetChild(i), alpha});
    }
}

void UISystem::BuildDrawList(DrawList& out) {
    out.Clear();
    RefreshDrawOrder();
    const float screenH = static_cast<float>(engine_.screen().height());
    for (const DrawEntry& e : drawOrder_) {
        if (e.particles) {
            AppendParticles(e, screenH, out);
            continue;
        }
        const Graphic& g = *e.graphic;
        const VertexHelper& mesh = g.mesh();
        // Skipped before BatchFor is called, so an invisible graphic does not touch the batches.
        if (mesh.currentIndexCount() == 0 || e.alpha <= 0) continue;
        const Camera* camera = e.canvas->eventCamera();
        const Transform* t = g.transform();
        // UI transforms are affine: three points give the whole mapping.
        const Vector2 o = ToScreen(camera, t->TransformPoint({0, 0, 0}));
        // The axes are the screen steps of one local unit. With o (100, 50), ax (2, 0) and ay (0,
        // 2), the local point (10, 5) lands at (120, 60), which is y 540 on a screen 600 high.
        const Vector2 ax = ToScreen(camera, t->TransformPoint({1, 0, 0})) - o;
        const Vector2 ay = ToScreen(camera, t->TransformPoint({0, 1, 0})) - o;

        Color tint = Color::white();
        if (const Material* m = g.material()) tint = m->color();
        tint.a *= e.alpha;
        const bool tinted = !(tint == Color::white());

        DrawBatch& batch = out.BatchFor(g.textureSource());
        // Indices count from the batch's first vertex: with 120 vertices so far and a batch
        // starting at 100, this mesh starts at 20.
        const int base = static_cast<int>(out.vertices.size()) - batch.firstVertex;
        for (const UIVertex& v : mesh.vertices()) {
            ScreenVertex s;
            s.x = o.x + ax.x * v.position.x + ay.x * v.position.y;
            s.y = screenH - (o.y + ax.y * v.position.x + ay.y * v.position.y);
            s.color = v.color;
            if (tinted) s.color = {Scale(v.color.r, tint.r), Scale(v.color.g, tint.g), Scale(v.color.b, tint.b), Scale(v.color.a, tint.a)};
            s.u = v.uv0.x;
            s.v = 1 - v.uv0.y;
            out.vertices.push_back(s);
        }
        // The count is measured rather than taken from the mesh, because AppendIndices may drop
        // triangles.
        const std::size_t indicesBefore = out.indices.size();
        AppendIndices(mesh.indices(), static_cast<std::uint32_t>(mesh.currentVertCount()), base, out);
        batch.vertexCount += mesh.currentVertCount();
        batch.indexCount += static_cast<int>(out.indices.size() - indicesBefore);
    }
}

// A particle system drawn where it stands in its canvas: its quads with the
// texture and colour of its renderer's material (a system without an enabled
// ParticleSystemRenderer draws nothing).
void UISystem::AppendParticles(const DrawEntry& e, float screenH, DrawList& out) {
    const ParticleSystem& ps = *e.particles;
    const auto* renderer = ps.gameObject()->GetComponent<ParticleSystemRenderer>();
    if (!renderer || !renderer->isActiveAndEnabled() || !renderer->enabledToDraw || e.alpha <= 0) return;
    particleScratch_.clear();
    ps.BuildQuads(particleScratch_);
    if (particleScratch_.empty()) return;
    const Camera* camera = e.canvas->eventCamera();
    const Transform* t = ps.transform();
    const Vector2 o = ToScreen(camera, t->TransformPoint({0, 0, 0}));
    const Vector2 ax = ToScreen(camera, t->TransformPoint({1, 0, 0})) - o;
    const Vector2 ay = ToScreen(camera, t->TransformPoint({0, 1, 0})) - o;
    const Material* material = renderer->sharedMaterial();
    Color tint = material ? material->color() : Color::white();
    tint.a *= e.alpha;

    // Without a material the quads use an empty texture source and a white tint, so just the
    // particles' own colours and the alpha show.
    DrawBatch& batch = out.BatchFor(material ? TextureSource::Of(material->mainTexture()) : TextureSource{});
    const int base = static_cast<int>(out.vertices.size()) - batch.firstVertex;
    for (const UIVertex& v : particleScratch_) {
        ScreenVertex s;
        s.x = o.x + ax.x * v.position.x + ay.x * v.position.y;
        s.y = screenH - (o.y + ax.y * v.position.x + ay.y * v.position.y);
        s.color = {Scale(v.color.r, tint.r), Scale(v.color.g, tint.g), Scale(v.color.b, tint.b), Scale(v.color.a, tint.a)};
        s.u = v.uv0.x;
        s.v = 1 - v.uv0.y;
        out.vertices.push_back(s);
    }
    // Quads as BuildQuads lays them out: bottom-left, top-left, top-right, bottom-right.
    particleIndices_.clear();
    // The second quad becomes 4 5 6 6 7 4, the pattern AppendIndices recognises.
    for (std::uint32_t q = 0; q + 4 <= particleScratch_.size(); q += 4)
        particleIndices_.insert(particleIndices_.end(), {q, q + 1, q + 2, q + 2, q + 3, q});
    const std::size_t indicesBefore = out.indices.size();
    AppendIndices(particleIndices_, static_cast<std::uint32_t>(particleScratch_.size()), base, out);
    batch.vertexCount += static_cast<int>(particleScratch_.size());
    batch.indexCount += static_cast<int>(out.indices.size() - indicesBefore);
}

// Does nothing without a renderer. An exception is logged and ends just this frame's UI drawing.
void UISystem::Render() {
    if (!renderer_) return;
    try {
        BuildDrawList(frameList_);
        renderer_->RenderFrame(frameList_);
    } catch (...) {
        Debug::LogCurrentException("UI render");
    }
}

}  // namespace engine
