// The engine context: one per run (tests make a fresh one each). It owns the
// scene objects and assets, the clock and time, the routine runner, stored
// preferences, application and screen state, device information and scenes,
// and runs the frame loop. Code that needs a global reaches it through
// Engine::Current(), set while the engine is alive. Main thread only.
//
// Each frame, in order:
//   1. time advances; FrameStart hooks
//   2. Start of components that are new (or newly enabled before their start)
//   3. Update of components; Update hooks
//   4. routine steps: next frame, seconds, real-time seconds, conditions, operations
//   5. LateUpdate of components; LateUpdate hooks
//   6. PreRender hooks (layout and mesh rebuilds), in their order
//   7. Render hooks
//   8. routines waiting for the end of the frame; EndOfFrame hooks
//   9. destructions take effect; a requested scene load happens
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Settings.h"

namespace engine {

class Application;
class Clock;
class Component;
class GameObject;
class Object;
class Preferences;
class RoutineRunner;
class SceneManager;
class Screen;
class SystemInfo;
class Time;

enum class FramePhase { FrameStart, Update, LateUpdate, PreRender, Render, EndOfFrame };

class Engine {
public:
    // Folder, screen and device settings are read from settings (see
    // settings/runtime.json for the keys). Without a clock a steady clock is used.
    explicit Engine(Settings settings = {}, std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine alive now (the latest one made), or null.
    static Engine* Current();

    Settings& settings() { return settings_; }
    Clock& clock() { return *clock_; }
    Time& time() { return *time_; }
    Application& application() { return *application_; }
    Screen& screen() { return *screen_; }
    SystemInfo& systemInfo() { return *systemInfo_; }
    Preferences& prefs() { return *prefs_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineRunner& routines() { return *routines_; }

    GameObject* CreateGameObject(std::string name, bool rectTransform = false);
    // Takes ownership of a non-scene object (texture, ...) until it is destroyed.
    template <typename T>
    T* Adopt(std::unique_ptr<T> object) {
        T* raw = object.get();
        AdoptObject(std::move(object));
        return raw;
    }
    // Live objects in creation order (those being destroyed included).
    std::vector<GameObject*> GameObjects() const;
    void KeepAcrossSceneLoads(GameObject* object);

    // One frame whose unscaled length is the given number of seconds.
    void Frame(double unscaledDelta);
    // Headless: count frames of step seconds each; a ManualClock is advanced
    // by step before each frame.
    void RunFrames(int count, double step);
    // Real time: frames at the target frame rate until Application::Quit;
    // then the quit notification. Returns the number of frames run.
    std::int64_t Run();
    bool inFrame() const { return inFrame_; }

    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    // Notifies OnApplicationQuit and saves changed preferences.
    void SendApplicationQuit();

    using HookId = std::uint64_t;
    // Per-frame work that is not a component (request polling, script
    // events). Lower order runs first; equal orders in registration order.
    // Exceptions are logged. A hook may add or remove hooks.
    HookId AddFrameHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveFrameHook(HookId id);

    // Internal (Object::Destroy, components, scenes).
    void MarkForDestroy(Object* object);
    void QueueStart(Component* component);
    void LoadSceneNow(const std::string& name);

private:
    struct Hook;
    void AdoptObject(std::unique_ptr<Object> object);
    void RunHooks(FramePhase phase);
    void StartPending();
    // One instance per phase, so the loop tests no phase flag per component.
    template <bool Late>
    void UpdateComponents();
    void ProcessDestroys();
    void DestroyNow(Object* object);
    void DestroyGameObject(GameObject* object);
    void DestroyComponent(Component* component);
    void ForgetComponent(Component* component);
    void CompactLists();
    void Notify(const std::function<void(Component&)>& call);

    Settings settings_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Time> time_;
    std::unique_ptr<Application> application_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<SystemInfo> systemInfo_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RoutineRunner> routines_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null = removed
    std::vector<std::unique_ptr<Object>> assets_;
    // Started components that (may) override Update / LateUpdate; null = removed.
    std::vector<Component*> update_, late_;
    std::vector<Component*> toStart_;  // awaiting Start
    std::vector<Object*> destroyQueue_;
    std::vector<std::unique_ptr<Hook>> hooks_;
    HookId nextHookId_ = 1;
    std::size_t objectHoles_ = 0, updateHoles_ = 0, lateHoles_ = 0;
    bool inFrame_ = false;
    bool processingDestroys_ = false;
    bool quitSent_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
