/*
 * A small game server for tests: it listens on the loopback address, serves one client at a time
 * and records what it sends. A background thread in Run() polls a wake pipe, the listening socket
 * and the client, and passes received bytes to OnBytes(), which unmasks them, cuts out frames and
 * may answer. Test threads send, wait and read the records under the same mutex. A frame is a
 * 2-byte marker, a 4-byte little-endian length that includes these 6 bytes, and the body, with the
 * mask XORed over the whole.
 */
#include "common/GameServerPeer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {
namespace {

// send may take just part of the data, so the rest is sent in further rounds. MSG_NOSIGNAL turns a
// closed connection into an error return instead of a signal that would end the test process.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client went away; the reader notices
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

GameServerPeer::GameServerPeer(std::uint8_t mask) : mask_(mask) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::system_error(errno, std::generic_category(), "peer socket");
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, so peers running side by side do not collide;
    // getsockname reads the choice back below.
    address.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(listenFd_);
        throw std::system_error(error, std::generic_category(), "peer bind/listen");
    }
    socklen_t size = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Non-blocking, so that the loop in Run() that drains the pipe ends when it is empty instead
    // of waiting.
    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    // Started last, when the descriptors that Run() polls exist.
    thread_ = std::thread([this] { Run(); });
}

GameServerPeer::~GameServerPeer() {
    {
        std::lock_guard lock(mutex_);
        // Set before the wake-up byte is written, so that the thread finds it when it reads the
        // state again.
        stopping_ = true;
    }
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], "x", 1);
    thread_.join();
    // After the join no other thread uses the descriptors, so this needs no lock.
    if (clientFd_ >= 0) ::close(clientFd_);
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

// A given length replaces the true one, which lets a test send a frame that lies about its size.
// Without it, a one-byte body gets 7, sent as 07 00 00 00 before masking.
GameServerPeer::Bytes GameServerPeer::EncodeFrame(const Bytes& body, std::uint8_t mask, std::uint16_t marker,
                                                  std::optional<std::uint32_t> length) {
    const std::uint32_t field = length.value_or(static_cast<std::uint32_t>(body.size() + 6));
    Bytes frame = {static_cast<std::uint8_t>(marker),      static_cast<std::uint8_t>(marker >> 8),
                   static_cast<std::uint8_t>(field),       static_cast<std::uint8_t>(field >> 8),
                   static_cast<std::uint8_t>(field >> 16), static_cast<std::uint8_t>(field >> 24)};
    frame.insert(frame.end(), body.begin(), body.end());
    for (auto& byte : frame) byte ^= mask;
    return frame;
}

void GameServerPeer::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

// The replier runs on the reader thread while mutex_ is held, so it must not call back into
// methods of this peer that take the lock.
void GameServerPeer::SetReplier(Replier replier) {
    std::lock_guard lock(mutex_);
    replier_ = std::move(replier);
}

// The condition is tested under the lock, first before waiting and again after each notification.
// False means that it still did not hold when the time ran out.
bool GameServerPeer::WaitCondition(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, done);
}

bool GameServerPeer::WaitForClient(std::chrono::milliseconds timeout) {
    return WaitCondition(timeout, [this] { return clientFd_ >= 0; });
}

// Counts the bodies of the current connection, since accepting a new client empties the records.
bool GameServerPeer::WaitForBodies(std::size_t count, std::chrono::milliseconds timeout) {
    return WaitCondition(timeout, [this, count] { return bodies_.size() >= count; });
}

bool GameServerPeer::WaitForRawBytes(std::size_t count, std::chrono::milliseconds timeout) {
    return WaitCondition(timeout, [this, count] { return raw_.size() >= count; });
}

bool GameServerPeer::WaitForClientGone(std::chrono::milliseconds timeout) {
    return WaitCondition(timeout, [this] { return clientGone_; });
}

// Returns a copy, so the caller can look at it while the reader thread goes on adding.
std::vector<GameServerPeer::Bytes> GameServerPeer::ReceivedBodies() {
    std::lock_guard lock(mutex_);
    return bodies_;
}

GameServerPeer::Bytes GameServerPeer::ReceivedRaw() {
    std::lock_guard lock(mutex_);
    return raw_;
}

std::size_t GameServerPeer::ConnectionCount() {
    std::lock_guard lock(mutex_);
    return connections_;
}

// False means no client is connected. True does not promise delivery, as WriteAll gives up quietly
// on an error. The lock keeps these bytes from mixing with replies sent by the reader thread.
bool GameServerPeer::SendRaw(const Bytes& wireBytes) {
    std::lock_guard lock(mutex_);
    if (clientFd_ < 0) return false;
    WriteAll(clientFd_, wireBytes.data(), wireBytes.size());
    return true;
}

// The frames are joined and sent in one go, so that the client can receive several of them in a
// single read.
bool GameServerPeer::SendFrames(const std::vector<Bytes>& bodies) {
    Bytes all;
    for (const auto& body : bodies) {
        const Bytes frame = Encode(body);
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return SendRaw(all);
}

// The body is one byte whatever the length says. A negative value goes out as its unsigned
// pattern: -1 becomes four bytes FF before masking.
bool GameServerPeer::SendBadLength(std::int32_t length) {
    return SendRaw(EncodeFrame({0x01}, mask_, kMarker, static_cast<std::uint32_t>(length)));
}

void GameServerPeer::CloseClient(bool abrupt) {
    std::lock_guard lock(mutex_);
    if (clientFd_ < 0) return;
    if (abrupt) {
        const linger reset{1, 0};
        ::setsockopt(clientFd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    if (abrupt) {
        // Closing with a zero linger time sends a reset, not an orderly end.
        ::close(clientFd_);
        clientFd_ = -1;
        // The thread may be waiting on the descriptor just closed; the wake-up makes it read
        // clientFd_ again.
        [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], "c", 1);
    } else {
        ::shutdown(clientFd_, SHUT_RDWR);  // the reader thread sees the end and closes the descriptor
    }
}

// raw_ keeps the bytes as they came over the wire, pending_ the unmasked ones. TCP keeps no frame
// borders, so a part of a frame waits in pending_ for the next call, and one call may complete
// several frames.
void GameServerPeer::OnBytes(const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    raw_.insert(raw_.end(), data, data + size);
    for (std::size_t i = 0; i < size; ++i) pending_.push_back(data[i] ^ mask_);
    std::size_t pos = 0;
    while (pending_.size() - pos >= 6) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= std::uint32_t(pending_[pos + 2 + i]) << (8 * i);
        // A length below 6 cannot cover the header, and a larger one than the bytes at hand means
        // the frame is incomplete. Both leave the bytes in pending_.
        if (length < 6 || pending_.size() - pos < length) break;
        Bytes body(pending_.begin() + static_cast<std::ptrdiff_t>(pos + 6),
                   pending_.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
        // Echo takes precedence: while it is on, the replier is not asked.
        if (echo_) {
            const Bytes frame = Encode(body);
            WriteAll(clientFd_, frame.data(), frame.size());
        } else if (replier_) {
            for (const auto& reply : replier_(body)) {
                const Bytes frame = Encode(reply);
                WriteAll(clientFd_, frame.data(), frame.size());
            }
        }
        // Moved into the record last, because the answer above still needs it. A test woken by
        // WaitForBodies therefore finds the replies already written.
        bodies_.push_back(std::move(body));
    }
    // Removes the frames handled in this call in one step and keeps the unfinished rest.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
    changed_.notify_all();
}

void GameServerPeer::Run() {
    std::uint8_t buffer[65536];
    for (;;) {
        int client;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // A copy taken under the lock, since CloseClient may change clientFd_ while this
            // thread is polling.
            client = clientFd_;
        }
        pollfd fds[3] = {{wakePipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}, {client, POLLIN, 0}};
        // Without a client the third entry is left out. There is no timeout, so a change of state
        // has to come through the wake pipe.
        if (::poll(fds, client >= 0 ? 3 : 2, -1) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) {
            char drain[16];
            while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
            continue;  // re-read the state (stop, or a client closed by CloseClient)
        }
        if (fds[1].revents & POLLIN) {
            const int accepted = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                std::lock_guard lock(mutex_);
                // A new client replaces the old one, and the records are emptied below so that
                // they describe the new connection alone; connections_ keeps counting.
                if (clientFd_ >= 0) ::close(clientFd_);
                clientFd_ = accepted;
                clientGone_ = false;
                ++connections_;
                raw_.clear();
                pending_.clear();
                bodies_.clear();
                changed_.notify_all();
            }
            // The client copy may now name the descriptor closed above, so the loop starts over
            // before reading from it.
            continue;
        }
        // Tests for any event rather than just POLLIN, so that a hang-up or an error also leads to
        // recv, which reports it.
        if (client >= 0 && fds[2].revents != 0) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n > 0) {
                OnBytes(buffer, static_cast<std::size_t>(n));
                continue;
            }
            std::lock_guard lock(mutex_);
            // CloseClient may have closed the descriptor since the copy was taken; the comparison
            // keeps it from being closed twice.
            if (clientFd_ == client) {
                ::close(clientFd_);
                clientFd_ = -1;
                clientGone_ = true;
                changed_.notify_all();
            }
        }
    }
}

}  // namespace testing_support
