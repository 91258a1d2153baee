// Owns and steps the tweens of one engine. It runs as an Update frame hook
// (after the components' Update, before the routines), once per frame:
// every playing top-level tween advances by the frame's scaled delta time, or
// the unscaled one when it was set independent, times its own and the
// manager's time scale. Tweens made during the step start next frame.
// Killed tweens are freed (or kept for recycling) at the end of the next step.
//
// Safe mode (on by default): a tween whose target was destroyed is killed
// without a word (OnKill runs, OnComplete does not). With safe mode off the
// same happens, with a warning in the log.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"

namespace engine {

class Object;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Defaults for tweens made from now on, and global switches.
    bool safeMode = true;
    bool recycleByDefault = false;
    bool defaultAutoKill = true;
    Ease defaultEase = Ease::OutQuad;
    float timeScale = 1;
    // Plain steps for tweeners moving within a loop (see Tween); off, every
    // step goes through the general path. The results are the same.
    bool plainSteps = true;

    // New playing tweens, already registered (they start on the next step).
    Tweener* NewTweener();
    Sequence* NewSequence();

    // One frame; the frame hook calls it with the engine's time figures.
    void Step(float scaledDelta, float unscaledDelta);

    // The tween handed out with this serial, while it is alive.
    Tween* Find(std::uint64_t serial) const;

    // By-target controls over top-level tweens; each returns how many it touched.
    int Kill(const Object* target, bool complete = false);
    int Pause(const Object* target);
    int Play(const Object* target);
    int Complete(const Object* target);
    int KillAll(bool complete = false);

    int ActiveCount() const;   // alive top-level tweens
    int PlayingCount() const;  // of which playing
    std::size_t pooledCount() const { return freeTweeners_.size() + freeSequences_.size(); }
    std::size_t ownedCount() const { return owned_.size(); }

    // Internal (Tween).
    void Killed(Tween* tween);
    void TargetLost(Tween* tween);
    void Nested() { sweepActive_ = true; }  // a tween went into a sequence

private:
    friend class Tween;  // drops its lane
    template <typename T>
    T* Take(std::vector<T*>& pool);
    void Sweep();
    void Release(Tween* tween);
    template <typename Action>
    int ForTarget(const Object* target, Action action);

    // What a plain step of one top-level tweener reads, copied out of the
    // tween when it is ready for plain steps (kPlainCopied), so that steps
    // within a loop read one dense run of lanes in step order (one cache
    // line a lane, so that a few hundred lanes, their targets and what they
    // write stay in the first-level cache). Only tweens at their own time
    // scale of 1 get a lane, and only while every step that stays within
    // `to` also stays short of the tween's end and, running forwards
    // (delta >= 0), within the loop's start (see CopyPlain); so the lane
    // checks neither. The lane holds the position until the
    // tween drops it (see Tween::Position), so steps into a transform or a
    // field touch no tween. Lane i belongs to active tween i; empty lanes
    // (Write::None) mean the general path; the tween empties its lane when
    // it drops the copy. Steps through code read the rest from the tween.
    struct alignas(64) PlainLane {
        void* output = nullptr;  // the Transform or the float written into, or the float setter
        // The target's life record (the tween's handle keeps it), or null without a target.
        const detail::ObjectLife* targetLife = nullptr;
        float position = 0, delay = 0, to = 0, loopStart = 0, duration = 1;
        float startX = 0, startY = 0, startZ = 0, changeX = 0, changeY = 0, changeZ = 0;
        // Where the value goes, with no callbacks: straight into a transform
        // or a float field, or through a float setter; or through other code
        // (a setter, or callbacks to run).
        enum class Write : std::uint8_t {
            None, LocalPosition, LocalScale, Position, AnchoredPosition, Field, FloatSetter, Code
        };
        Write write = Write::None;
        // How to ease: the default or linear curve without clamping, when
        // every time the lane takes gives a fraction within 0..1, or the
        // general function.
        enum class Curve : std::uint8_t { Quad, Linear, General } curve = Curve::General;
        Ease ease = Ease::Linear;
        bool independent : 1 = false;
        bool mirror : 1 = false;  // the loop runs backwards (yoyo)
    };
    static_assert(sizeof(PlainLane) == 64);
    // Fills the tween's lane when it may step from it.
    void CopyPlain(PlainLane& lane, Tweener* t) const;
    // A plain step from the lane; false, with nothing done, when it must take the general path.
    bool StepLane(std::size_t index, const float* deltas);
    // The end of a plain step whose value goes through code.
    [[gnu::noinline]] void WriteThroughCode(std::size_t index, float e);
    [[gnu::noinline]] void CallFloatSetter(std::size_t index, float x);
    // Every other step of active tween i (out of line: the lane loop stays small).
    [[gnu::noinline]] void StepGeneral(std::size_t i, float scaledDelta, float unscaledDelta);

    std::vector<std::unique_ptr<Tween>> owned_;  // every object, alive or pooled
    std::vector<Tween*> active_;                 // top-level, creation order
    std::vector<PlainLane> lanes_;               // one per active tween
    std::vector<Tween*> dead_;                   // killed, awaiting the sweep
    std::vector<Tweener*> freeTweeners_;
    std::vector<Sequence*> freeSequences_;
    std::unordered_map<std::uint64_t, Tween*> live_;
    bool stepping_ = false;
    bool sweepActive_ = false;  // the active list holds killed or nested tweens
};

}  // namespace engine
