// Routines: long work written as C++20 coroutines that hand back one wait
// instruction per step, in the style of a generator.
//
//     engine::Routine CountDown(int n) {
//         while (n-- > 0) co_yield engine::WaitSeconds{1.0f};
//     }
//
// A routine does nothing until a runner steps it. Stepping (`Step`) runs the
// body up to its next `co_yield` or to its end; the runner then looks at the
// value handed back (`Yielded`) to decide when to step again. Runners are the
// engine's routine runner (RoutineRunner) and any higher-level scheduler; the
// routine itself knows nothing about frames or clocks.
//
// Handing back another Routine asks the runner to run that routine to its end
// before this one continues. Handing back a custom YieldObject lets a
// scheduler define instructions of its own (the engine runner treats unknown
// objects as "wait one frame").
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "engine/RoutineFramePool.h"

namespace engine {

// An operation that completes over frames (web request, asset load, ...).
// Runners poll IsDone once per frame; implementations advance themselves.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0..1; operations that cannot tell report 0 until done, then 1.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

// Base of values that only a particular scheduler understands.
class YieldObject {
public:
    virtual ~YieldObject() = default;
};

struct NextFrame {};
struct WaitEndOfFrame {};
struct WaitSeconds {
    float seconds = 0;  // scaled time
};
struct WaitRealSeconds {
    float seconds = 0;  // unscaled real time
};
struct WaitCondition {
    std::function<bool()> condition;
};

class Routine;

namespace detail {
struct RoutinePromise;
}

// Move-only owner of one coroutine frame.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // True when the routine holds a coroutine (a default one holds none).
    bool Valid() const { return static_cast<bool>(handle_); }
    explicit operator bool() const { return Valid(); }

    // True once the body has returned or thrown; an empty routine is done.
    bool Done() const;

    // Runs the body to its next co_yield or its end. Returns true while the
    // routine has more steps. An exception escaping the body is rethrown here
    // (once); the routine is then done.
    bool Step();

    // The value handed back by the last step; monostate after the end.
    // Taking it moves it out (a nested Routine must be moved to be run).
    // (Declared with a deduced type because YieldValue needs Routine complete.)
    auto& Yielded();

    // True when the last step handed back NextFrame (cheaper than Yielded);
    // only for a routine that holds a coroutine.
    bool YieldedNextFrame() const;

    // For runners that keep lists of frames of their own: the frame's address
    // (null for an empty routine), and the part of Step that follows the
    // body's run, for a runner that resumed the frame itself.
    void* Address() const { return handle_.address(); }
    bool Stepped();

    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

private:
    Handle handle_;
};

// What a step may hand back. monostate means "nothing" (wait one frame).
using YieldValue = std::variant<std::monostate, NextFrame, WaitEndOfFrame, WaitSeconds,
                                WaitRealSeconds, WaitCondition, std::shared_ptr<AsyncOperation>, Routine,
                                std::shared_ptr<YieldObject>>;

namespace detail {

struct RoutinePromise {
    // One word: its low bit says the last yield was "wait one frame" (the
    // common yield, which makes nothing), the next one that the box holds a
    // value to let go; the rest points at the box, which holds what other
    // yields and an escaping error need and is made on first use. A one-word
    // promise keeps the frame, and so a frame of steps, small, and a one-frame
    // yield touches nothing but the frame.
    struct Held {
        YieldValue value;
        std::exception_ptr error;
    };
    static constexpr std::uintptr_t kNextFrameBit = 1;
    static constexpr std::uintptr_t kValueBit = 2;
    static constexpr std::uintptr_t kFlags = kNextFrameBit | kValueBit;
    std::uintptr_t word = 0;

    RoutinePromise() = default;
    RoutinePromise(const RoutinePromise&) = delete;
    RoutinePromise& operator=(const RoutinePromise&) = delete;
    // The box is let go out of line: every routine's body (which holds the
    // frame's destruction) then keeps only what its steps need in registers.
    ~RoutinePromise() {
        if (held()) [[unlikely]]
            DropHeld();
    }
    [[gnu::noinline, gnu::cold]] void DropHeld() noexcept { delete held(); }

    static void* operator new(std::size_t size) { return AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRoutineFrame(frame, size); }

    Held* held() const { return reinterpret_cast<Held*>(word & ~kFlags); }
    Held& Hold() {
        if (!held()) word |= reinterpret_cast<std::uintptr_t>(new Held);
        return *held();
    }
    bool nextFrame() const { return (word & kNextFrameBit) != 0; }
    bool failed() const {
        const Held* h = held();
        return h && h->error;
    }

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    // An ended routine never reads as waiting one frame, so a runner can
    // tell "one frame again" from the flag alone.
    void return_void() noexcept { word &= ~kNextFrameBit; }
    void unhandled_exception() noexcept {
        word &= ~kNextFrameBit;
        Hold().error = std::current_exception();
    }

    template <typename T>
    std::suspend_always yield_value(T&& value) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, NextFrame>) {
            // One frame after one frame (the common case) leaves the word as
            // it is: the step stores nothing into the promise. (The one-frame
            // bit is never set together with kValueBit.)
            if (!(word & kNextFrameBit)) [[unlikely]]
                SwitchToNextFrame();
        } else {
            Hold().value = YieldValue(std::forward<T>(value));
            word = (word & ~kNextFrameBit) | kValueBit;
        }
        return {};
    }

    // The last yielded value as a variant (a "one frame" flag becomes NextFrame).
    YieldValue& Value() {
        Held& h = Hold();
        if (nextFrame() && h.value.index() != 1) h.value.emplace<NextFrame>();
        return h.value;
    }
    // After the end or an error: nothing is held.
    void ClearValue() noexcept {
        word &= ~kFlags;
        if (Held* h = held()) h->value = std::monostate{};
    }

    [[gnu::noinline]] void SwitchToNextFrame() {
        if (word & kValueBit) {
            held()->value.template emplace<NextFrame>();  // drops what an earlier yield left
            word &= ~kValueBit;
        }
        word |= kNextFrameBit;
    }

    [[noreturn, gnu::noinline, gnu::cold]] void Rethrow() {
        ClearValue();
        auto failure = std::exchange(held()->error, nullptr);
        std::rethrow_exception(failure);
    }
};
}  // namespace detail

inline bool Routine::Done() const { return !handle_ || handle_.done(); }

inline bool Routine::Step() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    return Stepped();
}

inline bool Routine::Stepped() {
    auto& promise = handle_.promise();
    if (promise.failed()) [[unlikely]] promise.Rethrow();
    if (handle_.done()) [[unlikely]] {
        promise.ClearValue();
        return false;
    }
    return true;
}

inline bool Routine::YieldedNextFrame() const { return handle_.promise().nextFrame(); }

inline auto& Routine::Yielded() { return handle_.promise().Value(); }

}  // namespace engine
