// The UI of one engine: its canvases, raycasters and event systems, the
// graphics waiting for a mesh rebuild, the pointer and key input, and the
// renderer the canvases are drawn with. One per engine, made on first use
// (UISystem::Get) and owned by the engine.
//
// Frame hooks it installs:
//   PreRender, order kCanvasSizeOrder   root canvases take the screen's size
//   PreRender, order kRebuildOrder      dirty graphics rebuild their meshes
//   Render                              the canvases are drawn into the renderer (if one is set)
//   EndOfFrame                          per-frame input flags are cleared
// Layout work belongs in PreRender hooks with an order between the two.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/UIVertex.h"
#include "engine/ui/Input.h"

namespace engine {

class HitTester;
class Canvas;
class EventSystem;
class Graphic;
class ParticleSystem;
class UIRenderer;

// A graphic in drawing order, with the alpha of the canvas groups above it.
struct DrawEntry {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the canvas that draws it (root or sorting override)
    float alpha = 1;
    // Instead of a graphic: a particle system under the canvas with a
    // ParticleSystemRenderer beside it, drawn in the same order.
    ParticleSystem* particles = nullptr;
};

class UISystem final : public Object {
public:
    static constexpr int kCanvasSizeOrder = -1000;
    static constexpr int kRebuildOrder = 1000;

    // The current engine's UI; throws std::logic_error without an engine.
    static UISystem& Get();
    // Null when the current engine has none yet (or there is no engine).
    static UISystem* TryGet();

    explicit UISystem(Engine& engine);
    ~UISystem() override;

    Engine& engine() { return engine_; }
    Input& input() { return input_; }

    // Drawing target for the Render hook; not owned. Null draws nothing.
    void SetRenderer(UIRenderer* renderer) { renderer_ = renderer; }
    UIRenderer* renderer() const { return renderer_; }

    // Sizes the root canvases and rebuilds every dirty graphic now.
    void UpdateCanvases();
    // Every active graphic of every drawing canvas, back to front. Each
    // graphic's depth() is set to its position in this list.
    const std::vector<DrawEntry>& RefreshDrawOrder();
    // The frame's triangles (after UpdateCanvases), for a renderer.
    void BuildDrawList(DrawList& out);

    // Registration by the components themselves.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void AddRaycaster(HitTester* raycaster);
    void RemoveRaycaster(HitTester* raycaster);
    void AddEventSystem(EventSystem* system);
    void RemoveEventSystem(EventSystem* system);
    void MarkDirty(Graphic* graphic);
    void Forget(Graphic* graphic);
    // Runs once after the current (or next) rebuild pass, before the frame is
    // drawn: for work that follows a mesh rebuild and may dirty other
    // graphics, which the following pass rebuilds.
    void AfterRebuildPass(std::function<void()> action);

    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<HitTester*>& raycasters() const { return raycasters_; }
    EventSystem* currentEventSystem() const { return eventSystems_.empty() ? nullptr : eventSystems_.front(); }

private:
    void SizeRootCanvases();
    void RebuildDirty();
    void Render();
    void Collect(Canvas& canvas);

    Engine& engine_;
    Input input_;
    UIRenderer* renderer_ = nullptr;
    std::vector<Canvas*> canvases_;
    std::vector<HitTester*> raycasters_;
    std::vector<EventSystem*> eventSystems_;
    std::vector<Graphic*> dirty_;
    std::vector<Graphic*>* rebuilding_ = nullptr;
    std::vector<std::function<void()>> afterPass_;
    void AppendParticles(const DrawEntry& e, float screenH, DrawList& out);
    std::vector<DrawEntry> drawOrder_;
    std::vector<UIVertex> particleScratch_;
    std::vector<std::uint32_t> particleIndices_;
    DrawList frameList_;
    std::vector<Engine::HookId> hooks_;
};

}  // namespace engine
