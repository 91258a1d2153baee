#include <gtest/gtest.h>

#include <vector>

#include "scheduler/SchedulerFixture.h"

using engine::Routine;
using orv::Coroutines;
using testing_support::SchedulerTest;

namespace {

// Each step costs `cost` seconds of real time (advances the manual clock).
Routine Costly(engine::ManualClock& clock, double cost) {
    for (;;) {
        clock.Advance(cost);
        co_yield engine::NextFrame{};
    }
}

// Records the frames in which it takes a step.
Routine Recorded(const engine::Time& time, std::vector<int>& frames) {
    for (;;) {
        frames.push_back(static_cast<int>(time.frameCount()));
        co_yield engine::NextFrame{};
    }
}

class BudgetTest : public SchedulerTest {
protected:
    // A costly routine first, then the recorded one; frames of `step`
    // seconds (1/30 s is the budget's frame gap). Returns the frames (counted
    // from the start) in which the recorded routine stepped.
    std::vector<int> Run(double step, int frames) {
        Coroutines::Start(Costly(*clock, 0.02));
        recorded.clear();
        Coroutines::Start(Recorded(engine->time(), recorded));
        const int base = static_cast<int>(engine->time().frameCount());
        Frames(frames, step);
        std::vector<int> stepped(recorded.begin() + 1, recorded.end());  // the first step runs inside Start
        for (int& f : stepped) f -= base;
        return stepped;
    }

    std::vector<int> recorded;  // outlives the routines, which end with the fixture
};

using Steps = std::vector<int>;

}  // namespace

TEST_F(BudgetTest, OffByDefaultAndWhenTurnedOffNoStepIsDeferred) {
    int draws = 0;
    auto draw = [&] { return ++draws, 3; };
    Coroutines::SetDelayRandom(draw);
    EXPECT_EQ(Run(0.1, 5), (Steps{1, 2, 3, 4, 5}));

    Coroutines::ResetForTests();
    Coroutines::SetDelayRandom(draw);
    Coroutines::SetCostTimeLimit(30, 0.01f);
    Coroutines::SetCostTimeLimit(0, 0.01f);
    EXPECT_EQ(Coroutines::instance()->fpsGap(), 0.0f);
    Coroutines::SetCostTimeLimit(30, 0.01f);
    Coroutines::SetCostTimeLimit(30, 0.0f);
    EXPECT_EQ(Coroutines::instance()->fpsGap(), 0.0f);
    EXPECT_EQ(Coroutines::instance()->maxCost(), 0.0f);
    EXPECT_EQ(Run(0.1, 5), (Steps{1, 2, 3, 4, 5}));
    EXPECT_EQ(draws, 0);
}

TEST_F(BudgetTest, FastFramesAreNotLimited) {
    Coroutines::SetCostTimeLimit(30, 0.01f);
    Coroutines::SetDelayRandom([] { return 3; });
    EXPECT_EQ(Run(0.02, 4), (Steps{1, 2, 3, 4}));
}

TEST_F(BudgetTest, SlowFramesDeferStepsAtMostThreeFramesInARow) {
    struct Case {
        int draw;
        Steps steps;
    };
    // delay 0 always defers; at delay 1 and 2 a draw above the delay defers
    // once more; at delay 3 the step runs and the count starts over.
    const Case cases[] = {
        {0, {2, 3, 4, 5, 6, 7, 8}},
        {1, {2, 3, 4, 5, 6, 7, 8}},
        {2, {3, 4, 5, 6, 7, 8}},
        {3, {4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Coroutines::ResetForTests();
        Coroutines::SetCostTimeLimit(30, 0.01f);
        Coroutines::SetDelayRandom([&] { return c.draw; });
        EXPECT_EQ(Run(0.1, 8), c.steps);
    }
}

TEST_F(BudgetTest, OnlyRoutinesAfterTheSpentBudgetAreDeferred) {
    Coroutines::SetCostTimeLimit(30, 0.05f);
    Coroutines::SetDelayRandom([] { return 3; });
    // 0.02 s per costly step: two of them fit in the budget, the third spends it.
    for (int i = 0; i < 3; ++i) Coroutines::Start(Costly(*clock, 0.02));
    std::vector<int> stepped;
    Coroutines::Start(Recorded(engine->time(), stepped));
    Frames(4, 0.1);
    EXPECT_EQ(stepped, (Steps{0, 4}));
}
