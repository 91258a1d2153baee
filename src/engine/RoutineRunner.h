// Runs routines over frames. Each routine belongs to a component (or to no
// one); it stops when its owner is destroyed. Wait instructions:
//   nothing / NextFrame / custom YieldObject  next frame's routine phase
//   WaitSeconds          scaled time reached (checked each frame)
//   WaitRealSeconds  real time since start-up reached
//   WaitCondition               first routine phase in which the condition holds
//   AsyncOperation          first routine phase in which it is done (null: next frame)
//   WaitEndOfFrame       this frame's end-of-frame phase
//   Routine                 the nested routine's first step runs at once; the
//                           outer one goes on right after its last step
// An exception escaping a step (or a condition) is logged; the routine ends.
//
// Per-routine state lives in one table of slots (hot fields together, rare
// ones apart). The next-frame list holds, for a routine that waits one frame,
// what its step resumes, so a frame of such routines walks one contiguous
// array and the frames it resumes, not their slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace engine {

namespace detail {
struct RoutineSlot;
}

class Component;
class Time;

// A routine body written as a plain object instead of a coroutine, for
// schedulers that step routines of their own: the runner calls Step where it
// would resume a coroutine and treats the result like a yielded value.
class RoutineDriver {
public:
    virtual ~RoutineDriver() = default;
    // One step. Returns false once the routine has ended. Otherwise `wait`
    // points at the wait instruction (null: one frame); the runner may move
    // out of it before the next step.
    virtual bool Step(YieldValue*& wait) = 0;

    // A driver whose routine waits one frame may hand the runner the
    // coroutine it would step next; the runner then resumes it itself, with
    // no call to Step, for as long as each step only waits one frame again,
    // and calls AfterDirect for a step that does anything else (AfterDirect
    // finishes that step as Step would have, the coroutine already resumed).
    // Asked whenever the runner lists the routine after a step; `pass` is
    // the number of next-frame passes started so far. A driver that stops
    // offering its coroutine calls RoutineHandle::Refresh.
    virtual Routine* Direct(std::uint64_t /*pass*/) { return nullptr; }
    virtual bool AfterDirect(YieldValue*& wait) { return Step(wait); }
};

class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the first step now. An empty routine gives a handle that is done.
    RoutineHandle Start(Component* owner, Routine routine);
    // The same for a driver, which is kept until the routine ends.
    RoutineHandle Start(Component* owner, std::shared_ptr<RoutineDriver> driver);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    void StopEverything();

    // Frame phases, called by the engine.
    void StepNextFrame();
    void StepEndOfFrame();

    // Routines not yet done.
    std::size_t Count() const;

private:
    struct Owned {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> routines;  // slot, generation
        std::size_t pruneAt = 16;
    };

    // Takes a free slot (or a new one) for a routine about to start.
    std::uint32_t Claim();
    RoutineHandle Launch(Component* owner, std::uint32_t slot);
    void Track(const Component* owner, std::uint32_t slot, std::uint32_t generation);
    enum class Settled : signed char { Ended, Waiting, Again };
    // Steps until the routine waits; false when it has ended.
    bool Advance(std::uint32_t slot);
    bool StepPlain(std::uint32_t slot);
    bool StepDriven(std::uint32_t slot);
    bool AfterPlainStep(std::uint32_t slot, bool more);
    bool AfterDrivenStep(std::uint32_t slot, bool more, YieldValue* wait);
    bool AfterFastStep(std::uint32_t slot);
    bool StepSlow(std::size_t index);
    bool Relist(std::size_t index, std::uint32_t slot, bool stepped);
    bool AfterDirectStep(std::uint32_t slot);
    // Out of the frame pass's loop, so the loop keeps what it needs in registers.
    [[gnu::noinline]] void AfterFrameStep(std::size_t index, std::uintptr_t entry);
    [[gnu::noinline]] void StepOtherEntry(std::size_t index, std::uintptr_t entry);
    std::uintptr_t EntryFor(const detail::RoutineSlot& s);
    // Empties entry `index` of the frame list; Squeeze drops empty entries.
    void Unlist(std::size_t index);
    void Squeeze();
    // Acts on what a step left: an end, a nested routine, or a wait.
    Settled Settle(std::uint32_t slot, bool more, bool driven, YieldValue* wait);
    // Reads the wait instruction of the step that just ran; false when a
    // nested routine was handed back and must be stepped at once.
    bool Arm(std::uint32_t slot, YieldValue* wait);
    bool Ready(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    // The slot left the phase lists: it may be reused.
    void Release(std::uint32_t slot);
    void Enqueue(std::uint32_t slot);

    const Time& time_;
    std::shared_ptr<detail::RoutineTable> table_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> endOfFrame_;
    std::unordered_map<const Component*, Owned> byOwner_;
};

}  // namespace engine
