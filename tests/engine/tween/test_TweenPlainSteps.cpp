// The manager's plain steps must give exactly what the general step gives:
// one scene of varied tweens runs twice, with plain steps on and off, over
// frames of uneven lengths (some landing on loop ends), and every written
// float (bit for bit), callback and loop count is compared.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/RectTransform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRef.h"
#include "engine/tween/TweenFixture.h"

using namespace engine;

namespace {

// Comparing bit patterns is stricter than comparing floats: == would accept 0.0 against -0.0 and
// reject a NaN against itself. memcpy reads the bits without breaking the aliasing rules.
std::uint32_t Bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Samples are appended in one fixed order, so the same index in two traces means the same reading
// of the same frame. Events keep their firing order but no frame number.
struct Trace {
    std::vector<std::uint32_t> values;
    std::vector<std::string> events;
};

}  // namespace

class TweenPlainStepsTest : public TweenTest {
protected:
    // Builds the scene, steps it 400 frames and returns what was sampled. Apart from the flag,
    // both calls must do exactly the same things in the same order, or the traces can't be
    // compared by index.
    Trace Run(bool plain) {
        TweenManager& m = Tweens::Manager();
        m.plainSteps = plain;
        m.defaultEase = Ease::OutQuad;
        Trace trace;
        std::vector<Transform*> transforms;
        // Tweens hold raw pointers into this vector, so it gets its full size here and must not
        // grow. Slots 0-3 belong to the loop below, 4 and 7 are written in place, and 5, 6 and 8
        // serve the setters that touch their own tween.
        std::vector<float> floats(9, 0.0f);
        // The returned callback owns its copy of the text but refers to trace, so trace must
        // outlive the tweens that carry it.
        const auto note = [&trace](std::string what) { return [&trace, what] { trace.events.push_back(what); }; };
        const auto made = [&](bool rect) {
            Transform* t = GameObject::Create("t", rect)->transform();
            t->SetLocalPosition({1, 2, 3});
            transforms.push_back(t);
            return t;
        };

        // Every tween's elapsed time is traced too (plain steps keep it apart from the tween).
        std::vector<TweenRef> kept;
        // Some of these tweens finish or get killed during the run, so they are held by TweenRef
        // and asked for again at each sample instead of being kept as plain pointers.
        const auto keep = [&kept](Tween* t) { kept.emplace_back(t); };
        keep(TweenLocalMove(made(false), {10, 5, 0}, 1.0f)->SetLoops(-1, LoopType::Yoyo));
        keep(TweenScale(made(false), 2.0f, 0.37f)->SetLoops(5, LoopType::Restart)->SetEase(Ease::InOutCubic)
            ->OnStepComplete(note("scale loop"))->OnComplete(note("scale done")));
        keep(TweenMove(made(false), {-3, 7, 1}, 1.3f)->SetDelay(0.2f)->SetLoops(3, LoopType::Yoyo)
            ->SetEase(Ease::OutBack));
        keep(TweenAnchored(made(true)->gameObject()->rectTransform(), {40, -20}, 0.1f)->SetLoops(-1, LoopType::Restart)
            ->SetEase(Ease::Linear));
        keep(TweenLocalMove(made(false), {4, 4, 4}, 0.75f, true)->SetLoops(4, LoopType::Yoyo));  // snapping
        keep(TweenJumpAnchored(made(true)->gameObject()->rectTransform(), {8, 0}, 3, 2, 0.9f)->SetLoops(2));
        Transform* doomed = made(false);
        keep(TweenLocalMove(doomed, {9, 9, 9}, 2.0f)->OnKill(note("doomed killed")));
        Transform* slow = made(false);
        keep(TweenScale(slow, 0.5f, 0.6f)->SetLoops(-1, LoopType::Yoyo)->SetTimeScale(0.3f)->SetEase(Ease::OutBounce));
        // Four float tweens whose settings follow from i. For i = 0: to 1 in 0.25 s, 2 restarting
        // loops, no delay. For i = 1: to 2 in 0.5 s, 3 yoyo loops, 0.05 s delay and the update
        // callback. For i = 3: to 4 in 1 s, endless yoyo, 0.15 s delay.
        for (int i = 0; i < 4; ++i) {
            // The lambdas copy this pointer, since the variable itself ends with the loop pass
            // while the tween goes on.
            float* f = &floats[static_cast<std::size_t>(i)];
            keep(Tweens::To([f] { return *f; }, [f](float v) { *f = v; }, 1.0f + static_cast<float>(i),
                            0.25f * (i + 1))
                     ->SetLoops(i == 3 ? -1 : 2 + i, i % 2 ? LoopType::Yoyo : LoopType::Restart)
                     ->SetDelay(0.05f * static_cast<float>(i))
                     ->SetEase(i == 2 ? Ease::InOutSine : Ease::OutQuad)
                     ->OnUpdate(i == 1 ? note("float update") : Tween::Callback()));
        }
        // A setter that reads its own tween's elapsed time while it steps.
        Tweener* reader = nullptr;
        float* rf = &floats[6];
        // The setter captures the variable reader by reference and sees the pointer once To has
        // returned. It must not be called before that, as reader is still null then.
        reader = Tweens::To([rf] { return *rf; },
                            [&, rf](float v) {
                                *rf = v;
                                // These two values are pushed on each setter call, not once a
                                // frame. A run that calls the setter more or fewer times therefore
                                // ends with a different number of values.
                                trace.values.push_back(Bits(reader->Elapsed()));
                                trace.values.push_back(Bits(reader->Elapsed(false)));
                            },
                            2.0f, 0.45f);
        reader->SetLoops(-1, LoopType::Yoyo);
        // Float fields written in place, two of them into the same float, and
        // two tweens on one transform's position: the later one wins each frame.
        float* shared = &floats[7];
        keep(Tweens::To(&floats[4], 3.0f, 0.55f)->SetLoops(-1, LoopType::Yoyo));
        keep(Tweens::To(shared, 5.0f, 0.7f)->SetLoops(-1, LoopType::Restart));
        keep(Tweens::To(shared, -2.0f, 0.4f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::Linear));
        Transform* contested = made(false);
        keep(TweenLocalMove(contested, {6, 0, 2}, 0.8f)->SetLoops(-1, LoopType::Yoyo));
        keep(TweenLocalMove(contested, {-1, 3, 0}, 0.5f)->SetLoops(-1, LoopType::Restart)->SetEase(Ease::InQuad));
        // A setter that, in one frame, kills a tween and redirects and speeds
        // up two others later in the step order.
        Tweener* victim = nullptr;
        Tweener* redirected = nullptr;
        Tweener* hurried = nullptr;
        bool struck = false;
        float meddler = 0;
        // The other three pointers are still null here. They are filled in below, before the first
        // frame runs this setter, and making this tween first puts it ahead of them in the step
        // order.
        Tweens::To([&meddler] { return meddler; },
                   [&](float v) {
                       meddler = v;
                       if (struck || v < 0.6f) return;
                       // With the flag set the strike happens once, so victim is not touched again
                       // after its Kill.
                       struck = true;
                       victim->Kill();
                       redirected->ChangeEndValue({-5, 1, 1, 0});
                       hurried->SetTimeScale(3);
                   },
                   1.0f, 0.9f)
            ->SetLoops(-1, LoopType::Yoyo);
        victim = TweenLocalMove(made(false), {3, 3, 3}, 0.6f);
        victim->SetLoops(-1, LoopType::Yoyo)->OnKill(note("victim killed"));
        redirected = TweenLocalMove(made(false), {2, 8, 0}, 0.7f);
        redirected->SetLoops(-1, LoopType::Yoyo);
        hurried = TweenScale(made(false), 1.5f, 1.1f);
        hurried->SetLoops(-1, LoopType::Yoyo);
        keep(redirected);
        keep(hurried);
        // A setter that moves its tween elsewhere, once, during a step.
        Tweener* jumper = nullptr;
        bool jumped = false;
        float* jf = &floats[5];
        jumper = Tweens::To([jf] { return *jf; },
                            [&, jf](float v) {
                                *jf = v;
                                if (!jumped && v > 0.5f) {
                                    // Set before Goto, so that a setter call made from inside Goto
                                    // can't jump again.
                                    jumped = true;
                                    // With loops of 0.8 s, 2.9 s lies 0.5 s into the fourth loop
                                    // (3 x 0.8 = 2.4), a backward one under Yoyo. The jump thus
                                    // crosses several loop ends and changes direction in the
                                    // middle of a step.
                                    jumper->Goto(2.9f, true);
                                }
                            },
                            1.0f, 0.8f);
        jumper->SetLoops(6, LoopType::Yoyo)->OnStepComplete(note("jumper loop"));
        // The same without callbacks, the setter moving its tween on once.
        Tweener* leaper = nullptr;
        bool leapt = false;
        float* lf = &floats[8];
        leaper = Tweens::To([lf] { return *lf; },
                            [&, lf](float v) {
                                *lf = v;
                                if (!leapt && v > 0.7f) {
                                    leapt = true;
                                    // With loops of 0.6 s this is 0.2 s into the fourth of five,
                                    // so loops remain to be run after the leap.
                                    leaper->Goto(2.0f, true);  // a later loop
                                }
                            },
                            1.0f, 0.6f);
        leaper->SetLoops(5, LoopType::Restart);
        keep(leaper);
        Tween* paused = TweenLocalMove(made(false), {0, 0, 0}, 0.5f)->SetLoops(-1);

        // Seeded inside Run, so both runs draw the same frame lengths.
        std::uint32_t seed = 7;
        for (int frame = 0; frame < 400; ++frame) {
            float delta = 0.016f;
            if (frame % 9 == 0) delta = 0.25f;  // exact sums: lands on loop ends
            else if (frame % 5 == 0) {
                // Unsigned arithmetic wraps, which gives the same sequence on each platform with a
                // 32-bit unsigned int. The ten bits taken below give lengths from 0.001 to 0.2056
                // s. The first draw, at frame 5, yields 108 and so 0.0226 s.
                seed = seed * 1103515245u + 12345u;
                delta = 0.001f + static_cast<float>(seed >> 16 & 1023) / 5000.0f;
            }
            if (frame == 30) Object::Destroy(doomed->gameObject());
            // Both calls come before the step of their frame, so the tween stands still for frames
            // 50 to 79.
            if (frame == 50) paused->Pause();
            if (frame == 80) paused->Play();
            Frames(1, delta);
            for (Transform* t : transforms) {
                // The object was destroyed before this frame's step, so its pointer must not be
                // read any more.
                if (t == doomed && frame >= 30) continue;
                for (float v : {t->localPosition().x, t->localPosition().y, t->localPosition().z, t->localScale().x})
                    trace.values.push_back(Bits(v));
            }
            for (float v : floats) trace.values.push_back(Bits(v));
            trace.values.push_back(Bits(meddler));
            // Shows a tween that ends in a different frame even if the floats it wrote agree.
            trace.values.push_back(static_cast<std::uint32_t>(Tweens::Manager().ActiveCount()));
            for (const TweenRef& ref : kept) {
                const Tween* t = ref.Get();
                // A tween that is gone adds nothing. If it lived longer in one run, the later
                // values shift and the comparison fails.
                if (!t) continue;
                for (float v : {t->Elapsed(), t->Elapsed(false)}) trace.values.push_back(Bits(v));
                trace.values.push_back(static_cast<std::uint32_t>(t->CompletedLoops()));
            }
        }
        // The callbacks and setters still point at trace, floats and other locals. The tweens are
        // ended, and one more frame is run, before those go out of scope.
        Tweens::KillAll();
        Frames(1, 0.016);
        return trace;
    }
};

TEST_F(TweenPlainStepsTest, GiveTheSameFloatsAndCallbacksAsTheGeneralStep) {
    const Trace general = Run(false);
    const Trace plain = Run(true);
    // Checked first because the loop below indexes both vectors by the size of one.
    ASSERT_EQ(plain.values.size(), general.values.size());
    for (std::size_t i = 0; i < plain.values.size(); ++i) ASSERT_EQ(plain.values[i], general.values[i]) << "at " << i;
    // Since both lists must be equal, looking up the expected events in the general run is enough
    // to know that neither run passed with an idle scene.
    EXPECT_EQ(plain.events, general.events);
    // The scene did loop, update, complete, jump and kill.
    for (const char* event : {"scale loop", "scale done", "float update", "jumper loop", "doomed killed", "victim killed"})
        EXPECT_NE(std::find(general.events.begin(), general.events.end(), event), general.events.end()) << event;
}

// Changes made to running tweens between frames, and by their own setters,
// must reach plain steps at once, as they reach the general step.
class TweenPlainStepChangesTest : public TweenTest {
protected:
    // One tween per transform, so a difference in a sampled value points to the one change made to
    // that tween. Each change is made before Frames and so has to show in that same frame.
    Trace Run(bool plain) {
        TweenManager& m = Tweens::Manager();
        m.plainSteps = plain;
        Trace trace;
        std::vector<Transform*> transforms;
        for (int i = 0; i < 6; ++i) transforms.push_back(GameObject::Create("t")->transform());
        std::vector<float> floats(4, 0.0f);
        Vector3 vector;
        const auto note = [&trace](std::string what) { return [&trace, what] { trace.events.push_back(what); }; };

        Tweener* faster = TweenLocalMove(transforms[0], {10, 5, 0}, 1.0f);
        faster->SetLoops(-1, LoopType::Yoyo);
        Tweener* eased = TweenScale(transforms[1], 3.0f, 0.7f);
        eased->SetLoops(-1, LoopType::Yoyo);
        Tweener* redirected = TweenLocalMove(transforms[2], {4, 4, 4}, 1.1f);
        redirected->SetLoops(-1);
        Tweener* watched = TweenLocalMove(transforms[3], {-2, 6, 1}, 0.9f);
        watched->SetLoops(-1, LoopType::Yoyo);
        Tweener* moved = TweenScale(transforms[4], 0.5f, 1.3f);
        moved->SetLoops(-1);
        Tweener* restarted = TweenLocalMove(transforms[5], {1, 1, 1}, 0.6f);
        restarted->SetLoops(-1, LoopType::Yoyo);
        Tweener* whole = Tweens::To([&vector] { return vector; }, [&vector](Vector3 v) { vector = v; },
                                    Vector3(3, -3, 9), 0.8f);
        whole->SetLoops(-1, LoopType::Yoyo);
        // Setters that pause, slow down or re-ease their own tween once.
        std::vector<Tweener*> selfish(3, nullptr);
        std::vector<bool> done(3, false);
        for (int i = 0; i < 3; ++i) {
            float* f = &floats[static_cast<std::size_t>(i)];
            // i and f are copied because they end with each loop pass; selfish and done are shared
            // by reference. The done flag is set before the change, so each tween alters itself
            // once, at the first value of 0.4 or more.
            selfish[static_cast<std::size_t>(i)] = Tweens::To(
                [f] { return *f; },
                [&, f, i](float v) {
                    *f = v;
                    auto k = static_cast<std::size_t>(i);
                    if (done[k] || v < 0.4f) return;
                    done[k] = true;
                    if (i == 0) selfish[k]->Pause();
                    else if (i == 1) selfish[k]->SetTimeScale(0.25f);
                    else selfish[k]->SetEase(Ease::InOutCubic);
                },
                1.0f, 0.9f);
            selfish[static_cast<std::size_t>(i)]->SetLoops(-1, LoopType::Yoyo);
        }

        for (int frame = 0; frame < 300; ++frame) {
            if (frame == 40) faster->SetTimeScale(2.5f);
            if (frame == 60) eased->SetEase(Ease::InCubic);
            if (frame == 70) redirected->ChangeEndValue({-8, 2, 0, 0});
            if (frame == 90) watched->OnUpdate(note("watched update"));
            if (frame == 100) moved->Goto(0.3f, true);
            if (frame == 110) restarted->Restart();
            if (frame == 120) m.timeScale = 0.5f;
            if (frame == 130) eased->SetSnapping(true);
            if (frame == 150) faster->Pause();
            if (frame == 170) faster->Play();
            // This tween paused itself earlier. Its done flag stays set, so it doesn't pause again
            // after this.
            if (frame == 200) selfish[0]->Play();
            // Ten frames run at this scale: nine of 0.016 s and frame 245 of 0.031 s, which takes
            // a tween of normal speed back by about 0.131 s.
            if (frame == 240) m.timeScale = -0.75f;  // a few frames backwards
            if (frame == 250) m.timeScale = 1;
            Frames(1, frame % 7 == 0 ? 0.031 : 0.016);
            for (Transform* t : transforms)
                for (float v : {t->localPosition().x, t->localPosition().y, t->localPosition().z, t->localScale().x})
                    trace.values.push_back(Bits(v));
            for (float v : floats) trace.values.push_back(Bits(v));
            for (float v : {vector.x, vector.y, vector.z}) trace.values.push_back(Bits(v));
        }
        m.timeScale = 1;
        Tweens::KillAll();
        Frames(1, 0.016);
        return trace;
    }
};

TEST_F(TweenPlainStepChangesTest, ReachPlainStepsAsTheyReachTheGeneralStep) {
    const Trace general = Run(false);
    const Trace plain = Run(true);
    ASSERT_EQ(plain.values.size(), general.values.size());
    for (std::size_t i = 0; i < plain.values.size(); ++i) ASSERT_EQ(plain.values[i], general.values[i]) << "at " << i;
    EXPECT_EQ(plain.events, general.events);
    // The callback is added at frame 90 to a tween already running, so finding its event shows
    // that the late addition took effect.
    EXPECT_NE(std::find(general.events.begin(), general.events.end(), "watched update"), general.events.end());
}
