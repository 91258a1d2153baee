// A component: behaviour attached to a scene object, which owns it.
//
// Lifecycle, all on the main thread, each callback guarded so that an
// exception is logged and the frame goes on:
//   Awake       once, when the object is first active in the hierarchy
//   OnEnable    each time it becomes enabled and active
//   Start       once, at the start of the first frame in which it is enabled
//   Update      every frame while enabled and active (after Start)
//   LateUpdate  every frame after the routines' next-frame steps
//   OnDisable   each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy   once, when the destruction takes effect (end of frame)
// Focus, pause and quit arrive as notifications of their own on the
// components of active objects.
//
// A component that does not override Update (or LateUpdate) is dropped from
// that list after its first call; overrides must not call the base version.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    // The component's own switch; objects keep theirs in SetActive.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return (runFlags_ & kActive) != 0; }

    template <typename T>
    T* GetComponent() const;

    // Starts a routine owned by this component: its first step runs now.
    // The routine stops when this component is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Hierarchy notifications, sent to every component of the object.
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}
    virtual void OnRectTransformDimensionsChange() {}

    // Components that take no part in the lifecycle (transforms) clear this.
    bool hasLifecycle_ = true;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class RectTransform;

    // kAlive is cleared when the component or its object is marked for
    // destruction: it gets no more updates, OnDisable follows at the end of the frame.
    static constexpr std::uint8_t kStarted = 1, kActive = 2, kWantsUpdate = 4, kWantsLateUpdate = 8, kAlive = 16;
    static constexpr std::uint8_t kUpdateMask = kStarted | kActive | kWantsUpdate | kAlive;
    static constexpr std::uint8_t kLateUpdateMask = kStarted | kActive | kWantsLateUpdate | kAlive;

    // Re-evaluates Awake/OnEnable/OnDisable after a change of the component's
    // switch, its object's activity, or its destruction.
    void RefreshState();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool startQueued_ = false;
    std::uint8_t runFlags_ = kWantsUpdate | kWantsLateUpdate | kAlive;
    std::int32_t updateIndex_ = -1;  // slots in the engine's update lists
    std::int32_t lateIndex_ = -1;
};

}  // namespace engine

// GameObject completes the component lookups declared above.
#include "engine/GameObject.h"
