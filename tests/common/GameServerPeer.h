// A small game server on 127.0.0.1 for tests, benchmarks and the demo. It
// speaks the masked framing with its own encoder and parser (independent of
// src/net, so a fault there cannot hide itself), records what it receives,
// echoes or scripts replies, and can misbehave on request: split frames
// across writes, send several frames in one write, send a bad length, or
// close the connection abruptly.
//
// One client at a time; a new connection replaces the previous one.
// Thread-safe: its own thread accepts and reads; any thread may send.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class GameServerPeer {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Replier = std::function<std::vector<Bytes>(const Bytes& body)>;
    static constexpr std::uint16_t kMarker = 37312;
    static constexpr auto kWait = std::chrono::seconds(5);

    explicit GameServerPeer(std::uint8_t mask);
    ~GameServerPeer();
    GameServerPeer(const GameServerPeer&) = delete;
    GameServerPeer& operator=(const GameServerPeer&) = delete;

    std::uint16_t port() const { return port_; }
    std::uint8_t mask() const { return mask_; }

    // Masked wire bytes of one frame; `length` overrides the length field.
    static Bytes EncodeFrame(const Bytes& body, std::uint8_t mask, std::uint16_t marker = kMarker,
                             std::optional<std::uint32_t> length = std::nullopt);
    Bytes Encode(const Bytes& body, std::uint16_t marker = kMarker) const {
        return EncodeFrame(body, mask_, marker);
    }

    // Replies: echo every frame back, or answer with the replier's frames.
    void SetEcho(bool echo);
    void SetReplier(Replier replier);

    bool WaitForClient(std::chrono::milliseconds timeout = kWait);
    bool WaitForBodies(std::size_t count, std::chrono::milliseconds timeout = kWait);
    bool WaitForRawBytes(std::size_t count, std::chrono::milliseconds timeout = kWait);
    bool WaitForClientGone(std::chrono::milliseconds timeout = kWait);  // the client closed its side
    std::vector<Bytes> ReceivedBodies();
    Bytes ReceivedRaw();  // every byte received on the current connection, still masked
    std::size_t ConnectionCount();

    // Sends on the current connection; false when there is none.
    bool SendRaw(const Bytes& wireBytes);
    bool SendFrame(const Bytes& body, std::uint16_t marker = kMarker) {
        return SendRaw(Encode(body, marker));
    }
    bool SendFrames(const std::vector<Bytes>& bodies);  // all in one write
    bool SendBadLength(std::int32_t length);            // a header claiming `length`, and one body byte
    // Closes the connection; abrupt sends a reset instead of an orderly end.
    void CloseClient(bool abrupt = true);

private:
    void Run();
    void OnBytes(const std::uint8_t* data, std::size_t size);
    bool WaitCondition(std::chrono::milliseconds timeout, const std::function<bool()>& done);

    const std::uint8_t mask_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    int clientFd_ = -1;
    bool clientGone_ = false;
    std::size_t connections_ = 0;
    bool echo_ = false;
    Replier replier_;
    Bytes raw_;
    Bytes pending_;  // unmasked bytes not yet forming a frame
    std::vector<Bytes> bodies_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace testing_support
