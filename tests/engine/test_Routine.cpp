/*
 * Steps coroutines by hand, without a runner: each Step runs the body to its next yield, Yielded
 * holds what it asked for, and false means the body has ended.
 */
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The coroutine keeps only a reference to seen, so the vector must outlive the routine.
engine::Routine Counting(std::vector<int>& seen, int count) {
    for (int i = 0; i < count; ++i) {
        seen.push_back(i);
        co_yield engine::NextFrame{};
    }
}

engine::Routine Throwing() {
    co_yield engine::WaitSeconds{0.5f};
    throw std::runtime_error("boom");
}

engine::Routine Nesting(std::vector<int>& seen) {
    co_yield Counting(seen, 2);
    seen.push_back(99);
}

}  // namespace

TEST(Routine, DoesNothingUntilSteppedAndEndsAfterLastYield) {
    std::vector<int> seen;
    engine::Routine r = Counting(seen, 2);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(r.Step());
    EXPECT_TRUE(std::holds_alternative<engine::NextFrame>(r.Yielded()));
    EXPECT_TRUE(r.Step());
    // The third step leaves the loop and runs off the end, so two yields give two true results.
    EXPECT_FALSE(r.Step());
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_FALSE(r.Step());
}

TEST(Routine, ExceptionIsRethrownFromStepOnceAndEndsTheRoutine) {
    engine::Routine r = Throwing();
    ASSERT_TRUE(r.Step());
    EXPECT_FLOAT_EQ(std::get<engine::WaitSeconds>(r.Yielded()).seconds, 0.5f);
    EXPECT_THROW(r.Step(), std::runtime_error);
    EXPECT_TRUE(r.Done());
    EXPECT_FALSE(r.Step());
}

TEST(Routine, NestedRoutineIsHandedBackToTheRunner) {
    std::vector<int> seen;
    engine::Routine outer = Nesting(seen);
    ASSERT_TRUE(outer.Step());
    auto* inner = std::get_if<engine::Routine>(&outer.Yielded());
    ASSERT_NE(inner, nullptr);
    // Stepping the outer routine does not run the inner one; the caller takes it out and finishes
    // it first, which puts 99 after 0 and 1.
    engine::Routine child = std::move(*inner);
    while (child.Step()) {
    }
    EXPECT_FALSE(outer.Step());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 99}));
}

TEST(Routine, EmptyRoutineIsDone) {
    engine::Routine r;
    EXPECT_FALSE(r.Valid());
    EXPECT_TRUE(r.Done());
    EXPECT_FALSE(r.Step());
}
