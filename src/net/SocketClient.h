// The one TCP connection to the game server. Frames and masks outgoing
// messages, reassembles and unmasks incoming frames, and reports what
// happens as socket events (Protocal codes) through its event sink.
//
// Threading: every member is called on the main thread. The asynchronous
// connect and send complete on the client's own worker thread, which touches
// only the connection it was given and the event sink (so the sink must be
// thread-safe; the network manager's AddEvent is).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/FrameCodec.h"
#include "net/NetWorker.h"
#include "net/Protocal.h"
#include "orv/BuildSettings.h"

namespace orv {

struct SocketSettings {
    std::uint8_t frameMask = build::kFrameMask;
    std::size_t maxFrameLength =
        kDefaultMaxFrameLength;  // a longer (or shorter than 6) frame is a protocol error
    int sendTimeoutMs = 1000;
    int receiveTimeoutMs = 1000;
    // Bytes of frames handed to WriteMessage and not yet taken by the socket.
    // A message that would go past the limit closes the connection with event
    // 102 instead of growing the queue (0: no limit).
    std::size_t maxQueuedSendBytes = std::size_t{64} << 20;
    // A send that makes no progress for this long (the peer stopped reading)
    // closes the connection with event 102 (0 or less: wait for ever).
    int sendStallTimeoutMs = 30000;
};

class SocketClient {
public:
    using EventSink = std::function<void(int code, std::vector<std::uint8_t> data)>;
    using Reachability = std::function<bool()>;  // false: the device reports no internet

    static constexpr std::uint16_t header = kFrameMarker;
    static constexpr int headerSize = static_cast<int>(kFrameHeaderSize);
    static constexpr int MAX_READ = 8192;

    SocketClient(EventSink sink, Reachability reachable, SocketSettings settings = {});
    ~SocketClient();  // closes the socket and waits for the worker
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    void OnRegister();  // makes the receive buffer
    void OnRemove();    // closes the socket

    // Closes any earlier socket, resolves host and begins an asynchronous
    // connect to its first address. Event 105 (and no socket) when the device
    // reports no internet; event 101 when the connect completes. A failure,
    // synchronous or not, is logged and raises no event.
    void ConnectServer(const std::string& host, int port);
    // Frames, masks and sends one message; logs "client.connected----->>false"
    // and drops it while not connected.
    void WriteMessage(const std::uint8_t* message, std::size_t size);
    void WriteMessage(const std::vector<std::uint8_t>& message) {
        WriteMessage(message.data(), message.size());
    }
    void WriteMessage(const std::string& message) {
        WriteMessage(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
    }
    // Receives at most MAX_READ bytes if any are waiting and reassembles them.
    void OnRead();
    // Discards any partial frame and closes the socket; raises no event.
    void Close();

    bool connected() const;
    // Bytes queued for sending on the current connection (0 without one).
    std::size_t QueuedSendBytes() const;
    bool canread() const;
    int currentAddressFamily() const { return currentAddressFamily_; }  // AF_INET, AF_INET6 or AF_UNSPEC
    std::size_t BufferedBytes() const { return memoryStream_ ? memoryStream_->Buffered() : 0; }

private:
    struct Connection;

    void OnDisconnected(DisType dis, const std::string& msg);
    void Emit(int code, std::vector<std::uint8_t> data = {});
    void CompleteConnect(const std::shared_ptr<Connection>& connection);
    void CompleteSend(const std::shared_ptr<Connection>& connection, const std::vector<std::uint8_t>& bytes);
    // Worker thread: ends a connection that can no longer send, with event 102.
    void FailSend(const std::shared_ptr<Connection>& connection, const std::string& cause);

    EventSink sink_;
    Reachability reachable_;
    SocketSettings settings_;
    std::shared_ptr<Connection> client_;
    std::unique_ptr<FrameReassembler> memoryStream_;
    std::array<std::uint8_t, MAX_READ> byteBuffer_{};
    int currentAddressFamily_ = 0;
    NetWorker worker_;  // last: destroyed (joined) first
};

}  // namespace orv
