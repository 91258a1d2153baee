/*
 * Moves bytes between client sockets and the world in one poll loop. Bytes read from a client go
 * through its reassembler, complete bodies go to the world, and the world's answers are masked and
 * appended to the pending bytes of the clients they name, which are sent as far as each socket
 * takes them. A client that fails is only marked as closing; the loop removes it at the end of the
 * pass, so references held during the pass stay valid. Listen must succeed before Run is called.
 */
#include "gameserver/GameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "game.pb.h"

namespace orv::gameserver {
namespace {

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Bytes one client may have waiting before it counts as not reading.
constexpr std::size_t kMaxPendingBytes = 8u << 20;

}  // namespace

GameServer::GameServer(ServerOptions options, LogSink log) : options_(options), log_(std::move(log)) {
    // With a value above 0 the world steps its walkers itself, and Run leaves out its timed Tick.
    world_.WalkEveryMoves(options_.walkEveryMoves);
}

GameServer::~GameServer() {
    for (auto& [id, c] : clients_) close(c->fd);
    if (listenFd_ >= 0) close(listenFd_);
}

std::int64_t GameServer::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

bool GameServer::Listen() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        log_(std::string("cannot open a socket: ") + std::strerror(errno));
        return false;
    }
    int yes = 1;
    // Lets a restarted server bind its port again while connections of the previous run are still
    // in TIME_WAIT.
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(options_.port);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0 ||
        !SetNonBlocking(listenFd_)) {
        log_("cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " + std::strerror(errno));
        return false;
    }
    // With port 0 the kernel picks the port at bind, so the real number has to be read back from
    // the socket.
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return true;
}

// Takes every waiting connection until accept4 fails; this relies on the listening socket being
// non-blocking, or the last call would stall the whole server.
void GameServer::Accept() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int yes = 1;
        // Small frames leave at once instead of being held back to be joined with later ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const int id = nextId_++;
        clients_[id] = std::make_unique<Client>(fd, options_.mask, options_.maxFrameLength);
        world_.Join(id);
        sawClient_ = true;
        log_("client " + std::to_string(id) + " connected");
    }
}

// Only queues bytes; WriteTo sends them. Answers for sessions that are gone or closing are
// dropped. The world's log lines are drained here too, even when there is nothing to send.
void GameServer::Dispatch(const std::vector<Outgoing>& out) {
    for (const Outgoing& o : out) {
        auto it = clients_.find(o.session);
        if (it == clients_.end() || it->second->closing) continue;
        auto frame = BuildMaskedFrame(o.body.data(), o.body.size(), options_.mask);
        auto& pending = it->second->pending;
        pending.insert(pending.end(), frame.begin(), frame.end());
        // The limit is 8,388,608 bytes. The client is marked rather than erased because ReadFrom
        // may be holding a reference to this very client.
        if (pending.size() > kMaxPendingBytes) it->second->closing = true;
    }
    for (const std::string& line : world_.TakeLog()) log_(line);
}

// Reads until the socket is empty, closed or failing. Each chunk may hold several frames or part
// of one; the reassembler calls back once per complete body, and the answers are gathered in order
// and dispatched after the chunk.
void GameServer::ReadFrom(int id, Client& client) {
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            client.closing = true;
            return;
        }
        if (n < 0) {
            // These three codes mean "nothing now", not a broken connection; poll reports the
            // socket again when there is data.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) client.closing = true;
            return;
        }
        std::vector<Outgoing> out;
        const bool wasLoggedIn = world_.IsLoggedIn(id);
        auto result = client.reader.Feed(buffer, static_cast<std::size_t>(n), [&](const std::uint8_t* body,
                                                                                 std::size_t size) {
            auto answers = world_.Receive(id, body, size, NowMs());
            out.insert(out.end(), answers.begin(), answers.end());
        });
        Dispatch(out);
        // Comparing the login state before and after the chunk picks out the read that logged the
        // client in. Coming after Dispatch, the bad bytes follow the login answer in the queue.
        if (options_.badFrameAfterLogin && !wasLoggedIn && world_.IsLoggedIn(id)) {
            // A header whose length field (3) is below the header size.
            std::vector<std::uint8_t> bad{0xC0, 0x91, 3, 0, 0, 0, 0, 0};
            MaskBytes(bad.data(), bad.data(), bad.size(), options_.mask);
            client.pending.insert(client.pending.end(), bad.begin(), bad.end());
            log_("sent a malformed frame to client " + std::to_string(id));
        }
        // Checked after Dispatch, so answers to good frames ahead of the bad one are already
        // queued.
        if (result == FrameReassembler::Result::BadLength) {
            log_("client " + std::to_string(id) + " sent a frame length of " +
                 std::to_string(client.reader.LastBadLength()) + ": closing");
            client.closing = true;
            return;
        }
    }
}

void GameServer::WriteTo(Client& client) {
    while (!client.pending.empty()) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error; otherwise SIGPIPE would end
        // the process.
        const ssize_t n = send(client.fd, client.pending.data(), client.pending.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) client.closing = true;
            return;
        }
        // send may take only part of the queue; the rest moves to the front and keeps its order.
        client.pending.erase(client.pending.begin(), client.pending.begin() + n);
    }
}

void GameServer::Drop(int id, const std::string& why) {
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    close(it->second->fd);
    clients_.erase(it);
    world_.Leave(id);
    for (const std::string& line : world_.TakeLog()) log_(line);
    log_("client " + std::to_string(id) + " " + why);
}

int GameServer::Run() {
    start_ = std::chrono::steady_clock::now();
    std::int64_t nextTick = 1000;
    while (!stop_.load()) {
        if (std::chrono::steady_clock::now() - start_ > options_.timeLimit) {
            log_("time limit reached");
            return 0;
        }
        // sawClient_ keeps the server from ending before its first client has arrived.
        if (options_.exitWhenIdle && sawClient_ && clients_.empty()) {
            log_("every client has left");
            return 0;
        }
        // Slot 0 is the listening socket, so fds[i] belongs to ids[i - 1]. POLLOUT is asked for
        // only while bytes are pending; an idle socket is nearly always writable and would make
        // poll return at once.
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        std::vector<int> ids;
        for (auto& [id, c] : clients_) {
            fds.push_back({c->fd, static_cast<short>(POLLIN | (c->pending.empty() ? 0 : POLLOUT)), 0});
            ids.push_back(id);
        }
        // The 100 ms timeout bounds how long a stop request, the time limit or a due tick waits on
        // a quiet server.
        const int ready = poll(fds.data(), fds.size(), 100);
        if (ready < 0 && errno != EINTR) {
            log_(std::string("poll failed: ") + std::strerror(errno));
            return 1;
        }
        if (fds[0].revents & POLLIN) Accept();
        for (std::size_t i = 1; i < fds.size(); ++i) {
            auto it = clients_.find(ids[i - 1]);
            if (it == clients_.end()) continue;
            Client& c = *it->second;
            // Hang-ups and errors also go to ReadFrom, where recv returns 0 or an error and marks
            // the client.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(ids[i - 1], c);
            if (!c.pending.empty()) WriteTo(c);
        }
        if (options_.walkEveryMoves == 0 && NowMs() >= nextTick) {
            // Adding to the old deadline keeps the average pace: if a pass runs late at 3500 ms
            // with nextTick at 2000, the ticks for 2000 and 3000 come on successive passes.
            nextTick += 1000;
            Dispatch(world_.Tick(NowMs()));
            for (auto& [id, c] : clients_) WriteTo(*c);
        }
        // Ids are collected first because Drop erases from clients_, which would invalidate the
        // iterator of a loop over it.
        std::vector<int> gone;
        for (auto& [id, c] : clients_)
            if (c->closing) gone.push_back(id);
        for (int id : gone) Drop(id, "disconnected");
    }
    log_("stopped");
    return 0;
}

}  // namespace orv::gameserver
