// The socket side of the demo game server: listens on 127.0.0.1, speaks the
// masked framing with every client, hands frame bodies to the world and
// writes its answers back. One thread, poll(2), non-blocking sockets.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameserver/DemoWorld.h"
#include "net/FrameCodec.h"

namespace orv::gameserver {

struct ServerOptions {
    std::uint8_t mask = 0;
    std::uint16_t port = 0;  // 0: any free port
    std::chrono::seconds timeLimit{300};
    bool exitWhenIdle = true;      // stop once every client that came has gone
    bool badFrameAfterLogin = false;  // misbehave: a frame with an impossible length after the login answer
    std::size_t maxFrameLength = 1u << 20;
    int walkEveryMoves = 0;  // >0: the server's characters step after that many moves of the clients, not each second
};

class GameServer {
public:
    using LogSink = std::function<void(const std::string&)>;
    GameServer(ServerOptions options, LogSink log);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and listens; false (with a log line) when that fails.
    bool Listen();
    std::uint16_t port() const { return port_; }
    // Serves until the time limit, Stop(), or (with exitWhenIdle) the last
    // client leaving. Returns the process exit code: 0 on a normal end.
    int Run();
    // Safe from a signal handler.
    void Stop() { stop_.store(true); }

private:
    struct Client {
        int fd = -1;
        FrameReassembler reader;
        std::vector<std::uint8_t> pending;  // masked bytes not yet written
        bool closing = false;
        explicit Client(int fd, std::uint8_t mask, std::size_t maxLength) : fd(fd), reader(mask, maxLength) {}
    };

    void Accept();
    void ReadFrom(int id, Client& client);
    void WriteTo(Client& client);
    void Dispatch(const std::vector<Outgoing>& out);
    void Drop(int id, const std::string& why);
    std::int64_t NowMs() const;

    ServerOptions options_;
    LogSink log_;
    DemoWorld world_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::map<int, std::unique_ptr<Client>> clients_;
    int nextId_ = 1;
    bool sawClient_ = false;
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point start_;
};

}  // namespace orv::gameserver
