/*
 * Runs the frame loop over lists of raw component pointers and owns the objects behind them. A
 * component waits in toStart_ until its first enabled frame; starting it puts it in the update and
 * late-update lists that UpdateComponents walks. Destruction has two steps: MarkForDestroy flags
 * and queues, ProcessDestroys frees, immediately outside a frame and after the last hooks inside
 * one. Taking something out of a list leaves a null so the stored indices stay valid, and
 * CompactLists closes the gaps between frames. Exceptions from component callbacks, hooks and
 * scene builders are logged, so the loop goes on.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/RoutineRunner.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

namespace {
// Engines nest like a stack: each constructor saves the old value in previous_ and the destructor
// puts it back, so they must end in reverse order of creation.
Engine* current = nullptr;

// Logs whatever the call throws, so one failing callback does not keep the remaining ones from
// running.
template <typename F>
void Guarded(F&& call) {
    try {
        call();
    } catch (...) {
        Debug::LogCurrentException();
    }
}
}  // namespace

// Held through unique_ptr, so the raw pointers that RunHooks collects stay valid when an insertion
// shifts hooks_.
struct Engine::Hook {
    HookId id;
    FramePhase phase;
    int order;
    std::function<void()> run;  // empty once removed
};

Engine::Engine(Settings settings, std::unique_ptr<Clock> clock)
    : settings_(std::move(settings)), clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()) {
    previous_ = current;
    // Set before the parts are built, so Engine::Current() already answers with this engine during
    // their construction.
    current = this;
    time_ = std::make_unique<Time>(*clock_);
    application_ = std::make_unique<Application>(settings_);
    screen_ = std::make_unique<Screen>(settings_);
    systemInfo_ = std::make_unique<SystemInfo>(settings_);
    std::error_code ec;
    // The error_code form reports failure without throwing; a missing folder is logged and
    // construction carries on.
    std::filesystem::create_directories(application_->persistentDataFolder(), ec);
    if (ec) Debug::LogError("cannot create the data folder " + application_->persistentDataFolder() + ": " + ec.message());
    if (settings_.GetBool("log.file", true))
        Debug::SetLogFile((std::filesystem::path(application_->persistentDataFolder()) / "client.log").string());
    prefs_ = std::make_unique<Preferences>(
        (std::filesystem::path(application_->persistentDataFolder()) / "prefs.json").string());
    scenes_ = std::make_unique<SceneManager>(*this);
    routines_ = std::make_unique<RoutineRunner>(*time_);
}

Engine::~Engine() {
    // Tear down like a final scene unload: OnDisable/OnDestroy run, routines stop.
    inFrame_ = false;
    for (auto& go : objects_)
        if (go && !go->transform()->parent()) MarkForDestroy(go.get());
    ProcessDestroys();
    routines_->StopEverything();
    assets_.clear();
    // Saved after the components are gone, so preferences changed in OnDestroy are kept too.
    if (prefs_->dirty()) prefs_->Save();
    if (settings_.GetBool("log.file", true)) Debug::SetLogFile("");
    // Restored last: callbacks run by the teardown still find this engine through
    // Engine::Current().
    current = previous_;
}

Engine* Engine::Current() { return current; }

GameObject* Engine::CreateGameObject(std::string name, bool rectTransform) {
    std::unique_ptr<GameObject> go(new GameObject(*this, std::move(name), rectTransform));
    GameObject* raw = go.get();
    // The index is the object's slot in objects_. DestroyGameObject uses it to empty the slot and
    // CompactLists rewrites it when slots move.
    raw->registryIndex_ = static_cast<std::int32_t>(objects_.size());
    objects_.push_back(std::move(go));
    return raw;
}

void Engine::AdoptObject(std::unique_ptr<Object> object) { assets_.push_back(std::move(object)); }

// Returns a snapshot, so objects created while a caller walks it are not in it. With 10 slots and
// 3 holes it reserves exactly 7.
std::vector<GameObject*> Engine::GameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size() - objectHoles_);
    for (const auto& go : objects_)
        if (go) out.push_back(go.get());
    return out;
}

void Engine::KeepAcrossSceneLoads(GameObject* object) {
    // The flag goes on the root because LoadSceneNow looks at roots only; the whole tree then
    // stays.
    if (object) object->transform()->root()->gameObject()->survivesLoads_ = true;
}

// ---- frame loop ----------------------------------------------------------

void Engine::Frame(double unscaledDelta) {
    // While this is set, MarkForDestroy only queues, so pointers in the component lists and hook
    // batches are not freed under a running walk.
    inFrame_ = true;
    time_->BeginFrame(unscaledDelta);
    RunHooks(FramePhase::FrameStart);
    StartPending();
    UpdateComponents<false>();
    RunHooks(FramePhase::Update);
    routines_->StepNextFrame();
    UpdateComponents<true>();
    RunHooks(FramePhase::LateUpdate);
    RunHooks(FramePhase::PreRender);
    RunHooks(FramePhase::Render);
    routines_->StepEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);
    inFrame_ = false;
    ProcessDestroys();
    if (!scenes_->pending_.empty()) {
        // Emptied before loading, so a name stored during the load is kept for the end of the next
        // frame.
        std::string name = std::exchange(scenes_->pending_, {});
        LoadSceneNow(name);
    }
    CompactLists();
}

void Engine::RunFrames(int count, double step) {
    // With another kind of clock the cast gives null and the step reaches Frame only. For a
    // ManualClock, RunFrames(3, 0.5) moves it by 1.5 seconds.
    auto* manual = dynamic_cast<ManualClock*>(clock_.get());
    for (int i = 0; i < count; ++i) {
        if (manual) manual->Advance(step);
        Frame(step);
    }
}

std::int64_t Engine::Run() {
    std::int64_t frames = 0;
    double last = clock_->Now();
    while (!application_->quitRequested()) {
        // A target of zero or less falls back to 30. It is read anew each frame, so a change takes
        // effect at once.
        int fps = application_->targetFrameRate() > 0 ? application_->targetFrameRate() : 30;
        double now = clock_->Now();
        // The delta runs from the start of the previous frame to the start of this one, so it
        // includes the sleep; the first is close to zero.
        Frame(now - last);
        last = now;
        ++frames;
        // The deadline counts from the frame's start, not its end. At 50 fps, a frame begun at
        // 2.00 that works for 0.005 seconds asks to sleep until 2.02.
        clock_->SleepUntil(now + 1.0 / fps);
    }
    SendApplicationQuit();
    return frames;
}

void Engine::StartPending() {
    std::vector<Component*> waiting;
    // Index loop: a Start may create components, which start in this frame too.
    for (std::size_t i = 0; i < toStart_.size(); ++i) {
        Component* c = toStart_[i];
        // ForgetComponent nulls the entry of a component destroyed before its Start.
        if (!c) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(c);  // starts once enabled
            continue;
        }
        c->startQueued_ = false;
        // Flags and list entries are set before Start is called, so a component whose Start throws
        // still counts as started and is not queued again.
        c->runFlags_ |= Component::kStarted;
        c->updateIndex_ = static_cast<std::int32_t>(update_.size());
        update_.push_back(c);
        c->lateIndex_ = static_cast<std::int32_t>(late_.size());
        late_.push_back(c);
        Guarded([c] { c->Start(); });
    }
    // Only the disabled ones remain, in their old order and with startQueued_ still set, so
    // ForgetComponent can find them here.
    toStart_ = std::move(waiting);
}

template <bool late>
void Engine::UpdateComponents() {
    constexpr std::uint8_t mask = late ? Component::kLateUpdateMask : Component::kUpdateMask;
    constexpr std::uint8_t wants = late ? Component::kWantsLateUpdate : Component::kWantsUpdate;
    std::vector<Component*>& list = late ? late_ : update_;
    std::size_t& holes = late ? lateHoles_ : updateHoles_;
    const std::size_t count = list.size();
    std::size_t i = 0;
    // The try block sits outside the loop so the common path has no cost.
    while (i < count) {
        try {
            for (; i < count; ++i) {
                Component* c = list[i];
                // All bits of the mask must be set; a single missing one skips the component for
                // this pass but keeps its slot.
                if (!c || (c->runFlags_ & mask) != mask) continue;
                if constexpr (late) c->LateUpdate();
                else c->Update();
                if (!(c->runFlags_ & wants)) {  // the base version ran: not overridden
                    // Dropped for good: later frames no longer visit it, and the index of -1 tells
                    // ForgetComponent there is no slot to clear.
                    list[i] = nullptr;
                    (late ? c->lateIndex_ : c->updateIndex_) = -1;
                    ++holes;
                }
            }
        } catch (...) {
            Debug::LogCurrentException();
            // Steps past the component that threw; without this the outer loop would call it again
            // without end. It keeps its slot and is called next frame.
            ++i;
        }
    }
}

void Engine::QueueStart(Component* component) { toStart_.push_back(component); }

// ---- hooks ---------------------------------------------------------------

Engine::HookId Engine::AddFrameHook(FramePhase phase, std::function<void()> hook, int order) {
    auto entry = std::make_unique<Hook>(Hook{nextHookId_++, phase, order, std::move(hook)});
    // Sorted by phase, then order. upper_bound places an entry behind its equals: adding order 5
    // to 0, 5, 9 gives 0, 5, new 5, 9.
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), entry, [](const auto& a, const auto& b) {
        return a->phase != b->phase ? a->phase < b->phase : a->order < b->order;
    });
    HookId id = entry->id;
    hooks_.insert(pos, std::move(entry));
    return id;
}

void Engine::RemoveFrameHook(HookId id) {
    // Only the callable is emptied, because a running batch may still point at the entry.
    // CompactLists erases it later.
    for (auto& h : hooks_)
        if (h->id == id) h->run = nullptr;
}

void Engine::RunHooks(FramePhase phase) {
    // Hooks added while running are picked up from the next frame (ids grow).
    HookId limit = nextHookId_;
    std::vector<Hook*> batch;
    for (auto& h : hooks_)
        if (h->phase == phase && h->run && h->id < limit) batch.push_back(h.get());
    for (Hook* h : batch) {
        if (!h->run) continue;  // removed by an earlier hook
        // Clearing run would otherwise destroy the callable while it executes. Since the copy is
        // what runs, state that a hook captures by value and changes is lost after the call; keep
        // such state outside the hook.
        auto run = h->run;  // the hook may remove itself
        Guarded(run);
    }
}

// ---- notifications -------------------------------------------------------

void Engine::Notify(const std::function<void(Component&)>& call) {
    for (GameObject* go : GameObjects()) {
        if (go->IsDestroying() || !go->activeInHierarchy()) continue;
        // The count is read on each turn, so a component added to this object by the call is
        // reached as well.
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (c->hasLifecycle_ && c->isActiveAndEnabled() && !c->IsDestroying()) Guarded([&] { call(*c); });
        }
    }
}

void Engine::SendApplicationFocus(bool hasFocus) {
    // Stored before notifying, so callbacks that ask the application see the new state.
    application_->focused_ = hasFocus;
    Notify([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Engine::SendApplicationPause(bool paused) {
    application_->paused_ = paused;
    Notify([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationQuit() {
    // Run sends this on its way out; the flag keeps an earlier or repeated call from notifying
    // twice.
    if (quitSent_) return;
    quitSent_ = true;
    Notify([](Component& c) { c.OnApplicationQuit(); });
    // Comes after the notifications so that values changed in OnApplicationQuit are written.
    if (prefs_->dirty()) prefs_->Save();
}

// ---- destruction ---------------------------------------------------------

void Engine::MarkForDestroy(Object* object) {
    if (!object || object->destroying_) return;
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Debug::LogError("Destroying the transform of '" + t->gameObject()->name() +
                        "' is not allowed; destroy the object instead");
        return;
    }
    object->destroying_ = true;
    // The complement is computed as an int, hence the cast back to the flags' eight bits.
    constexpr auto notAlive = static_cast<std::uint8_t>(~Component::kAlive);
    if (auto* c = dynamic_cast<Component*>(object)) c->runFlags_ &= notAlive;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // Breadth-first: the list grows while the index walks it. Components of the whole tree
        // lose kAlive now, but only the given object is flagged and queued; DestroyGameObject
        // takes its descendants along.
        std::vector<GameObject*> tree{go};
        for (std::size_t i = 0; i < tree.size(); ++i) {
            for (auto& c : tree[i]->components_) c->runFlags_ &= notAlive;
            Transform* t = tree[i]->transform();
            for (int k = 0; k < t->childCount(); ++k) tree.push_back(t->GetChild(k)->gameObject());
        }
    }
    object->OnMarkedForDestroy();
    destroyQueue_.push_back(object);
    // Outside a frame the object is freed before this returns, so the caller must not use its
    // pointer afterwards. During a frame or a running destroy pass it just waits in the queue.
    if (!inFrame_ && !processingDestroys_) ProcessDestroys();
}

void Engine::ProcessDestroys() {
    // OnDestroy may destroy more: those are queued and handled in this loop.
    processingDestroys_ = true;
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) DestroyNow(destroyQueue_[i]);
    destroyQueue_.clear();
    processingDestroys_ = false;
}

void Engine::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) return DestroyGameObject(go);
    if (auto* c = dynamic_cast<Component*>(object)) return DestroyComponent(c);
    // What is neither an object nor a component is looked up among the adopted assets; one not
    // found there is left alone.
    auto it = std::find_if(assets_.begin(), assets_.end(), [object](const auto& p) { return p.get() == object; });
    if (it != assets_.end()) assets_.erase(it);
}

// Clears the engine's raw pointers to the component and must run before it is freed. Slots are
// nulled, not erased: erasing slot 2 would shift slot 3 and make the index stored in that
// component wrong.
void Engine::ForgetComponent(Component* c) {
    routines_->StopAll(c);
    if (c->updateIndex_ >= 0) {
        update_[static_cast<std::size_t>(c->updateIndex_)] = nullptr;
        c->updateIndex_ = -1;
        ++updateHoles_;
    }
    if (c->lateIndex_ >= 0) {
        late_[static_cast<std::size_t>(c->lateIndex_)] = nullptr;
        c->lateIndex_ = -1;
        ++lateHoles_;
    }
    if (c->startQueued_) std::replace(toStart_.begin(), toStart_.end(), c, static_cast<Component*>(nullptr));
}

void Engine::DestroyComponent(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go) return;
    // Was it already freed with its object? Then it is not in the list.
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it == list.end()) return;
    c->RefreshState();  // OnDisable
    if (c->awoken_) Guarded([c] { c->OnDestroy(); });
    // Follows OnDestroy, so routines that the callback started are stopped too.
    ForgetComponent(c);
    // Index may have moved if OnDestroy added components.
    it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::DestroyGameObject(GameObject* root) {
    if (root->registryIndex_ < 0) return;  // already gone with an ancestor
    std::vector<GameObject*> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        Transform* t = tree[i]->transform();
        for (int k = 0; k < t->childCount(); ++k) tree.push_back(t->GetChild(k)->gameObject());
    }
    for (GameObject* go : tree) {
        go->destroying_ = true;
        for (auto& c : go->components_) c->destroying_ = true;
    }
    // Every component of the collected tree is refreshed before the first OnDestroy, and nothing
    // is freed until both passes end, so callbacks can still reach the rest of the tree.
    for (GameObject* go : tree)
        for (std::size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->RefreshState();
    for (GameObject* go : tree)
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->awoken_) Guarded([c] { c->OnDestroy(); });
        }
    // Detaches the tree from its parent, which would otherwise keep a child that is about to be
    // freed.
    root->transform()->Unlink();
    // The list has parents first, so walking it backwards frees children before their parents:
    // root, a, b, a1 goes as a1, b, a, root.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) ForgetComponent(c.get());
        auto index = static_cast<std::size_t>(go->registryIndex_);
        go->registryIndex_ = -1;
        ++objectHoles_;
        objects_[index].reset();
    }
}

void Engine::CompactLists() {
    // Keeps the order and rewrites the stored indices. From A, null, B, the write position for B
    // is 1, so its index drops from 2 to 1.
    auto compact = [](std::vector<Component*>& list, std::size_t& holes, std::int32_t Component::*index) {
        if (holes == 0) return;
        std::size_t w = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->*index = static_cast<std::int32_t>(w);
            list[w++] = c;
        }
        list.resize(w);
        holes = 0;
    };
    compact(update_, updateHoles_, &Component::updateIndex_);
    compact(late_, lateHoles_, &Component::lateIndex_);
    if (objectHoles_ > 0) {
        std::size_t w = 0;
        for (auto& go : objects_) {
            if (!go) continue;
            go->registryIndex_ = static_cast<std::int32_t>(w);
            // Before the first hole this moves a pointer onto itself, which unique_ptr leaves
            // intact.
            objects_[w++] = std::move(go);
        }
        objects_.resize(w);
        objectHoles_ = 0;
    }
    std::erase_if(hooks_, [](const auto& h) { return !h->run; });
}

// ---- scenes --------------------------------------------------------------

void Engine::LoadSceneNow(const std::string& name) {
    // Mark every root first and destroy afterwards: destroying one root at
    // once could free others (through OnDestroy) still in the list.
    const bool wasProcessing = std::exchange(processingDestroys_, true);
    for (GameObject* go : GameObjects())
        if (!go->transform()->parent() && !go->survivesLoads_) MarkForDestroy(go);
    processingDestroys_ = wasProcessing;
    // Cleared so that objects destroyed by the builder or the listeners go at once, not at the end
    // of a frame.
    bool wasInFrame = std::exchange(inFrame_, false);
    // The old scene is freed before the builder runs, so the builder finds just the surviving
    // objects and its own.
    ProcessDestroys();
    CompactLists();
    scenes_->active_ = name;
    auto it = scenes_->builders_.find(name);
    // A name without a builder still becomes the active scene, and the listeners are told.
    if (it != scenes_->builders_.end()) Guarded([&] { it->second(*this); });
    for (auto& listener : scenes_->loaded_) Guarded([&] { listener(name); });
    inFrame_ = wasInFrame;
}

}  // namespace engine
