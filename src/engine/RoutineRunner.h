// Runs routines over frames. Each routine belongs to a component (or to no
// one); it stops when its owner is destroyed. Wait instructions:
//   nothing / NextFrame / custom YieldObject  next frame's routine phase
//   WaitForSeconds          scaled time reached (checked each frame)
//   WaitForSecondsRealtime  real time since start-up reached
//   WaitUntil               first routine phase in which the condition holds
//   AsyncOperation          first routine phase in which it is done (null: next frame)
//   WaitForEndOfFrame       this frame's end-of-frame phase
//   Routine                 the nested routine's first step runs at once; the
//                           outer one goes on right after its last step
// An exception escaping a step (or a condition) is logged; the routine ends.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace engine {

class Component;
class Time;

class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time) : time_(time) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the first step now. An empty routine gives a handle that is done.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    void StopEverything();

    // Frame phases, called by the engine.
    void StepNextFrame();
    void StepEndOfFrame();

    // Routines not yet done.
    std::size_t Count() const;

private:
    using StatePtr = std::shared_ptr<detail::RoutineState>;
    // Steps until the routine waits; false when it has ended.
    bool Advance(detail::RoutineState& state);
    bool Ready(detail::RoutineState& state);
    void Finish(detail::RoutineState& state);
    void Enqueue(StatePtr state);

    const Time& time_;
    std::vector<StatePtr> frame_;
    std::vector<StatePtr> endOfFrame_;
    std::unordered_map<const Component*, std::vector<std::weak_ptr<detail::RoutineState>>> byOwner_;
};

}  // namespace engine
