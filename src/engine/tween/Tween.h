// A tween: something that runs over time, driven by the frame loop. Both
// single-value tweens (Tweener) and groups (Sequence) are tweens; they share
// timing (delay, duration, loops), playback control and callbacks.
//
// Lifetime: the tween manager owns every tween. A top-level tween lives until
// it is killed (at its completion when auto-kill is on, the default); the
// pointer stays valid until the manager's next frame step, after which the
// object is freed or, when recyclable, handed out again as a new tween. Code
// that keeps a tween beyond that holds a TweenRef. Tweens inside a sequence
// belong to it: their own controls (Play, Pause, Kill, ...) do nothing, and
// they die with it.
//
// Timing: position = time since the tween started playing, delay included.
// Nothing is applied during the delay; the start values of a tweener are read
// when its delay is over. Callbacks run on the main thread; an exception
// thrown by one is logged and the tween goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Sequence;
class TweenManager;

enum class LoopType : std::uint8_t { Restart, Yoyo };

class Tween {
public:
    using Callback = std::function<void()>;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings (chainable; set them before the tween starts) ----
    Tween* SetEase(Ease ease);
    Tween* SetDelay(float seconds);
    // loops = -1 repeats forever; 0 counts as 1. Inside a sequence an endless
    // tween counts as one loop.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween* SetAutoKill(bool autoKill);
    // True: advance by unscaled time (ignores the engine's timeScale).
    Tween* SetUpdate(bool independentOfTimeScale);
    Tween* SetTimeScale(float scale);
    // Recyclable tweens are handed out again after they are killed.
    Tween* SetRecyclable(bool recyclable);
    // Target for the by-target controls (Tweens::Kill(target) ...) and for the
    // safe mode: once the target is destroyed the tween ends without touching it.
    Tween* SetTarget(const Object* target);
    Tween* SetId(std::int64_t id);

    Tween* OnStart(Callback callback);         // once, when the delay is over
    Tween* OnUpdate(Callback callback);        // after each applied step
    Tween* OnStepComplete(Callback callback);  // at the end of each loop
    Tween* OnComplete(Callback callback);      // once, when every loop is done
    Tween* OnKill(Callback callback);          // when killed (by any cause)

    // ---- control (top-level tweens only) ----
    void Play();
    void Pause();
    void TogglePause();
    // Back to the start values and playing again (the delay too, unless skipped).
    void Restart(bool includeDelay = true);
    // Jumps to the end (not for endless loops), runs OnComplete; auto-kill applies.
    void Complete();
    // Stops the tween; with complete it first jumps to its end (OnComplete runs).
    void Kill(bool complete = false);
    // Jumps to a position (seconds, delay excluded, loops included).
    void Goto(float position, bool andPlay = false);

    // ---- state ----
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return playing_ && !killed_; }
    bool IsComplete() const { return complete_; }
    bool IsNested() const { return parent_ != nullptr; }
    // One loop, or all loops (-1 for endless).
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    int CompletedLoops() const { return completedLoops_; }
    Ease ease() const { return ease_; }
    bool autoKill() const { return autoKill_; }
    bool recyclable() const { return recyclable_; }
    std::int64_t id() const { return id_; }
    std::uint64_t serial() const { return serial_; }
    std::uint64_t targetId() const { return targetId_; }

protected:
    explicit Tween(TweenManager& manager) : manager_(manager) {}

    // Called once when the tween first leaves its delay (start values).
    virtual void Startup() {}
    // Applies the tween at a time within one loop (0..duration), already
    // mirrored for Yoyo. Returns false when the target is gone.
    virtual bool ApplyAt(float loopTime) = 0;
    // False when applying at a time leaves nothing but what the next apply
    // overwrites, and no code of others runs in between (no callbacks):
    // a loop change then applies only where the tween lands.
    virtual bool EdgesSeen() const { return true; }
    // Back to the state of a fresh tween (recycling). Subclasses call it.
    virtual void ResetState();

    // Goes to a full position (delay included). Returns false when the
    // target is gone. Used by the manager and by sequences.
    bool GotoFull(float position);
    // delay + all loops; endless counts one loop
    float TotalLength() const { return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_); }
    // Most tweens have no callbacks: the empty check is inline.
    static void Call(const Callback& callback) {
        if (callback) Invoke(callback);
    }
    static void Invoke(const Callback& callback);
    // Callbacks live apart from the stepping state (most tweens have none).
    struct Callbacks {
        Callback onStart, onUpdate, onStepComplete, onComplete, onKill;
    };
    void CallOn(Callback Callbacks::*which) const {
        if (callbacks_ && callbacks_.get()->*which) Invoke(callbacks_.get()->*which);
    }
    Callbacks& callbacks() {
        if (!callbacks_) callbacks_ = std::make_unique<Callbacks>();
        return *callbacks_;
    }

    TweenManager& manager_;
    float duration_ = 0;
    float timeScale_ = 1;
    bool independent_ = false;
    Ease ease_ = Ease::Unset;

    // Plain steps: a playing tweener moving within its applied loop, not
    // reaching the loop's end or the tween's, gets from the manager the same
    // writes and state changes as GotoFull would make, without its loop and
    // boundary arithmetic. Valid while plainState_ is not kPlainNone; any
    // GotoFull, reset or change of delay, loops or duration clears it.
    // kPlainCopied: the manager also holds a copy of what the step reads (its
    // plain lane); every change of that state, of the playing, killed or
    // nested state, of the callbacks or of the output drops it (DropPlain).
    // While copied, the lane holds the position (Position()); dropping the
    // lane writes it back.
    static constexpr std::uint8_t kPlainNone = 0, kPlainReady = 1, kPlainCopied = 2;
    void DropPlain() {
        if (plainState_ == kPlainCopied) DropLane();
        plainState_ = kPlainNone;
    }
    void DropLane();  // writes the lane's position back and empties the lane
    float Position() const;  // position_, or the lane's while copied
    bool steppable_ = false;   // a tweener (sequences never step plainly)
    std::uint8_t plainState_ = kPlainNone;
    std::int32_t laneIndex_ = -1;  // the manager's lane, while kPlainCopied
    bool plainMirror_ = false;  // the applied loop runs backwards (yoyo)
    int plainLoop_ = 0;         // the applied loop the state is for
    float plainEnd_ = 0;        // positions from here on end the tween
    float plainFrom_ = 0, plainTo_ = 0;  // times past the delay within the loop
    float loopStart_ = 0;       // duration * plainLoop_

private:
    friend class Sequence;
    friend class TweenManager;
    friend class Tweener;  // its plain step

    bool TargetGone() const { return target_.WasSet() && !target_; }
    // Sets the plain-step state for the applied loop (GotoFull's end).
    void PreparePlainSteps();

    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    float position_ = 0;  // delay included
    int completedLoops_ = 0;
    int appliedLoop_ = -1;
    int stepCompleted_ = -1;  // last loop whose OnStepComplete ran
    bool playing_ = true;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool autoKill_ = true;
    bool recyclable_ = false;
    Sequence* parent_ = nullptr;
    Ref<Object> target_;
    const detail::ObjectLife* targetLife_ = nullptr;  // target_'s life record (target_ keeps it)
    std::uint64_t targetId_ = 0;
    std::int64_t id_ = 0;
    std::uint64_t serial_ = 0;  // new for each hand-out; TweenRef checks it
    std::int32_t ownedIndex_ = -1;
    std::unique_ptr<Callbacks> callbacks_;
};

}  // namespace engine
