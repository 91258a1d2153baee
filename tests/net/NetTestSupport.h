// Shared pieces of the network tests: a capture of the network log, and a
// network manager wired to a recording "Network.OnSocket" on loopback.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/GameServerPeer.h"
#include "net/NetLog.h"
#include "net/NetworkManager.h"

namespace net_tests {

using Bytes = std::vector<std::uint8_t>;

// Collects log lines for as long as it lives by installing itself as the sink of the whole
// process. The sink holds `this`, so the object must stay in place. A second capture would take
// over the sink, and whichever is destroyed first removes it for both.
class LogCapture {
public:
    LogCapture() {
        orv::NetLog::SetSink([this](orv::NetLogLevel level, const std::string& text) {
            // Lines can come from another thread while the test thread reads them, so both sides
            // take the lock.
            std::lock_guard lock(mutex_);
            lines_.push_back({level, text});
        });
    }
    ~LogCapture() { orv::NetLog::SetSink({}); }

    // Error lines that start with `prefix`.
    std::vector<std::string> Errors(const std::string& prefix = "") {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const auto& [level, text] : lines_) {
            // rfind with position 0 can match only at the start of the text. The empty default
            // prefix matches every error line.
            if (level == orv::NetLogLevel::Error && text.rfind(prefix, 0) == 0) found.push_back(text);
        }
        return found;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<orv::NetLogLevel, std::string>> lines_;
};

// One call of the script handler, with the thread it ran on so that a test can check where the
// hand-over happened.
struct Delivered {
    int code;
    Bytes data;
    std::thread::id thread;
};

class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        orv::NetworkManager::ResetEvents();
        MakeManager({});
    }
    void TearDown() override {
        // The manager goes first, so that events queued up to its end are cleared too. The queue
        // is static and would otherwise carry them into the next test.
        manager.reset();
        orv::NetworkManager::ResetEvents();
    }

    void MakeManager(orv::SocketSettings settings) {
        // Destroys the old manager before the new one is built. Plain assignment would build first
        // and leave two alive for a moment, sharing one event queue.
        manager.reset();
        orv::NetworkManager::ScriptSeams seams;
        seams.fetchOnSocket = [this]() -> orv::NetworkManager::OnSocketHandler {
            return [this](int code, const Bytes& data) {
                // Recorded before the hook runs, so an event whose hook throws still counts as
                // delivered.
                delivered.push_back({code, data, std::this_thread::get_id()});
                if (onEvent) onEvent(code, data);
            };
        };
        manager = std::make_unique<orv::NetworkManager>(
            std::move(seams), [this] { return reachable.load(); }, settings);
    }

    // Runs frames until `done` holds (false after five seconds).
    bool PumpUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            manager->Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void PumpFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            manager->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<Delivered> Of(int code) const {
        std::vector<Delivered> found;
        for (const auto& event : delivered) {
            if (event.code == code) found.push_back(event);
        }
        return found;
    }

    void ConnectToPeer() {
        // On a reconnect the peer may not have accepted the new connection
        // yet while it still holds the old one: wait for the new one.
        const std::size_t connectionsBefore = peer.ConnectionCount();
        manager->Connect("127.0.0.1", peer.port());
        // `delivered` is not cleared here, so on a reconnect an earlier Connect event satisfies
        // this wait at once and the connection count decides. A failing ASSERT leaves only this
        // function, not the calling test.
        ASSERT_TRUE(PumpUntil([this] { return !Of(orv::Protocal::Connect).empty(); }));
        ASSERT_TRUE(PumpUntil([&] { return peer.ConnectionCount() > connectionsBefore; }));
        ASSERT_TRUE(peer.WaitForClient());
        ASSERT_TRUE(manager->client().connected());
    }

    // Members are destroyed in reverse order. The manager is declared last so that it goes before
    // the peer, the log and the state its callbacks use.
    LogCapture log;
    testing_support::GameServerPeer peer{orv::build::kFrameMask};
    std::atomic<bool> reachable{true};
    std::vector<Delivered> delivered;
    std::function<void(int, const Bytes&)> onEvent;
    std::unique_ptr<orv::NetworkManager> manager;
};

}  // namespace net_tests
