/*
 * Exercises routines that park on a CoroutineEvent by yielding it, and what brings them back. A
 * parked routine stays in the scheduler's list but has no engine routine, so passing frames don't
 * step it; Continue and its variants run its next step inside the call. The tests start Parker
 * routines, which reach their first park during Start, then continue, stop or clear and compare
 * the journal's marks and end causes. Stops and the end of a waited-on routine therefore show up
 * after a continue, not after a mere number of frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"
#include "scheduler/CoroutineEvent.h"
#include "scheduler/SchedulerFixture.h"

using engine::Routine;
using orv::CoroutineEvent;
using orv::Coroutines;
using orv::ENotifyCause;
using testing_support::Causes;
using testing_support::Journal;
using testing_support::Marks;
using testing_support::SchedulerTest;

namespace {

// An empty component that lets a test start a plain engine routine outside the scheduler.
class Host : public engine::Component {};

// Parks `times` times on the event, marking before each park and at the end.
Routine Parker(Journal& j, std::shared_ptr<CoroutineEvent> event, std::string name, int times = 1) {
    // The event is taken by value, so the routine's frame shares ownership of it while parked.
    // With times = 3 the marks are three "-parks", one "-resumed" and, a frame later, "-done".
    for (int i = 0; i < times; ++i) {
        j.Mark(name + "-parks");
        co_yield event;
    }
    j.Mark(name + "-resumed");
    co_yield engine::NextFrame{};
    j.Mark(name + "-done");
}

}  // namespace

TEST_F(SchedulerTest, ParkedRoutineStaysListedAndSilentUntilContinued) {
    auto event = std::make_shared<CoroutineEvent>();
    auto info = Coroutines::Start(Parker(journal, event, "p"), journal.Recorder());
    EXPECT_EQ(event->parkedCount(), 1u);
    EXPECT_TRUE(Coroutines::Exist(info));
    EXPECT_TRUE(info->coroutine().parked());
    EXPECT_FALSE(info->coroutine().engineRoutine().Valid());
    EXPECT_FALSE(info->coroutine().IsDone());
    // No engine routine is left for it, which is why the three frames below add no mark.
    EXPECT_EQ(engine->routines().Count(), 0u);

    Frames(3);
    EXPECT_EQ(journal.marks, (Marks{"p-parks@0"}));
    event->Continue();  // the first pass runs inside the call
    EXPECT_EQ(journal.marks, (Marks{"p-parks@0", "p-resumed@3"}));
    EXPECT_FALSE(info->coroutine().parked());
    EXPECT_TRUE(info->coroutine().engineRoutine().IsRunning());
    Frames(2);
    // It resumed in frame 3 and then yielded NextFrame, so its last step falls in frame 4.
    EXPECT_EQ(journal.marks, (Marks{"p-parks@0", "p-resumed@3", "p-done@4"}));
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Ok}));
    EXPECT_EQ(event->parkedCount(), 0u);
}

TEST_F(SchedulerTest, ContinueVariantsResumeInParkingOrder) {
    auto event = std::make_shared<CoroutineEvent>();
    for (const char* name : {"a", "b", "c", "d", "e"}) Coroutines::Start(Parker(journal, event, name));
    // Drops the "-parks" marks made during Start, leaving the resumes to be compared.
    journal.marks.clear();

    event->Continue();
    // One call takes a, this one takes b and c, and the request for ten below finds just d and e.
    event->Continue(2);
    EXPECT_EQ(journal.marks, (Marks{"a-resumed@0", "b-resumed@0", "c-resumed@0"}));
    event->Continue(10);  // more than are parked
    EXPECT_EQ(journal.marks.size(), 5u);
    EXPECT_EQ(journal.marks.back(), "e-resumed@0");
    event->Continue();  // nothing parked: no effect
    event->ContinueAll();
    EXPECT_EQ(journal.marks.size(), 5u);
}

TEST_F(SchedulerTest, RoutineParkingAgainWaitsForTheNextContinue) {
    auto event = std::make_shared<CoroutineEvent>();
    // x needs three continues to get through. Its first park was made inside Start and its mark is
    // cleared below.
    Coroutines::Start(Parker(journal, event, "x", 3));
    Coroutines::Start(Parker(journal, event, "y", 1));
    journal.marks.clear();
    event->ContinueAll();  // x parks again at once; y goes on
    EXPECT_EQ(journal.marks, (Marks{"x-parks@0", "y-resumed@0"}));
    EXPECT_EQ(event->parkedCount(), 1u);
    // Five are asked for, yet x moves on by a single park per call. If a call also took routines
    // that park while it runs, x would reach "-resumed" at once.
    event->Continue(5);
    event->Continue(5);
    EXPECT_EQ(journal.marks, (Marks{"x-parks@0", "y-resumed@0", "x-parks@0", "x-resumed@0"}));
}

TEST_F(SchedulerTest, StopWhileParkedEndsWithBreakWhenContinuedWithoutAnotherStep) {
    auto event = std::make_shared<CoroutineEvent>();
    int sender = 0;
    auto one = Coroutines::Start(Parker(journal, event, "one"), journal.Recorder());
    // The address of sender serves as a tag to stop by; its value is not used.
    auto two = Coroutines::Start(Parker(journal, event, "two"), journal.Recorder(), &sender);
    one->Stop();
    Coroutines::StopCoroutine(&sender);
    Frames(2);
    EXPECT_TRUE(journal.causes.empty());  // parked routines are not stepped
    EXPECT_EQ(Coroutines::coroutineCount(), 2);
    // Continuing gives the two routines the step at which the stop is noticed. They end there
    // without running their bodies, so no "-resumed" mark appears.
    event->ContinueAll();
    EXPECT_EQ(journal.causes, (Causes{ENotifyCause::Break, ENotifyCause::Break}));
    EXPECT_EQ(journal.marks, (Marks{"one-parks@0", "two-parks@0"}));
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
}

TEST_F(SchedulerTest, ClearForgetsParkedRoutinesWithoutNotifying) {
    auto event = std::make_shared<CoroutineEvent>();
    auto info = Coroutines::Start(Parker(journal, event, "p"), journal.Recorder());
    // The event lets go of the routine, so the Continue that follows finds nobody and the routine
    // stays at its park.
    event->Clear();
    event->Continue();
    Frames(2);
    EXPECT_TRUE(journal.causes.empty());
    EXPECT_EQ(journal.marks, (Marks{"p-parks@0"}));
    EXPECT_TRUE(Coroutines::Exist(info));  // still live, as nothing ended it
}

TEST_F(SchedulerTest, WaitersKeepWaitingWhileTheRoutineIsParked) {
    auto event = std::make_shared<CoroutineEvent>();
    auto info = Coroutines::Start(Parker(journal, event, "p"));
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    auto waiter = [&]() -> Routine {
        // The waiter runs on the host's own runner and waits for the scheduled routine to end.
        // Being parked must not count as an end.
        co_yield info->coroutine().Operation();
        journal.Mark("waited");
    };
    host->StartRoutine(waiter());
    Frames(3);
    EXPECT_EQ(journal.marks, (Marks{"p-parks@0"}));
    event->Continue();
    Frames(1);
    EXPECT_EQ(journal.marks, (Marks{"p-parks@0", "p-resumed@3", "p-done@4"}));
    Frames(2);
    ASSERT_TRUE(info->ended());
    // The size is asserted before index 3 is read. For the last mark just the "waited@" prefix is
    // compared, leaving the exact frame open.
    ASSERT_EQ(journal.marks.size(), 4u);
    EXPECT_EQ(journal.marks[3].rfind("waited@", 0), 0u);
}
