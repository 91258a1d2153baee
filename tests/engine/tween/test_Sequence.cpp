/*
 * Builds timelines out of tweens, callbacks and pauses, then advances the engine and checks
 * transform values, callback order and lifetimes. A timeline is put together before the first
 * step, because a started sequence refuses additions. Frames last 0.25 s and the ease is linear,
 * so a step count translates directly into a time and a fraction: two steps into a one-second move
 * is halfway.
 */
#include <string>
#include <vector>

#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRef.h"
#include "engine/tween/TweenFixture.h"

using namespace engine;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class SequenceTest : public TweenTest {};

TEST_F(SequenceTest, AppendJoinPrependPlaceTweensOnOneTimeline) {
    float lead = 0;
    Sequence* s = Tweens::NewSequence();
    s->Append(TweenLocalMove(tr, {10, 0, 0}, 1.0f))   // 0..1 (after the prepend: 0.5..1.5)
        ->Join(TweenScale(tr, 3.0f, 1.0f))            // with the move
        ->Append(TweenLocalMove(tr, {0, 0, 0}, 1.0f))  // 1..2, back from 10
        ->Prepend(Tweens::To([&] { return lead; }, [&](float v) { lead = v; }, 8.0f, 0.5f));
    // 0.5 prepended + 1 + 1 = 2.5. The joined scale runs alongside the first move and adds no
    // length.
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    Step(2);  // 0.5: the prepended move is done, the rest starts
    EXPECT_FLOAT_EQ(lead, 8);
    EXPECT_EQ(tr->localPosition(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(tr->localScale().x, 1);
    Step(2);  // 1.0
    EXPECT_EQ(tr->localPosition(), Vector3(5, 0, 0));
    EXPECT_FLOAT_EQ(tr->localScale().x, 2);
    Step(2);  // 1.5
    EXPECT_EQ(tr->localPosition(), Vector3(10, 0, 0));
    Step(1);  // 1.75
    // The second move started from the 10 left by the first, and a quarter of the way back to 0 is
    // 7.5.
    EXPECT_EQ(tr->localPosition(), Vector3(7.5f, 0, 0));
    Step(3);
    EXPECT_EQ(tr->localPosition(), Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(tr->localScale().x, 3);
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
}

TEST_F(SequenceTest, CallbacksAndIntervalsFireInTimelineOrder) {
    std::vector<std::string> calls;
    Sequence* s = Tweens::NewSequence();
    s->AppendCallback([&] { calls.push_back("a@0"); })
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { calls.push_back("b@0.5"); })
        ->Append(TweenLocalMove(tr, {1, 0, 0}, 0.5f)->OnComplete([&] { calls.push_back("move done"); }))
        ->InsertCallback(0.75f, [&] { calls.push_back("c@0.75"); })
        ->PrependCallback([&] { calls.push_back("first"); })
        ->OnComplete([&] { calls.push_back("sequence done"); });
    // The timeline lasts 0.5 + 0.5 = 1 s, so four frames finish it and the fifth must add no call.
    // The prepended callback shares time 0 with "a@0" and runs after it.
    Step(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@0", "first", "b@0.5", "c@0.75", "move done", "sequence done"}));
}

TEST_F(SequenceTest, RestartLoopsRewindChainedTweensOfOneValue) {
    Sequence* s = Tweens::NewSequence();
    s->Append(TweenLocalMove(tr, {4, 0, 0}, 0.5f))->Append(TweenLocalMove(tr, {8, 0, 0}, 0.5f))->SetLoops(2);
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        Step();
        xs.push_back(tr->localPosition().x);
    }
    // The fifth value shows the rewind: the first tween runs from its original 0 again and gives
    // 2. Had it read its start afresh from 8, it would give 6.
    EXPECT_EQ(xs, (std::vector<float>{2, 4, 6, 8, 2, 4, 6, 8}));
}

TEST_F(SequenceTest, PausedSequenceAndItsTweensWait) {
    Sequence* s = Tweens::NewSequence();
    s->Append(TweenLocalMove(tr, {4, 0, 0}, 1.0f));
    s->Pause();
    // Four frames are the full length of the move, so a pause that leaked time would show clearly.
    Step(4);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 0);
    s->Play();
    Step(2);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 2);
}

TEST_F(SequenceTest, NestedTweensIgnoreTheirOwnControlsAndDieWithTheSequence) {
    Sequence* s = Tweens::NewSequence();
    Tween* move = TweenLocalMove(tr, {4, 0, 0}, 1.0f);
    TweenRef moveRef = move;
    s->Append(move);
    // Neither call takes effect on a nested tween: two frames later the move is at 2, half of 4.
    move->Pause();
    move->Kill();
    Step(2);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 2);
    s->Kill();
    Step();
    EXPECT_FALSE(moveRef);
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0);
}

TEST_F(SequenceTest, RefusesAdditionsOnceStarted) {
    Sequence* s = Tweens::NewSequence();
    s->Append(TweenLocalMove(tr, {4, 0, 0}, 1.0f));
    Step();
    Tween* late = TweenScale(tr, 2.0f, 0.5f);
    s->Append(late);
    EXPECT_TRUE(log.ContainsFragment(LogType::Warning, "Sequence.Append"));
    // The refused tween stays independent instead of being half attached.
    EXPECT_FALSE(late->IsNested());
    EXPECT_FLOAT_EQ(s->Duration(), 1.0f);
    s->Append(s);  // itself: refused as well
    EXPECT_FLOAT_EQ(s->Duration(), 1.0f);
}

TEST_F(SequenceTest, DestroyedTargetDropsOutAndTheRestGoesOn) {
    GameObject* doomed = GameObject::Create("doomed");
    Sequence* s = Tweens::NewSequence();
    bool done = false;
    s->Append(TweenLocalMove(doomed->transform(), {4, 0, 0}, 0.5f))
        ->Join(TweenLocalMove(tr, {4, 0, 0}, 1.0f))
        ->OnComplete([&] { done = true; });
    Step();
    // Destroyed at 0.25 s, midway through its own 0.5 s move; the joined move still has to run to
    // 1 s.
    Object::Destroy(doomed);
    Step(3);
    EXPECT_FLOAT_EQ(tr->localPosition().x, 4);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTest, EmptyTimerTweenCountsTime) {
    // A private number tweened to nothing visible: a timer inside a sequence.
    float value = 5;
    bool fired = false;
    Sequence* s = Tweens::NewSequence();
    s->Append(Tweens::To([&] { return value; }, [&](float v) { value = v; }, 0.0f, 0.75f))
        ->AppendCallback([&] { fired = true; });
    // Two frames make 0.5 s, short of the 0.75 s timer; the third reaches it and releases the
    // callback.
    Step(2);
    EXPECT_FALSE(fired);
    Step();
    EXPECT_TRUE(fired);
}
