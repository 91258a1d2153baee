// Platform answers as main-thread messages: never inside the posting call,
// after the asked number of frames, in posting order, a failing one logged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "common/TempDir.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "services/ServiceMessages.h"

namespace {

// Builds an engine with a manual clock and no log file, so that time moves only with the frames
// the test runs. The directory is declared before the engine in each test and so outlives it.
std::unique_ptr<engine::Engine> MakeEngine(const testing_support::TempDir& dir) {
    engine::Settings s;
    s.Set("paths.persistentData", (dir / "p").string());
    s.Set("log.file", false);
    return std::make_unique<engine::Engine>(std::move(s), std::make_unique<engine::ManualClock>());
}

TEST(ServiceMessagesTest, DeliveredInLaterFramesInOrder) {
    testing_support::TempDir dir;
    engine::LogCapture log;
    orv::ServiceMessages::Reset();
    auto e = MakeEngine(dir);
    std::string seen;
    // Posted first but due in two frames, so "b" comes last. The other three are due in the next
    // frame; a delay of 0 is treated like 1 and is not run at once. The exception thrown between
    // "a" and "c" is logged and does not stop "c".
    orv::ServiceMessages::Post([&] { seen += "b"; }, 2);
    orv::ServiceMessages::Post([&] { seen += "a"; });
    orv::ServiceMessages::Post([] { throw std::runtime_error("answer broke"); });
    orv::ServiceMessages::Post([&] { seen += "c"; }, 0);
    EXPECT_EQ(seen, "");
    e->RunFrames(1, 0.1);
    EXPECT_EQ(seen, "ac");
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "answer broke"));
    e->RunFrames(1, 0.1);
    EXPECT_EQ(seen, "acb");
    EXPECT_EQ(orv::ServiceMessages::pendingCount(), 0);

    // Posted from another thread once the pump runs; delivered on this one.
    const auto mainThread = std::this_thread::get_id();
    bool onMain = false;
    // Joining the thread makes sure the message has been posted before the frame runs.
    std::thread([&] { orv::ServiceMessages::Post([&] { onMain = std::this_thread::get_id() == mainThread; }); }).join();
    e->RunFrames(1, 0.1);
    EXPECT_TRUE(onMain);
}

TEST(ServiceMessagesTest, EachNewEngineGetsItsOwnPump) {
    testing_support::TempDir dir;
    orv::ServiceMessages::Reset();
    for (int round = 0; round < 3; ++round) {
        // The engine of the previous round is gone by now and no Reset follows it, so posting has
        // to attach to the new engine by itself. The second frame shows that the message is not
        // run twice.
        auto e = MakeEngine(dir);
        int runs = 0;
        orv::ServiceMessages::Post([&] { ++runs; });
        e->RunFrames(2, 0.1);
        EXPECT_EQ(runs, 1) << round;
    }
}

}  // namespace
