/*
 * Exercises easing curves and single tweens: movement over time, delays, loops, callbacks, control
 * by handle or by target, recycling and the end of a tween. The usual path is to create a tween on
 * a transform or float, step the engine in frames of 0.25 s and compare the value with a fraction
 * worked out by hand. Tweens kill themselves on completion unless told otherwise, so tests that
 * look at one afterwards hold a TweenRef, which turns false, or switch auto-kill off. The
 * manager's settings are shared by the tweens of a test, so they are set before the tweens they
 * concern.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRef.h"
#include "engine/tween/TweenFixture.h"

using namespace engine;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enumerators as integers, which relies on them being consecutive with InOutBounce
    // last. A curve added after it would be left out until this bound is moved.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(EvaluateEase(static_cast<Ease>(e), 1), 1, 1e-5) << e;
    }
}

TEST(Ease, KnownMidpoints) {
    struct Case { Ease ease; float t, expected; };
    // Worked by hand: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and Unset has to match it. InOutQuad
    // at 0.25 is 2 * 0.0625 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},    {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},    {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutSine, 0.5f, 0.5f}, {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease);
    // The back curves leave the range 0 to 1 on purpose, so clamping an eased value would flatten
    // them.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);  // overshoots on the way
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(TweenTest, MovesFromStartToEndOverItsDurationThenDies) {
    tr->SetLocalPosition({2, 0, 0});
    Tween* t = TweenLocalMove(tr, {10, 4, 0}, 1.0f);
    TweenRef ref = t;
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Step();
        xs.push_back(tr->localPosition().x);
    }
    // The distance is 8, so each quarter adds 2 to the start value of 2.
    EXPECT_EQ(xs, (std::vector<float>{4, 6, 8, 10}));
    EXPECT_FLOAT_EQ(tr->localPosition().y, 4);
    EXPECT_FALSE(ref);  // auto-killed at its end
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    // Replaces the linear ease that the fixture sets, before the tween is created.
    Tweens::Manager().defaultEase = Ease::OutQuad;
    TweenScale(tr, 3.0f, 1.0f);  // 1 -> 3
    Step(2);
    EXPECT_FLOAT_EQ(tr->localScale().x, 1 + 2 * 0.75f);
    EXPECT_FLOAT_EQ(tr->localScale().z, 1 + 2 * 0.75f);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueWhenItEnds) {
    TweenLocalMove(tr, {10, 0, 0}, 1.0f)->SetDelay(0.5f);
    Step();
    tr->SetLocalPosition({6, 0, 0});  // moved during the delay: the tween starts from here
    Step();
    EXPECT_FLOAT_EQ(tr->localPosition().x, 6);  // delay just over, fraction 0
    Step(2);
    // Half of the way from 6 to 10. A start value read at creation would give 5 here.
    EXPECT_FLOAT_EQ(tr->localPosition().x, 8);
    Step(2);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 10);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Case { LoopType type; std::vector<float> expected; };
    const Case cases[] = {
        {LoopType::Restart, {5, 10, 5, 10}},
        {LoopType::Yoyo, {5, 10, 5, 0}},
    };
    for (const Case& c : cases) {
        // The previous case leaves the object at 10, and a new tween starts from wherever its
        // target is.
        tr->SetLocalPosition({0, 0, 0});
        int steps = 0, completes = 0;
        Tween* t = TweenLocalMove(tr, {10, 0, 0}, 0.5f)->SetLoops(2, c.type);
        t->OnStepComplete([&] { ++steps; })->OnComplete([&] { ++completes; });
        std::vector<float> xs;
        for (int i = 0; i < 4; ++i) {
            Step();
            xs.push_back(tr->localPosition().x);
        }
        // A loop lasts two frames. Restart jumps back and climbs to 5 again, while Yoyo runs its
        // second loop backwards and ends at 0.
        EXPECT_EQ(xs, c.expected) << static_cast<int>(c.type);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    bool completed = false;
    Tween* t = TweenLocalMove(tr, {1, 0, 0}, 0.5f)->SetLoops(-1)->OnComplete([&] { completed = true; });
    // 41 frames are 10.25 s: 20 loops of 0.5 s and half of the next. The odd frame keeps the check
    // away from a loop boundary.
    Step(41);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(t->IsPlaying());
    EXPECT_EQ(t->CompletedLoops(), 20);
    t->Complete();  // refused: there is no end
    EXPECT_TRUE(t->IsActive());
}

TEST_F(TweenTest, CallbacksRunInOrder) {
    std::vector<std::string> calls;
    TweenLocalMove(tr, {1, 0, 0}, 0.5f)
        ->OnStart([&] { calls.push_back("start"); })
        ->OnUpdate([&] { calls.push_back("update"); })
        ->OnComplete([&] { calls.push_back("complete"); })
        ->OnKill([&] { calls.push_back("kill"); });
    Step(3);
    // The tween ends on the second frame, so the third must add no update. The kill callback
    // follows completion.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "update", "complete", "kill"}));
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    TweenLocalMove(tr, {1, 0, 0}, 0.5f)->OnUpdate([] { throw std::runtime_error("update broke"); });
    // The callback throws while the tween runs, yet the value still has to arrive at its end.
    Step(2);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 1);
    EXPECT_TRUE(log.ContainsFragment(LogType::Exception, "update broke") ||
                log.ContainsFragment(LogType::Error, "update broke"));
}

TEST_F(TweenTest, PausePlayCompleteKill) {
    // Without this the tween would be killed on completion, and the calls below that complete and
    // restart it would work on a dead one.
    Tween* t = TweenLocalMove(tr, {10, 0, 0}, 1.0f)->SetAutoKill(false);
    Step();
    t->Pause();
    Step(2);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 2.5f);
    EXPECT_FALSE(t->IsPlaying());
    t->Play();
    Step();
    EXPECT_FLOAT_EQ(tr->localPosition().x, 5);

    int completes = 0;
    t->OnComplete([&] { ++completes; });
    t->Complete();
    EXPECT_FLOAT_EQ(tr->localPosition().x, 10);
    EXPECT_TRUE(t->IsActive());  // no auto-kill: stays, complete
    EXPECT_TRUE(t->IsComplete());
    // Takes effect at once, without a frame, and returns to the recorded start of 0. The
    // completion callback stays attached, which is why the count reaches 2 with the completing
    // kill further down.
    t->Restart();
    EXPECT_FLOAT_EQ(tr->localPosition().x, 0);
    Step();
    EXPECT_FLOAT_EQ(tr->localPosition().x, 2.5f);

    t->Kill(true);  // jumps to the end first
    EXPECT_FLOAT_EQ(tr->localPosition().x, 10);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(t->IsActive());

    Tween* u = TweenLocalMove(tr, {0, 0, 0}, 1.0f);
    Step();
    u->Kill();  // stays where it is
    Step();
    // One frame from 10 towards 0 gives 7.5, and the frame after the kill must not change it.
    EXPECT_FLOAT_EQ(tr->localPosition().x, 7.5f);
}

TEST_F(TweenTest, ByTargetControls) {
    GameObject* other = GameObject::Create("other");
    TweenLocalMove(tr, {10, 0, 0}, 1.0f);
    TweenScale(tr, 2.0f, 1.0f);
    TweenLocalMove(other->transform(), {10, 0, 0}, 1.0f);
    // The by-target calls return how many tweens they reached: the move and the scale of tr, but
    // not the move of the other object.
    EXPECT_EQ(Tweens::Pause(tr), 2);
    Step();
    EXPECT_FLOAT_EQ(tr->localPosition().x, 0);
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 2.5f);
    EXPECT_EQ(Tweens::Play(tr), 2);
    EXPECT_EQ(Tweens::Kill(tr, true), 2);
    EXPECT_FLOAT_EQ(tr->localScale().x, 2);
    Step();
    // The survivor is the other object's move, two of its four frames in.
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 1);
}

TEST_F(TweenTest, SafeModeEndsTweensOfDestroyedTargetsQuietly) {
    for (bool safe : {true, false}) {
        Tweens::Init(false, safe);
        // Drops the messages of the previous round, which would otherwise count in the checks
        // below.
        log.Clear();
        GameObject* doomed = GameObject::Create("doomed");
        bool completed = false, killed = false;
        Tween* t = TweenLocalMove(doomed->transform(), {10, 0, 0}, 1.0f)
                       ->OnComplete([&] { completed = true; })
                       ->OnKill([&] { killed = true; });
        TweenRef ref = t;
        Step();
        Object::Destroy(doomed);
        // The callbacks hold references to variables of this round, so the tween has to be dead
        // before the round ends.
        Step(4);
        EXPECT_FALSE(ref);
        EXPECT_TRUE(killed);
        EXPECT_FALSE(completed);
        EXPECT_EQ(log.Count(LogType::Exception) + log.Count(LogType::Error), 0u);
        EXPECT_EQ(log.ContainsFragment(LogType::Warning, "target was destroyed"), !safe);
    }
}

TEST_F(TweenTest, RecyclingHandsOutKilledTweensAgain) {
    Tweens::Init(true, true);
    Tween* first = TweenLocalMove(tr, {1, 0, 0}, 0.25f)->OnComplete([] {});
    TweenRef old = first;
    Step();  // completes, auto-kill, swept into the pool
    EXPECT_EQ(Tweens::Manager().pooledCount(), 1u);
    Tween* second = TweenScale(tr, 2.0f, 1.0f);
    EXPECT_EQ(second, first);    // same object
    // The address is the same but the handle is false, so a TweenRef must not be replaced by a
    // plain pointer comparison.
    EXPECT_FALSE(old);           // but the old handle does not see the new tween
    EXPECT_TRUE(TweenRef(second));
    // A reused tween has to come back with default settings, or the delay and loops of its former
    // life would leak into the new one.
    EXPECT_EQ(second->delay(), 0);
    EXPECT_EQ(second->loops(), 1);
    // Lets the second tween finish and return to the pool, so that the part below finds an object
    // there.
    Step(4);
    EXPECT_FLOAT_EQ(tr->localScale().x, 2);

    Tweens::Init(false, true);  // without recycling the object is freed
    std::size_t owned = Tweens::Manager().ownedCount();
    TweenScale(tr, 1.0f, 0.25f);  // takes the pooled object, which is no longer recyclable
    Step();
    // The count was taken while the object lay in the pool. Reusing it adds nothing, and freeing
    // it at the end brings the count down by one.
    EXPECT_EQ(Tweens::Manager().ownedCount(), owned - 1);
    EXPECT_EQ(Tweens::Manager().pooledCount(), 0u);
}

TEST_F(TweenTest, IndependentTweensIgnoreTimeScale) {
    GameObject* other = GameObject::Create("other");
    engine->time().SetTimeScale(0);
    // SetUpdate(true) makes the tween follow unscaled time, so it reaches 5 while the other stands
    // still at time scale 0.
    TweenLocalMove(tr, {10, 0, 0}, 1.0f)->SetUpdate(true);
    TweenLocalMove(other->transform(), {10, 0, 0}, 1.0f);
    Step(2);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 5);
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 0);
}

TEST_F(TweenTest, RotationRunsBeyondAFullTurnOnlyWhenAsked) {
    TweenLocalRotate(tr, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360);
    int turnsSeen = 0;
    float last = 0;
    for (int i = 0; i < 8; ++i) {
        // 720 degrees in eight frames is 90 per frame, small enough for each full turn to appear
        // as one drop in the angle read back.
        Frames(1, 0.125);
        float z = tr->localEulerAngles().z;
        if (z < last) ++turnsSeen;  // wrapped past 360
        last = z;
    }
    EXPECT_EQ(turnsSeen, 2);  // 90, 180, 270, 360 (reads 0), 450 (90) ... 720 (0): two full turns
    EXPECT_NEAR(std::fmod(tr->localEulerAngles().z + 360, 360), 0, 1e-3);

    GameObject* other = GameObject::Create("other");
    Transform* o = other->transform();
    TweenLocalRotate(o, {0, 0, 270}, 1.0f);  // the short way: -90
    Step(2);
    // Halfway through -90 is -45, which reads as 315.
    EXPECT_NEAR(o->localEulerAngles().z, 315, 1e-3);
}

TEST_F(TweenTest, LookAtTurnsToFaceThePoint) {
    tr->SetPosition({0, 0, 0});
    TweenLookAt(tr, {10, 0, 0}, 0.5f);
    Step(2);
    Vector3 forward = tr->TransformDirection(Vector3::forward());
    EXPECT_NEAR(forward.x, 1, 1e-4);
    EXPECT_NEAR(forward.z, 0, 1e-4);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsWhereItStarted) {
    tr->SetLocalPosition({5, 5, 1});
    TweenShakePosition(tr, 1.0f, 2.0f, 10, 90);
    bool moved = false;
    // 19 frames of 0.05 s stop at 0.95 s, while the shake is still running.
    for (int i = 0; i < 19; ++i) {
        Frames(1, 0.05);
        Vector3 p = tr->localPosition();
        EXPECT_LE(std::fabs(p.x - 5), 2.0f + 1e-4);
        EXPECT_LE(std::fabs(p.y - 5), 2.0f + 1e-4);
        EXPECT_FLOAT_EQ(p.z, 1);
        moved = moved || std::fabs(p.x - 5) > 0.1f;
    }
    // Guards against a shake that does nothing, which would pass the bounds above.
    EXPECT_TRUE(moved);
    // Two frames rather than one: 0.05 has no exact binary form, so twenty of them might sum to
    // just under 1 s.
    Frames(2, 0.05);
    EXPECT_EQ(tr->localPosition(), Vector3(5, 5, 1));
}

TEST_F(TweenTest, JumpArcsOverTheStraightPathAndLandsOnTheEnd) {
    GameObject* ui = GameObject::Create("button", true);
    RectTransform* rect = ui->rectTransform();
    rect->SetAnchoredPosition({0, 0});
    TweenJumpAnchored(rect, {100, 0}, 30, 2, 1.0f);
    std::vector<Vector2> seen;
    for (int i = 0; i < 8; ++i) {
        Frames(1, 0.125);
        seen.push_back(rect->anchoredPosition());
    }
    // Two jumps share one second, so 0.125 s is a quarter of the first: 30 * 4 * 0.25 * 0.75 =
    // 22.5 high.
    EXPECT_EQ(seen[0], Vector2(12.5f, 30 * 4 * 0.25f * 0.75f));
    EXPECT_EQ(seen[1], Vector2(25, 30));   // top of the first jump
    EXPECT_EQ(seen[3], Vector2(50, 0));    // landed between jumps
    EXPECT_EQ(seen[5], Vector2(75, 30));   // top of the second
    EXPECT_EQ(seen[7], Vector2(100, 0));

    rect->SetAnchoredPosition({0, 0});
    TweenJumpAnchored(rect, {10, 0}, 10, 1, 1.0f, true);
    Frames(1, 0.125);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(1, 4));  // 1.25, 4.375 snapped
}

namespace {
// Stands in for a material: a named float property.
class FakeMaterial : public Object {
public:
    // Other names read as 0 and their writes are dropped, so a tween that passed on the wrong name
    // would leave the radius at 1000.
    float GetFloat(const std::string& name) const { return name == "_Radius" ? radius : 0; }
    void SetFloat(const std::string& name, float v) {
        if (name == "_Radius") radius = v;
    }
    float radius = 1000;
};
}  // namespace

TEST_F(TweenTest, FloatPropertyOfAMaterialByName) {
    // The engine takes ownership; mat is only borrowed.
    auto* mat = engine->Adopt(std::make_unique<FakeMaterial>());
    Tweens::TweenFloat(mat, "_Radius", 200, 0.5f);
    Step();
    // Half of the way from 1000 to 200.
    EXPECT_FLOAT_EQ(mat->radius, 600);
    EXPECT_EQ(Tweens::Pause(mat), 1);  // paused by its target, as the focus effect resets it
    Step();
    EXPECT_FLOAT_EQ(mat->radius, 600);
}

TEST_F(TweenTest, GenericToWithRelativeAndFrom) {
    float v = 3;
    // Relative makes the 4 an offset: 3 + 4 = 7.
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 4.0f, 1.0f)->SetRelative();
    Step(4);
    EXPECT_FLOAT_EQ(v, 7);
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 0.0f, 1.0f)->From();
    Step();
    EXPECT_FLOAT_EQ(v, 0 + 7 * 0.25f);  // from 0 back to 7
    Step(3);
    EXPECT_FLOAT_EQ(v, 7);
}

TEST_F(TweenTest, FloatFieldTweensWriteInPlaceLikeASetter) {
    float field = 3, viaSetter = 3;
    Tweens::To(&field, 4.0f, 1.0f)->SetRelative()->SetLoops(2, LoopType::Yoyo);
    Tweens::To([&] { return viaSetter; }, [&](float x) { viaSetter = x; }, 4.0f, 1.0f)
        ->SetRelative()
        ->SetLoops(2, LoopType::Yoyo);
    std::vector<float> fields, setters;
    // Two loops of 1 s take eight frames; the ninth shows that the value stays put after the end.
    for (int i = 0; i < 9; ++i) {
        Step();
        fields.push_back(field);
        setters.push_back(viaSetter);
    }
    // Compared exactly, so the direct write and the setter must follow the same arithmetic on each
    // frame.
    EXPECT_EQ(fields, setters);
    EXPECT_FLOAT_EQ(fields[3], 7);  // there, and back to 3 at the end
    EXPECT_FLOAT_EQ(field, 3);
    EXPECT_EQ(Tweens::PlayingTweens(), 0);

    // From(), and inside a sequence.
    Tweens::To(&field, 0.0f, 1.0f)->From();
    Step();
    EXPECT_FLOAT_EQ(field, 3 * 0.25f);
    float second = 1;
    Sequence* s = Tweens::NewSequence();
    s->Append(Tweens::To(&second, 2.0f, 0.5f));
    Step(2);
    EXPECT_FLOAT_EQ(second, 2);
}

TEST_F(TweenTest, TweensEndWithTheirEngine) {
    // Ten seconds long, so a count of 0 below can't come from the tween having finished.
    TweenLocalMove(tr, {1, 0, 0}, 10.0f);
    MakeEngine(testing_support::TestSettings(dir));
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);  // a fresh manager for the new engine
}
