/*
 * Checks how a failure inside a launched routine reaches the routine waiting for it. Launch
 * returns a routine for the caller to yield, and a shared RoutineOutcome records how the launched
 * one ended. The result must be the same with an empty starter as with the loop's own.
 */
#include "packs/RoutineLaunch.h"

#include <gtest/gtest.h>

#include <stdexcept>

using orv::packs::Launch;
using orv::packs::ManualRoutineLoop;
using orv::packs::RoutineOutcome;

namespace {
// Throws only after its n frames, so the failure arises well after the launch.
engine::Routine Frames(int n, bool fail) {
    for (int i = 0; i < n; ++i) co_yield engine::NextFrame{};
    if (fail) throw std::runtime_error("entry failed");
}

// outcome and starter are taken by value and so live in the coroutine across the yield. after is a
// reference, so its variable must outlive the run.
engine::Routine Caller(std::shared_ptr<RoutineOutcome> outcome, orv::packs::RoutineStarter starter, bool fail,
                       bool& after) {
    co_yield Launch(Frames(3, fail), starter, outcome);
    outcome->ThrowIfFailed();
    after = true;
}
}  // namespace

TEST(RoutineLaunch, CallerSeesTheLaunchedRoutinesErrorEitherWay) {
    for (bool useStarter : {false, true}) {
        for (bool fail : {false, true}) {
            ManualRoutineLoop loop;
            auto outcome = std::make_shared<RoutineOutcome>();
            bool after = false;
            loop.Start(
                Caller(outcome, useStarter ? loop.Starter() : orv::packs::RoutineStarter{}, fail, after));
            loop.RunUntilIdle(100);
            EXPECT_TRUE(outcome->ended);
            EXPECT_EQ(after, !fail);
            EXPECT_EQ(loop.Errors(),
                      fail ? std::vector<std::string>{"entry failed"} : std::vector<std::string>{});
        }
    }
}

TEST(RoutineLaunch, ARoutineDroppedByItsSchedulerCountsAsFailed) {
    auto outcome = std::make_shared<RoutineOutcome>();
    engine::Routine dropped;
    // The starter only stores the routine, which leaves the test to act as scheduler. It is called
    // within Launch, so dropped is already set before waiter has made a step.
    engine::Routine waiter = Launch(
        Frames(5, false), [&](engine::Routine r) { dropped = std::move(r); }, outcome);
    ASSERT_TRUE(dropped.Step());
    dropped.Reset();  // a scheduler stopping the routine destroys it
    EXPECT_TRUE(outcome->ended);
    EXPECT_THROW(outcome->ThrowIfFailed(), std::runtime_error);
    // The waiter must end as well, not wait on for a routine that no longer exists.
    EXPECT_FALSE(waiter.Step());
}

TEST(RoutineLaunch, AStopTokenEndsTheLaunchedRoutineAndItsWaiterAsFailed) {
    for (bool useStarter : {false, true}) {
        SCOPED_TRACE(useStarter);
        ManualRoutineLoop loop;
        auto outcome = std::make_shared<RoutineOutcome>();
        auto stop = std::make_shared<orv::packs::StopToken>();
        bool after = false;
        // The closure needs a name that outlives the coroutine: captures are reached through the
        // closure object and are not copied into the coroutine's frame.
        auto caller = [&]() -> engine::Routine {
            co_yield Launch(Frames(50, false), useStarter ? loop.Starter() : orv::packs::RoutineStarter{}, outcome,
                            stop);
            outcome->ThrowIfFailed();
            after = true;
        };
        loop.Start(caller());
        for (int i = 0; i < 3; ++i) loop.RunFrame();
        stop->stopped = true;
        // Only 3 frames have run of the 50 wanted, so an end within 3 more must come from the
        // token.
        EXPECT_LE(loop.RunUntilIdle(100), 3);
        EXPECT_FALSE(after);
        EXPECT_EQ(loop.Errors(), std::vector<std::string>{"routine was stopped before its end"});
    }
}
