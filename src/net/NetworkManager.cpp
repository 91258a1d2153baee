/*
 * Queues socket events from any thread and hands them to the script handler on the thread that
 * calls Update. The socket client's sink is AddEvent, which appends to `pending` under the lock;
 * Update moves that batch to `handing` and calls the handler from there. The queues belong to the
 * process, not to one manager, so events can outlive the manager that raised them.
 */
#include "net/NetworkManager.h"

#include <deque>
#include <mutex>
#include <utility>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include "net/NetLog.h"

namespace orv {
namespace {

using Event = std::pair<int, std::vector<std::uint8_t>>;

struct EventQueues {
    std::mutex lock;            // guards `pending` only
    std::deque<Event> pending;  // filled by AddEvent from any thread
    std::deque<Event> handing;  // main thread: events being handed to Lua
};

EventQueues& Queues() {
    static EventQueues queues;
    return queues;
}

}  // namespace

NetworkManager::NetworkManager(ScriptSeams seams, SocketClient::Reachability reachable,
                               SocketSettings settings)
    : seams_(std::move(seams)), reachable_(std::move(reachable)) {
    client_ = std::make_unique<SocketClient>(
        [](int code, std::vector<std::uint8_t> data) { AddEvent(code, std::move(data)); }, reachable_,
        settings);
    // Creates the frame reassembler; until then OnRead returns without reading.
    client_->OnRegister();
}

NetworkManager::~NetworkManager() {
    client_->OnRemove();
    NetLog::Info("~NetworkManager was destroy");
}

void NetworkManager::Start() {
    if (seams_.callStart) seams_.callStart();
}

void NetworkManager::Unload() {
    // The socket closes even when the script's unload fails.
    try {
        if (seams_.callUnload) seams_.callUnload();
    } catch (const std::exception& error) {
        NetLog::Error(std::string("Network.Unload failed: ") + error.what());
    } catch (...) {
        NetLog::Error("Network.Unload failed with an unknown error");
    }
    client_->Close();
}

void NetworkManager::AddEvent(int code, std::vector<std::uint8_t> data) {
    auto& queues = Queues();
    std::lock_guard guard(queues.lock);
    queues.pending.emplace_back(code, std::move(data));
}

// Update uses `handing` outside the lock, so this belongs on the same thread as Update.
void NetworkManager::ResetEvents() {
    auto& queues = Queues();
    std::lock_guard guard(queues.lock);
    queues.pending.clear();
    queues.handing.clear();
}

std::size_t NetworkManager::QueuedEventCount() {
    auto& queues = Queues();
    std::lock_guard guard(queues.lock);
    return queues.pending.size() + queues.handing.size();
}

void NetworkManager::Update() {
    if (client_->connected()) {
        // Reading comes first, so messages completed by this read are queued ahead of the Internet
        // event.
        client_->OnRead();
        if (reachable_ && !reachable_()) {
            client_->Close();
            AddEvent(Protocal::Internet);
        }
    }

    // Asked again each frame until a handler comes back, which is then kept for the manager's
    // lifetime.
    if (!onSocket_ && seams_.fetchOnSocket) onSocket_ = seams_.fetchOnSocket();
    if (!onSocket_) return;

    auto& queues = Queues();
    {
        std::lock_guard guard(queues.lock);
        // Only the move needs the lock. The handler runs without it and may raise events itself;
        // those go to `pending` and wait for the next Update.
        for (auto& event : queues.pending) queues.handing.push_back(std::move(event));
        queues.pending.clear();
    }
    // Events left in `handing` after an error go first next frame.
    while (!queues.handing.empty()) {
        // Removed before the call, so an event whose handler throws is not repeated. With A, B, C
        // queued and B throwing, A and B are gone and C comes first next frame.
        Event event = std::move(queues.handing.front());
        queues.handing.pop_front();
        try {
            onSocket_(event.first, event.second);
        } catch (const std::exception& error) {
            NetLog::Error(error.what());
            return;
        } catch (...) {
            NetLog::Error("Network.OnSocket failed with an unknown error");
            return;
        }
    }
}

std::string NetworkManager::ipAddress() {
    char name[256] = {};
    // The size is one byte short of the zeroed array, so a truncated name still ends in a zero.
    if (::gethostname(name, sizeof name - 1) != 0) return "0.0.0.0";
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return "0.0.0.0";
    std::string text = "0.0.0.0";
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET) continue;
        char buffer[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, buffer, sizeof buffer)) text = buffer;
        break;
    }
    ::freeaddrinfo(found);
    return text;
}

}  // namespace orv
