// The native core of the framework manager registered as "NetworkManager".
// It owns the one SocketClient, collects socket events from any thread in a
// locked queue (AddEvent) and hands them to the scripts once per frame, on
// the main thread, through the "Network.OnSocket" handle.
//
// The script host is reached through ScriptSeams, so this core knows no Lua:
// the framework's manager fills them with calls by name ("Network.Start",
// "Network.Unload") and the fetched handle of "Network.OnSocket". A handler
// reports a Lua error by throwing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/SocketClient.h"

namespace orv {

class NetworkManager {
public:
    using OnSocketHandler = std::function<void(int key, const std::vector<std::uint8_t>& data)>;

    struct ScriptSeams {
        std::function<void()> callStart;   // Network.Start(); empty: no script host
        std::function<void()> callUnload;  // Network.Unload(); empty: no script host
        // The handle of "Network.OnSocket", or an empty one while the script
        // host or the function is missing (then the events stay queued).
        std::function<OnSocketHandler()> fetchOnSocket;
    };

    // Creates the socket client (and its receive buffer). `reachable` stands
    // for the engine's internet reachability; empty means always reachable.
    explicit NetworkManager(ScriptSeams seams, SocketClient::Reachability reachable = {},
                            SocketSettings settings = {});
    ~NetworkManager();  // closes the socket; logs "~NetworkManager was destroy"
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    void Start();   // calls Network.Start
    void Unload();  // calls Network.Unload and closes the socket

    void Connect(const std::string& address, int port) { client_->ConnectServer(address, port); }
    void Send(const std::vector<std::uint8_t>& buffer) { client_->WriteMessage(buffer); }
    void Send(const std::string& buffer) { client_->WriteMessage(buffer); }
    void Disconnect() { client_->Close(); }  // raises no event

    // The per-frame step: reads the socket while connected, checks
    // reachability, then hands every pending event to "Network.OnSocket".
    void Update();

    // The first IPv4 address of this device's host entry, "0.0.0.0" if none.
    static std::string ipAddress();
    // Thread-safe; appends (code, data) to the pending queue.
    static void AddEvent(int code, std::vector<std::uint8_t> data = {});
    // Empties both event queues (for test fixtures; the queues are shared by
    // the whole process, as AddEvent is static).
    static void ResetEvents();
    // Events not yet handed over (pending plus those left from a failed frame).
    static std::size_t QueuedEventCount();

    SocketClient& client() { return *client_; }

private:
    ScriptSeams seams_;
    SocketClient::Reachability reachable_;
    OnSocketHandler onSocket_;
    std::unique_ptr<SocketClient> client_;
};

}  // namespace orv
