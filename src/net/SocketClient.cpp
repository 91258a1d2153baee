/*
 * Runs one TCP connection at a time, split between the caller's thread and a worker. ConnectServer
 * and WriteMessage check their input and post the part that may wait on the socket; OnRead polls
 * without waiting and feeds the bytes to the reassembler. Outcomes leave through Emit on either
 * thread, so the sink must cope with both. The connection's state ties the sides together: tasks
 * check it before they act, and Close changes it before waking the worker.
 */
#include "net/SocketClient.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/NetLog.h"

namespace orv {
namespace {

// What the platform's socket reports when it was used after being closed;
// the disconnect handling stays silent for it.
constexpr const char* kDisposedMessage = "The object was used after being disposed.";
constexpr const char* kRemoteClosedMessage = "The remote host closed the connection.";

std::string ErrorText(int error) {
    return std::strerror(error);
}

// A timeval holds whole seconds plus microseconds: 2500 ms becomes 2 s and 500000 us.
void SetTimeout(int fd, int option, int milliseconds) {
    timeval tv{};
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

}  // namespace

// One socket from ConnectServer to Close. The worker's tasks share it, so the
// descriptor is closed only when the last of them lets go (never reused
// under a task's feet). `mutex` orders "connect completed" against Close.
struct SocketClient::Connection {
    // Connecting turns into Connected or Failed, Connected may still turn into Failed, and Close
    // sets Closed from whichever state it finds. Nothing leads back to Connecting: a new attempt
    // gets a new Connection.
    enum class State { Connecting, Connected, Failed, Closed };

    explicit Connection(int socketFd) : fd(socketFd) {}
    ~Connection() { ::close(fd); }

    const int fd;
    std::mutex mutex;
    std::atomic<State> state{State::Connecting};
    std::atomic<std::size_t> queuedSendBytes{0};  // frames posted and not yet finished
};

SocketClient::SocketClient(EventSink sink, Reachability reachable, SocketSettings settings)
    : sink_(std::move(sink)), reachable_(std::move(reachable)), settings_(settings) {}

SocketClient::~SocketClient() {
    // Must happen before the worker is destroyed. The worker's own wake would find a pending
    // CompleteConnect still in Connecting, which would go back to waiting without a time limit and
    // hold up the join.
    OnRemove();
}

void SocketClient::OnRegister() {
    memoryStream_ = std::make_unique<FrameReassembler>(settings_.frameMask, settings_.maxFrameLength);
}

void SocketClient::OnRemove() {
    Close();
}

// False while the attempt is still running. The acquire load pairs with the release stores made on
// the worker thread.
bool SocketClient::connected() const {
    return client_ && client_->state.load(std::memory_order_acquire) == Connection::State::Connected;
}

std::size_t SocketClient::QueuedSendBytes() const {
    return client_ ? client_->queuedSendBytes.load(std::memory_order_relaxed) : 0;
}

bool SocketClient::canread() const {
    if (!client_) return false;
    int available = 0;
    // FIONREAD gives the number of unread bytes. An ended stream has none and looks like an idle
    // one here; OnRead tells them apart.
    return ::ioctl(client_->fd, FIONREAD, &available) == 0 && available > 0;
}

void SocketClient::Emit(int code, std::vector<std::uint8_t> data) {
    if (sink_) sink_(code, std::move(data));
}

void SocketClient::ConnectServer(const std::string& host, int port) {
    // The old connection goes first, so it is gone even if the new attempt fails at one of the
    // checks below.
    Close();
    if (port < 0 || port > 65535) {
        NetLog::Error("Connect failed:> port " + std::to_string(port) + " is out of range");
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0 || !found) {
        NetLog::Error("Connect failed:> " + std::string(::gai_strerror(resolved)));
        return;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    // The first address found decides the family and is the only one tried.
    currentAddressFamily_ = found->ai_family;

    if (reachable_ && !reachable_()) {
        Emit(Protocal::Internet);
        return;
    }

    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        NetLog::Error("Connect failed:> " + ErrorText(errno));
        return;
    }
    auto connection = std::make_shared<Connection>(fd);
    SetTimeout(fd, SO_SNDTIMEO, settings_.sendTimeoutMs);
    SetTimeout(fd, SO_RCVTIMEO, settings_.receiveTimeoutMs);
    // A non-blocking connect normally reports EINPROGRESS. Immediate success takes the same path
    // through CompleteConnect, so the Connect event has a single origin.
    if (::connect(fd, found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS) {
        NetLog::Error("Connect failed:> " + ErrorText(errno));
        return;  // the connection (and its socket) goes away here
    }
    // Set before the post, because the worker may raise the Connect event before Post returns and
    // `connected` should already be true by then.
    client_ = connection;
    worker_.Post([this, connection] { CompleteConnect(connection); });
}

// Worker thread. A refused, unreachable or timed-out connect is contained
// here: logged, no event, and `connected` stays false.
void SocketClient::CompleteConnect(const std::shared_ptr<Connection>& connection) {
    using State = Connection::State;
    for (;;) {
        if (connection->state.load() != State::Connecting) return;
        const auto waited = worker_.WaitFor(connection->fd, POLLOUT, -1);
        // A wake may stem from closing an earlier connection, so it only leads back to the state
        // check.
        if (waited == NetWorker::WaitResult::Woken) continue;
        break;
    }
    int error = 0;
    socklen_t size = sizeof error;
    // A writable socket only means that the attempt has ended; SO_ERROR tells how, with 0 for
    // success.
    if (::getsockopt(connection->fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    std::lock_guard lock(connection->mutex);
    // Checked again under the mutex that Close also takes. Without it, a Close arriving after the
    // wait could be overwritten with Connected.
    if (connection->state.load() != State::Connecting) return;
    if (error != 0) {
        connection->state.store(State::Failed, std::memory_order_release);
        NetLog::Error("Connect failed:> " + ErrorText(error));
        return;
    }
    connection->state.store(State::Connected, std::memory_order_release);
    // The sink runs with the connection's mutex held, so it must not call Close from here;
    // queueing the event is fine.
    Emit(Protocal::Connect);
}

void SocketClient::WriteMessage(const std::uint8_t* message, std::size_t size) {
    // Subtracting from the limit instead of adding to size keeps a huge size from wrapping around.
    // The whole frame, header included, has to fit a signed 32-bit length.
    if (size > static_cast<std::size_t>(INT32_MAX) - kFrameHeaderSize) {
        NetLog::Error("OnWrite--->>>message of " + std::to_string(size) + " bytes is too long for one frame");
        return;
    }
    if (!connected()) {
        NetLog::Error("client.connected----->>false");
        return;
    }
    const std::size_t frameSize = size + kFrameHeaderSize;
    const std::size_t queued = client_->queuedSendBytes.load(std::memory_order_relaxed);
    // A limit of 0 switches the check off. With a limit of 1000 and 900 bytes queued, 100 are
    // left: a frame of 100 passes, one of 101 closes the connection. The min keeps the unsigned
    // difference from wrapping if the queue is above the limit.
    if (settings_.maxQueuedSendBytes > 0 && frameSize > settings_.maxQueuedSendBytes - std::min(queued, settings_.maxQueuedSendBytes)) {
        NetLog::Error("OnWrite--->>>send queue of " + std::to_string(queued) + " bytes cannot take a frame of " +
                      std::to_string(frameSize) + " bytes (limit " + std::to_string(settings_.maxQueuedSendBytes) +
                      "), connection closed");
        Close();
        Emit(Protocal::Exception);
        return;
    }
    // Counted before the post; otherwise the worker could finish and subtract first, wrapping the
    // unsigned counter.
    client_->queuedSendBytes.fetch_add(frameSize, std::memory_order_relaxed);
    // The frame is built now, so the caller's buffer need not outlive this call.
    auto bytes =
        std::make_shared<std::vector<std::uint8_t>>(BuildMaskedFrame(message, size, settings_.frameMask));
    auto connection = client_;
    worker_.Post([this, connection, bytes] { CompleteSend(connection, *bytes); });
}

// Worker thread. Sends the whole frame; a send that cannot make progress
// waits (a Close wakes it), so a frame is never cut short except by an error.
void SocketClient::CompleteSend(const std::shared_ptr<Connection>& connection,
                                const std::vector<std::uint8_t>& bytes) {
    // The frame leaves the queue however this ends.
    struct Dequeue {
        Connection& c;
        std::size_t n;
        ~Dequeue() { c.queuedSendBytes.fetch_sub(n, std::memory_order_relaxed); }
    } dequeue{*connection, bytes.size()};
    using Clock = std::chrono::steady_clock;
    // The stall clock starts when the frame gets its turn, so time spent queued behind other
    // frames does not count.
    auto lastProgress = Clock::now();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Frames still queued for a connection that was closed or has failed end here, unsent.
        if (connection->state.load() != Connection::State::Connected) return;
        // MSG_NOSIGNAL turns a write to a broken connection into an EPIPE error; the default
        // SIGPIPE would end the process.
        const ssize_t n =
            ::send(connection->fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            lastProgress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int waitMs = -1;
            if (settings_.sendStallTimeoutMs > 0) {
                const auto idle =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastProgress).count();
                if (idle >= settings_.sendStallTimeoutMs) {
                    FailSend(connection, "send made no progress for " + std::to_string(idle) +
                                             " ms (the server stopped reading)");
                    return;
                }
                // Waits just for the rest of the allowance: with a limit of 5000 ms and 2000 ms
                // idle, at most 3000. The result is at least 1 here, so it cannot turn into the
                // negative value that means no limit. Wakes do not restart the clock, only sent
                // bytes do.
                waitMs = static_cast<int>(settings_.sendStallTimeoutMs - idle);
            }
            worker_.WaitFor(connection->fd, POLLOUT, waitMs);
            continue;
        }
        if (connection->state.load() != Connection::State::Connected) return;  // closed meanwhile: silent
        NetLog::Error("OnWrite--->>>" + ErrorText(n < 0 ? errno : EPIPE));
        return;
    }
}

// Runs on the worker, so it leaves client_ alone: the failed connection stays there until the next
// Close. The mutex decides between this and a simultaneous Close, and it is released before the
// event is raised.
void SocketClient::FailSend(const std::shared_ptr<Connection>& connection, const std::string& cause) {
    {
        std::lock_guard lock(connection->mutex);
        if (connection->state.load() != Connection::State::Connected) return;  // closed meanwhile: silent
        connection->state.store(Connection::State::Failed, std::memory_order_release);
    }
    ::shutdown(connection->fd, SHUT_RDWR);
    NetLog::Error("OnWrite--->>>" + cause + ", connection closed");
    Emit(Protocal::Exception);
}

void SocketClient::OnRead() {
    if (!connected() || !memoryStream_) return;
    pollfd readable{client_->fd, POLLIN, 0};
    // A zero timeout makes this a pure check. Errors and hang-ups also set revents, so recv below
    // gets to report them.
    if (::poll(&readable, 1, 0) <= 0 || readable.revents == 0) return;
    // One recv per call; what does not fit the buffer waits for the next call.
    const ssize_t n = ::recv(client_->fd, byteBuffer_.data(), byteBuffer_.size(), MSG_DONTWAIT);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        OnDisconnected(DisType::Exception, ErrorText(errno));
        return;
    }
    if (n == 0) {
        // The peer ended the stream: without this the dead connection would
        // look alive to the scripts forever.
        OnDisconnected(DisType::Disconnect, kRemoteClosedMessage);
        return;
    }
    // TCP keeps no message boundaries, so one read may hold part of a frame or several. Each body
    // is copied into its event, as the queue outlives this buffer's contents.
    const auto result = memoryStream_->Feed(
        byteBuffer_.data(), static_cast<std::size_t>(n), [this](const std::uint8_t* body, std::size_t size) {
            Emit(Protocal::Message, std::vector<std::uint8_t>(body, body + size));
        });
    if (result == FrameReassembler::Result::BadLength) {
        NetLog::Error("Protocol error:> frame length " + std::to_string(memoryStream_->LastBadLength()) +
                      " is outside 6.." + std::to_string(memoryStream_->MaxFrameLength()) +
                      ", connection closed");
        // Messages completed before the bad length have already been raised, so they precede the
        // Exception event.
        Close();
        Emit(Protocal::Exception);
    }
}

void SocketClient::OnDisconnected(DisType dis, const std::string& msg) {
    // Closed before the event goes out, so a handler finds `connected` false and may connect
    // again.
    Close();
    if (msg == kDisposedMessage) return;
    Emit(dis == DisType::Exception ? Protocal::Exception : Protocal::Disconnect);
    NetLog::Error("Connection was closed by the server:>" + msg + " Distype:>" + DisTypeName(dis));
}

// May be called repeatedly; without a connection it just clears the reassembler, so a
// half-received frame cannot run into the next connection's stream. The state has to change before
// the wake, since a woken task reads it to decide whether to go on. The shutdown ends the stream
// at once even while a task still holds the descriptor open.
void SocketClient::Close() {
    if (memoryStream_) memoryStream_->Clear();
    if (!client_) return;
    {
        std::lock_guard lock(client_->mutex);
        client_->state.store(Connection::State::Closed, std::memory_order_release);
    }
    ::shutdown(client_->fd, SHUT_RDWR);
    worker_.Wake();
    client_.reset();
}

}  // namespace orv
