/*
 * Runs routines through Coroutines::Start on an engine advanced frame by frame, and compares the
 * journal's marks (what@frame) and end causes with a timetable worked out by hand. The first step
 * runs inside Start, later ones as frames of 0.1 s pass. Stops and time-outs are noticed when a
 * routine is next stepped, so tests advance frames before expecting the cause. Plain one-frame
 * waits take a shorter path than other waits, and the last tests check that order, recorded times
 * and endings come out the same on both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"
#include "packs/RoutineLaunch.h"
#include "scheduler/SchedulerFixture.h"

using engine::Routine;
using orv::CoroutineInfo;
using orv::Coroutines;
using orv::ENotifyCause;
using testing_support::Causes;
using testing_support::Journal;
using testing_support::Marks;
using testing_support::SchedulerTest;
using testing_support::Stepper;

namespace {

// An empty component, used to run a waiting routine on the engine's runner and not through the
// scheduler.
class Host : public engine::Component {};

// An operation that finishes when the test sets the flag, so the frame of its end can be chosen.
struct Op final : engine::AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

// Sets a flag when its routine's frame is destroyed.
struct FrameGuard {
    // Points to a flag in the test, which has to outlive the routine's frame.
    bool* released;
    ~FrameGuard() { *released = true; }
};

Routine ReturnsAtOnce(Journal& j) {
    j.Mark("ran");
    co_return;
}

Routine ThrowsAtOnce(Journal& j) {
    j.Mark("ran");
    throw std::runtime_error("boom");
    // Never reached, but it makes this function a coroutine. Without it the throw would happen in
    // the call itself, before Start has a routine to step.
    co_return;
}

Routine Inner(Journal& j) {
    j.Mark("inner0");
    co_yield engine::NextFrame{};
    j.Mark("inner1");
}

Routine Outer(Journal& j) {
    j.Mark("outer-before");
    // Yielding a routine nests it: the outer one is suspended until Inner has ended.
    co_yield Inner(j);
    j.Mark("outer-after");
}

Routine FailsNested(Journal& j) {
    j.Mark("inner");
    co_yield engine::NextFrame{};
    throw std::runtime_error("disk full");
}

Routine OuterOfFailing(Journal& j, bool* released) {
    // The guard lives in the outer frame, so the flag tells when that frame is destroyed, even if
    // the routine is never resumed after its yield.
    FrameGuard guard{released};
    co_yield FailsNested(j);
    j.Mark("outer-after");
}

}  // namespace

TEST_F(SchedulerTest, InstanceIsOneComponentOnItsOwnObjectKeptAcrossScenes) {
    Coroutines* scheduler = Coroutines::instance();
    EXPECT_EQ(Coroutines::instance(), scheduler);
    engine::GameObject* object = engine::GameObject::Find("Coroutines");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<Coroutines>(), scheduler);
    EXPECT_TRUE(object->survivesSceneLoads());
}

TEST_F(SchedulerTest, RoutineEndingInItsFirstStepIsNotifiedDuringStartAndNotListed) {
    struct Case {
        const char* name;
        Routine (*make)(Journal&);
        ENotifyCause cause;
        const char* error;
    };
    // The three ways to be over within the first step: a body that returns, a Routine with no body
    // at all, which counts as Ok, and a body that throws.
    const Case cases[] = {
        {"returns", &ReturnsAtOnce, ENotifyCause::Ok, ""},
        {"empty", [](Journal&) { return Routine(); }, ENotifyCause::Ok, ""},
        {"throws", &ThrowsAtOnce, ENotifyCause::Error, "boom"},
    };
    // Stays alive throughout, so the counts below read 1 and show that short-lived routines leave
    // their neighbour in place.
    auto other = Coroutines::Start(Stepper(journal, "other", 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.causes.clear();
        auto info = Coroutines::Start(c.make(journal), journal.Recorder());
        EXPECT_EQ(journal.causes, (Causes{c.cause}));  // during Start
        EXPECT_FALSE(Coroutines::Exist(info));
        EXPECT_EQ(info->index(), -1);
        EXPECT_EQ(Coroutines::coroutineCount(), 1);
        EXPECT_TRUE(info->ended());
        EXPECT_FALSE(info->IsRunning());
        EXPECT_TRUE(info->coroutine().IsDone());
        EXPECT_EQ(info->errorMessage(), c.error);
        EXPECT_EQ(engine->routines().Count(), 1u);  // only `other`'s engine routine
    }
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Coroutine step failed: boom"));
    EXPECT_TRUE(Coroutines::Exist(other));
}

TEST_F(SchedulerTest, NestedRoutineRunsInsideTheOuterEngineRoutineAndOuterResumesAFrameLater) {
    auto info = Coroutines::Start(Outer(journal), journal.Recorder());
    EXPECT_EQ(info->stackDepth(), 1u);
    EXPECT_EQ(engine->routines().Count(), 1u);
    Frames(2);
    EXPECT_EQ(engine->routines().Count(), 1u);
    // Nesting costs a frame on the way in and another on the way out: Inner is yielded in frame 0
    // and starts in 1, ends in 2, and the outer one goes on in 3. The engine sees one routine all
    // along.
    EXPECT_EQ(journal.marks, (Marks{"outer-before@0", "inner0@1", "inner1@2"}));
    Frames(1);
    EXPECT_EQ(journal.marks, (Marks{"outer-before@0", "inner0@1", "inner1@2", "outer-after@3"}));
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Ok}));
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(SchedulerTest, WaitInstructionsAreHandedToTheEngineRunner) {
    auto op = std::make_shared<Op>();
    // A coroutine lambda's captures live in the closure, not in the routine's frame. Keeping it in
    // a named local makes it outlive the routine; calling a temporary would leave the captures
    // dangling after the first suspension.
    auto body = [&]() -> Routine {
        journal.Mark("start");
        co_yield engine::WaitSeconds{0.3f};
        journal.Mark("seconds");
        co_yield engine::WaitEndOfFrame{};
        journal.Mark("end-of-frame");
        co_yield std::shared_ptr<engine::AsyncOperation>(op);
        journal.Mark("op");
        co_yield engine::WaitCondition{[&] { return journal.frame() >= 7; }};
        journal.Mark("until");
    };
    auto info = Coroutines::Start(body(), journal.Recorder());
    bool endOfFrameAfterLateUpdate = false;
    engine->AddFrameHook(engine::FramePhase::LateUpdate, [&] {
        // At LateUpdate of frame 3 the journal must hold just "start" and "seconds", which proves
        // that "end-of-frame" is marked later in that frame.
        if (journal.frame() == 3) endOfFrameAfterLateUpdate = journal.marks.size() == 2;
    });
    Frames(5);
    op->done = true;
    Frames(3);
    // With frames of 0.1 s, 0.3 s are over in frame 3, and the end of that same frame follows. The
    // operation is set done after frame 5 and noticed in 6, and the condition holds from 7.
    EXPECT_EQ(journal.marks, (Marks{"start@0", "seconds@3", "end-of-frame@3", "op@6", "until@7"}));
    EXPECT_TRUE(endOfFrameAfterLateUpdate);
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Ok}));
}

TEST_F(SchedulerTest, StopsEndRoutinesWithBreakAtTheirNextStep) {
    // Only the addresses matter: they are the senders by which StopCoroutine picks its routines.
    int a = 0, b = 0;
    auto one = Coroutines::Start(Stepper(journal, "one", 10), journal.Recorder());
    auto fromA1 = Coroutines::Start(Stepper(journal, "a1-", 10), journal.Recorder(), &a);
    auto fromA2 = Coroutines::Start(Stepper(journal, "a2-", 10), journal.Recorder(), &a);
    auto fromB = Coroutines::Start(Stepper(journal, "b", 10), journal.Recorder(), &b);
    Frames(1);

    one->Stop();
    Coroutines::StopCoroutine(&a);
    EXPECT_TRUE(Coroutines::Exist(one));  // stopping only marks
    journal.marks.clear();
    Frames(1);
    // The stopped routines end without running another step of their bodies, so b alone leaves a
    // mark.
    EXPECT_EQ(journal.marks, (Marks{"b2@2"}));
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Break, ENotifyCause::Break, ENotifyCause::Break}));
    EXPECT_FALSE(Coroutines::Exist(fromA1));
    EXPECT_FALSE(Coroutines::Exist(fromA2));
    EXPECT_TRUE(fromB->IsRunning());
    EXPECT_FALSE(fromB->stopped());

    // Without a sender every remaining routine is stopped; here that is b.
    Coroutines::StopCoroutine();
    Frames(1);
    EXPECT_EQ(journal.causes.back(), ENotifyCause::Break);
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
    one->Stop();  // after the end: nothing changes
    EXPECT_TRUE(one->stopped());
    fromB->Stop();
    // Four routines and four causes: a Stop after the end brings no second notification.
    EXPECT_EQ(journal.causes.size(), 4u);
}

TEST_F(SchedulerTest, StopAfterTheEndIsIgnored) {
    auto info = Coroutines::Start(Stepper(journal, "s", 1));
    Frames(1);
    ASSERT_TRUE(info->ended());
    info->Stop();
    // This routine ended by itself, so the late Stop isn't even recorded. In the test above,
    // stopped() stayed true because that Stop came before the end.
    EXPECT_FALSE(info->stopped());
}

TEST_F(SchedulerTest, TimeOutFiresAtTheFirstStepAfterTheDeadline) {
    struct Case {
        double timeOut;
        int endFrame;
        std::size_t steps;
        ENotifyCause cause;
    };
    // Frames of 0.1 s; a step each frame; the routine would run 5 steps.
    const Case cases[] = {
        {0.25, 3, 3, ENotifyCause::TimeOut},
        {0.05, 1, 1, ENotifyCause::TimeOut},
        {0.0, 5, 5, ENotifyCause::Ok},
        {10.0, 5, 5, ENotifyCause::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeOut);
        journal.marks.clear();
        journal.causes.clear();
        int endFrame = -1;
        // The frame count runs on from case to case, so the end is measured from here.
        const int base = journal.frame();
        auto info = Coroutines::Start(Stepper(journal, "s", 5),
                                      [&](CoroutineInfo&, ENotifyCause cause) {
                                          journal.causes.push_back(cause);
                                          endFrame = journal.frame() - base;
                                      },
                                      c.timeOut);
        // Six frames outlast the longest case, which ends in frame 5, so no routine reaches into
        // the next one.
        Frames(6);
        EXPECT_EQ(endFrame, c.endFrame);
        EXPECT_EQ(journal.marks.size(), c.steps);
        EXPECT_EQ(journal.causes, (Causes{c.cause}));
    }
}

TEST_F(SchedulerTest, StopAndTimeOutDuringALongWaitTakeEffectWhenTheWaitIsOver) {
    auto longWait = [&](const char* name) -> Routine {
        co_yield engine::WaitSeconds{1.0f};
        journal.Mark(name);
    };
    auto timed = Coroutines::Start(longWait("timed"), journal.Recorder(), 0.25);
    auto stopped = Coroutines::Start(longWait("stopped"), journal.Recorder());
    Frames(1);
    stopped->Stop();
    // Nine frames make 0.9 s. The 0.25 s time-out has long passed, but the routine isn't stepped
    // during its wait and so nothing notices.
    Frames(8);
    EXPECT_TRUE(journal.causes.empty());
    Frames(1);  // time 1.0: both waits are over
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::TimeOut, ENotifyCause::Break}));
    // Both end before their bodies resume, so neither writes its mark.
    EXPECT_TRUE(journal.marks.empty());
}

TEST_F(SchedulerTest, ErrorInANestedStepEndsTheRoutineAndReleasesTheOuterOnes) {
    bool outerReleased = false;
    auto info = Coroutines::Start(OuterOfFailing(journal, &outerReleased), journal.Recorder());
    auto bystander = Coroutines::Start(Stepper(journal, "by", 5));
    // The outer routine yields in frame 0, the nested one marks in frame 1 and throws in frame 2.
    Frames(3);
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Error}));
    EXPECT_EQ(info->errorMessage(), "disk full");
    // The outer routine is never resumed; its frame is destroyed along with the failed one.
    EXPECT_TRUE(outerReleased);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Coroutine step failed: disk full"));
    EXPECT_FALSE(Coroutines::Exist(info));
    EXPECT_TRUE(bystander->IsRunning());
    for (const auto& mark : journal.marks) EXPECT_NE(mark.rfind("outer-after", 0), 0u) << mark;
}

TEST_F(SchedulerTest, ErrorInANotificationIsLoggedAndTheRoutineStillLeaves) {
    // The one-step routine ends in frame 1, and its handler throws from inside the scheduler's
    // pass. The exception must stay there, or the frame and the other routine would suffer.
    auto info = Coroutines::Start(Stepper(journal, "s", 1),
                                  [](CoroutineInfo&, ENotifyCause) { throw std::runtime_error("handler broke"); });
    auto other = Coroutines::Start(Stepper(journal, "o", 3));
    EXPECT_NO_THROW(Frames(1));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Coroutine notify failed: handler broke"));
    EXPECT_TRUE(info->ended());
    EXPECT_FALSE(Coroutines::Exist(info));
    EXPECT_EQ(Coroutines::coroutineCount(), 1);
    EXPECT_TRUE(other->IsRunning());
}

TEST_F(SchedulerTest, DerivedTimesFollowEngineTimeAndReadZeroOnceEnded) {
    auto body = []() -> Routine {
        co_yield engine::WaitSeconds{0.5f};
        co_yield engine::WaitSeconds{0.5f};
    };
    Frames(2);  // start at time 0.2
    auto info = Coroutines::Start(body(), 0.0);
    EXPECT_DOUBLE_EQ(info->startTime(), engine->time().time());
    Frames(3);
    EXPECT_NEAR(info->elapsedTime(), 0.3, 1e-9);
    // No step has run since the start, so time since the last step equals time since the start.
    EXPECT_NEAR(info->PendingTime(), 0.3, 1e-9);
    EXPECT_TRUE(info->IsRunning());
    Frames(2);  // stepped at 0.7
    // The first wait, begun at 0.2, is over at 0.7. That step brings the pending time back to 0
    // while the elapsed time goes on.
    EXPECT_NEAR(info->elapsedTime(), 0.5, 1e-9);
    EXPECT_NEAR(info->PendingTime(), 0.0, 1e-9);
    // Now at 1.2 s, when the second wait is over and the routine has returned.
    Frames(5);
    ASSERT_TRUE(info->ended());
    EXPECT_EQ(info->elapsedTime(), 0.0);
    EXPECT_EQ(info->PendingTime(), 0.0);
    EXPECT_FALSE(info->IsRunning());
}

TEST_F(SchedulerTest, CallerRoutineWaitsOnTheCoroutineUntilItEnds) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    auto info = Coroutines::Start(Stepper(journal, "s", 3));
    auto waiter = [&]() -> Routine {
        co_yield info->coroutine().Operation();
        journal.Mark("waited");
    };
    host->StartRoutine(waiter());
    Frames(4);
    // The stepper returns in frame 3, and the waiter goes on in that same frame.
    EXPECT_EQ(journal.marks, (Marks{"s0@0", "s1@1", "s2@2", "waited@3"}));
}

TEST_F(SchedulerTest, StarterRunsPackRoutinesHereAndTheirErrorsReachTheLauncher) {
    auto outcome = std::make_shared<orv::packs::RoutineOutcome>();
    auto entry = [&]() -> Routine {
        journal.Mark("entry");
        co_yield engine::NextFrame{};
        throw std::runtime_error("bad entry");
    };
    auto unpack = [&]() -> Routine {
        // Launch starts the entry through the given starter and waits for it. An error of the
        // entry is kept in outcome and not thrown into this routine.
        co_yield orv::packs::Launch(entry(), Coroutines::Starter(), outcome);
        journal.Mark("after");
    };
    auto info = Coroutines::Start(unpack(), journal.Recorder());
    EXPECT_EQ(Coroutines::coroutineCount(), 2);  // the entry runs as a routine of its own
    Frames(5);
    EXPECT_TRUE(outcome->ended);
    EXPECT_THROW(outcome->ThrowIfFailed(), std::runtime_error);
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Ok}));  // the launcher, not the failed entry
    // The entry throws in frame 1, and the launcher resumes in frame 2.
    EXPECT_EQ(journal.marks, (Marks{"entry@0", "after@2"}));
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
}

TEST_F(SchedulerTest, ResetDropsTheSchedulerAndItsRoutinesSilently) {
    auto info = Coroutines::Start(Stepper(journal, "s", 10), journal.Recorder());
    // Set so that the reset has a budget to drop; the new instance below must read a gap of 0.
    Coroutines::SetCostTimeLimit(30, 0.01f);
    Coroutines::ResetForTests();
    Frames(2);
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
    EXPECT_FALSE(Coroutines::Exist(info));
    EXPECT_TRUE(journal.causes.empty());
    EXPECT_EQ(journal.marks, (Marks{"s0@0"}));
    EXPECT_EQ(Coroutines::instance()->fpsGap(), 0.0f);
}

namespace {
// Marks every step; every third step waits for nothing instead of a frame,
// and the routine ends after `steps`.
Routine MixedWaits(Journal& j, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        j.Mark(name + std::to_string(i));
        // Waiting for nothing still costs a frame: in the test below a2 is marked in frame 2 and
        // a3 in frame 3.
        if (i % 3 == 2) co_yield std::monostate{};
        else co_yield engine::NextFrame{};
    }
}
}  // namespace

// One-frame steps take the scheduler's short path: the order of steps within
// a frame must stay the start order, while stops, time-outs, nesting and
// endings in between take the long one.
TEST_F(SchedulerTest, RoutinesStepInStartOrderEveryFrameWhateverTheirWaits) {
    auto a = Coroutines::Start(MixedWaits(journal, "a", 4), journal.Recorder());
    auto b = Coroutines::Start(Outer(journal), journal.Recorder());
    auto c = Coroutines::Start(Stepper(journal, "c", 6), journal.Recorder());
    // The deadline of 0.025 s falls between frame 0 and frame 1, so d gets its first step and no
    // other.
    auto d = Coroutines::Start(Stepper(journal, "d", 6), journal.Recorder(), 0.025);
    Frames(1);
    c->Stop();
    Frames(5);
    const Marks expected = {
        "a0@0", "outer-before@0", "c0@0", "d0@0",  // first steps inside Start
        "a1@1", "inner0@1", "c1@1",                // d's time-out has passed at frame 1
        "a2@2", "inner1@2",                        // c stops at its next step
        "a3@3", "outer-after@3",
    };
    EXPECT_EQ(journal.marks, expected);
    // In order of ending: d in frame 1, c in frame 2, the nested pair in frame 3, and a in frame
    // 4, where its fourth wait is over and the loop ends.
    EXPECT_EQ(journal.causes,
              (Causes{ENotifyCause::TimeOut, ENotifyCause::Break, ENotifyCause::Ok, ENotifyCause::Ok}));
    EXPECT_DOUBLE_EQ(a->lastExecuteTime(), 0.4);  // the step that ended it ran in frame 4
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
}

namespace {
// Steps forever, calling `during` at each step after the first.
Routine Looping(Journal& j, std::string name, std::function<void()> during) {
    j.Mark(name);
    for (;;) {
        co_yield engine::NextFrame{};
        j.Mark(name);
        // Not called in the first step, which runs inside Start. There the test's a, b and c may
        // still be null, and its callback reads through them.
        if (during) during();
    }
}
}  // namespace

// Plain one-frame routines are resumed by the engine runner itself: what the
// scheduler would have recorded at each step must read the same, and stops,
// the budget and a step from outside the frame must bring a routine back to
// the checked pass.
TEST_F(SchedulerTest, RoutinesSteppedByTheRunnerReadAsIfTheSchedulerSteppedThem) {
    // Declared before any Start so that b's callback can capture them by reference and see c,
    // which is assigned later.
    std::shared_ptr<CoroutineInfo> a, b, c;
    std::vector<double> seen;  // read inside b's steps: a's, b's, c's last step time
    const int stopFrame = 3;
    a = Coroutines::Start(Looping(journal, "a", nullptr), journal.Recorder());
    b = Coroutines::Start(Looping(journal, "b", [&] {
                              seen = {a->lastExecuteTime(), b->lastExecuteTime(), c->lastExecuteTime()};
                              if (journal.frame() == stopFrame) c->Stop();
                          }),
                          journal.Recorder());
    c = Coroutines::Start(Looping(journal, "c", nullptr), journal.Recorder());
    Frames(2);  // frames of 0.1 s: the pass of frame 2 runs at time 0.2
    // b reads these in the middle of the pass of frame 2: a and b have been stepped at 0.2, while
    // c still shows 0.1.
    EXPECT_EQ(seen, (std::vector<double>{0.2, 0.2, 0.1}));  // c is stepped after b
    EXPECT_DOUBLE_EQ(c->lastExecuteTime(), 0.2);
    EXPECT_NEAR(a->PendingTime(), 0.0, 1e-9);
    Frames(1);  // b stops c before c's step: c ends with Break in this frame
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Break}));
    EXPECT_TRUE(c->ended());
    journal.marks.clear();
    Frames(1);
    EXPECT_EQ(journal.marks, (Marks{"a@4", "b@4"}));

    // With a budget the routines go through the checked pass; times still read right.
    Coroutines::SetCostTimeLimit(30.0f, 1.0f);
    Frames(1);
    EXPECT_DOUBLE_EQ(a->lastExecuteTime(), 0.5);
    EXPECT_EQ(seen, (std::vector<double>{0.5, 0.5, 0.2}));  // c's last step stays the one of frame 2
    // Zeros take the budget away again, and two more frames bring the time to 0.7.
    Coroutines::SetCostTimeLimit(0.0f, 0.0f);
    Frames(2);
    EXPECT_DOUBLE_EQ(a->lastExecuteTime(), 0.7);

    // A step from outside the pass ends the routine and frees its frame: the
    // runner must not resume that frame again.
    auto once = Coroutines::Start(Stepper(journal, "once", 2), journal.Recorder());
    Frames(1);  // now stepped by the runner
    journal.causes.clear();
    // The body's two marks are done, so this step returns from it. Break here says that the
    // routine doesn't go on; the cause notified is still Ok.
    EXPECT_EQ(once->MoveNext(engine->time().time()).executeState, orv::EExecuteState::Break);
    Frames(1);
    // Exactly one cause: the frame run after the manual step neither resumes the routine nor
    // notifies again.
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Ok}));
    EXPECT_TRUE(once->ended());
    // The two endless routines, a and b, are what remains.
    EXPECT_EQ(Coroutines::coroutineCount(), 2);
}
