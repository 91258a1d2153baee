// The per-frame hand-over of socket events to "Network.OnSocket".
#include <arpa/inet.h>

#include <stdexcept>

#include "net/NetTestSupport.h"

namespace net_tests {
namespace {

using orv::NetworkManager;
using orv::Protocal;

std::vector<int> Codes(const std::vector<Delivered>& events) {
    std::vector<int> codes;
    for (const auto& event : events) codes.push_back(event.code);
    return codes;
}

TEST_F(NetworkFixture, WorkerThreadEventsAreHandedOverOnTheMainThreadNextFrame) {
    manager->Connect("127.0.0.1", peer.port());
    // The connect completes on the worker; its event waits for a frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls the queue without calling Update, which would hand the event over and hide that it had
    // been waiting.
    while (NetworkManager::QueuedEventCount() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(NetworkManager::QueuedEventCount(), 1u);
    // Queued but not delivered: the worker did not call the handler itself.
    EXPECT_TRUE(delivered.empty());

    manager->Update();
    ASSERT_EQ(Codes(delivered), std::vector<int>{Protocal::Connect});
    EXPECT_EQ(delivered[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(delivered[0].data.empty());
}

TEST_F(NetworkFixture, ThrowingHandlerLeavesLaterEventsForTheNextFrame) {
    onEvent = [](int code, const Bytes&) {
        if (code == 2) throw std::runtime_error("Logic/Network.lua:12: attempt to index a nil value");
    };
    for (int code : {1, 2, 3, 4}) NetworkManager::AddEvent(code);
    manager->Update();
    // Event 2 is listed because the fixture records it before the hook throws. Events 3 and 4 were
    // not attempted in this frame.
    EXPECT_EQ(Codes(delivered), (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Errors("Logic/Network.lua:12").size(), 1u);

    // Added while 3 and 4 still wait, so it has to arrive behind them. Event 2 is not tried again.
    NetworkManager::AddEvent(5, Bytes{0xEE});
    manager->Update();
    EXPECT_EQ(Codes(delivered), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(delivered.back().data, Bytes{0xEE});
    EXPECT_EQ(NetworkManager::QueuedEventCount(), 0u);
}

TEST_F(NetworkFixture, EventsWaitWhileTheScriptFunctionIsMissing) {
    bool available = false;
    std::vector<int> codes;
    NetworkManager::ScriptSeams seams;
    // Asked again on later updates, not just once at construction, so a handler that appears later
    // is picked up. An empty handler means the script function is not there yet.
    seams.fetchOnSocket = [&]() -> NetworkManager::OnSocketHandler {
        if (!available) return {};
        return [&](int code, const Bytes&) { codes.push_back(code); };
    };
    // The fixture's own manager shares the static queue but is not updated in this test, so it
    // cannot take the event away.
    NetworkManager waiting(std::move(seams));
    NetworkManager::AddEvent(Protocal::Internet);
    waiting.Update();
    waiting.Update();
    EXPECT_TRUE(codes.empty());
    // Two frames without a handler neither drop the event nor duplicate it.
    EXPECT_EQ(NetworkManager::QueuedEventCount(), 1u);

    available = true;
    waiting.Update();
    EXPECT_EQ(codes, std::vector<int>{Protocal::Internet});
}

TEST_F(NetworkFixture, EventsFromManyThreadsAreAllDelivered) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &finished] {
            // The thread number serves as the event code, and the payload is the running number
            // cut to one byte: i = 300 is sent as 300 - 256 = 44. The check below applies the same
            // cut.
            for (int i = 0; i < kEach; ++i) NetworkManager::AddEvent(t, Bytes{static_cast<std::uint8_t>(i)});
            ++finished;
        });
    }
    while (finished.load() < kThreads) manager->Update();  // hand-overs interleave with the producers
    for (auto& th : threads) th.join();
    // The last producer may finish just after an Update has run, so one more frame collects what
    // is still queued.
    manager->Update();
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(kThreads * kEach));
    // Each thread's events keep their order.
    std::vector<int> next(kThreads, 0);
    for (const auto& event : delivered) {
        // The code is used as an index, which works because no connection is opened and only codes
        // 0 to 3 are queued.
        EXPECT_EQ(event.data[0], static_cast<std::uint8_t>(next[event.code]++));
    }
}

TEST_F(NetworkFixture, StartAndUnloadCallTheScriptsAndUnloadCloses) {
    std::vector<std::string> calls;
    NetworkManager::ScriptSeams seams;
    seams.callStart = [&] { calls.push_back("Network.Start"); };
    seams.callUnload = [&] { calls.push_back("Network.Unload"); };
    // Still fills `delivered`, because ConnectToPeer waits for the Connect event to show up there.
    seams.fetchOnSocket = [this]() -> NetworkManager::OnSocketHandler {
        return [this](int code, const Bytes& data) { delivered.push_back({code, data, {}}); };
    };
    manager = std::make_unique<NetworkManager>(std::move(seams));
    manager->Start();
    ConnectToPeer();
    manager->Unload();
    EXPECT_EQ(calls, (std::vector<std::string>{"Network.Start", "Network.Unload"}));
    EXPECT_FALSE(manager->client().connected());
    EXPECT_TRUE(peer.WaitForClientGone());
}

TEST_F(NetworkFixture, DestroyingTheManagerClosesAndLogs) {
    std::vector<std::string> infos;
    // Takes the sink over from the fixture's capture, which hands out only error lines.
    orv::NetLog::SetSink([&](orv::NetLogLevel level, const std::string& text) {
        if (level == orv::NetLogLevel::Info) infos.push_back(text);
    });
    ConnectToPeer();
    manager.reset();
    EXPECT_TRUE(peer.WaitForClientGone());
    // The whole list is compared and the sink was in place before connecting, so neither
    // connecting nor closing may log an info line of its own.
    EXPECT_EQ(infos, std::vector<std::string>{"~NetworkManager was destroy"});
}

TEST(NetworkManagerAddress, IpAddressIsDottedIPv4) {
    const std::string text = NetworkManager::ipAddress();
    in_addr parsed{};
    // inet_pton returns 1 only for a complete dotted address; an empty text or a host name gives
    // 0.
    EXPECT_EQ(::inet_pton(AF_INET, text.c_str(), &parsed), 1) << text;
}

}  // namespace
}  // namespace net_tests
