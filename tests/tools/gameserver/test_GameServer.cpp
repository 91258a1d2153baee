/*
 * These tests run the real server in a thread of its own and talk to it through a loopback TCP
 * socket. A body is framed and masked on the way out, and replies pass through a FrameReassembler
 * that undoes both. RunningServer ties the server's life to the test's scope: it listens, starts
 * the thread, and stops and joins it at the end. Reads have a deadline, so a silent server fails a
 * test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "game.pb.h"
#include "gameserver/Envelope.h"
#include "gameserver/GameServer.h"

using namespace orv::gameserver;

namespace {

// Both ends need the same mask, so every test also puts it into ServerOptions before the server
// starts.
constexpr std::uint8_t kMask = 0x5A;

// The caller owns the returned descriptor and closes it.
int ConnectTo(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void SendBody(int fd, const std::vector<std::uint8_t>& body) {
    auto frame = orv::BuildMaskedFrame(body.data(), body.size(), kMask);
    ASSERT_EQ(send(fd, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
}

// Reads until `count` bodies arrived, the peer closed, or 5 s passed.
std::vector<std::vector<std::uint8_t>> ReadBodies(int fd, std::size_t count, bool* closed = nullptr) {
    // The reader lives outside the loop because TCP keeps no frame borders: one recv may bring
    // half a frame or several, and the rest must wait for the next Feed.
    orv::FrameReassembler reader(kMask);
    std::vector<std::vector<std::uint8_t>> bodies;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (bodies.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // The short wait lets the loop look at its deadline ten times a second.
        if (poll(&p, 1, 100) <= 0) continue;
        std::uint8_t buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the peer closed the connection, a negative value an error; both count as
        // closed.
        if (n <= 0) {
            if (closed) *closed = true;
            break;
        }
        // The bytes are copied because the buffer is reused. A single read holding several frames
        // can give more than count bodies.
        reader.Feed(buffer, static_cast<std::size_t>(n), [&](const std::uint8_t* b, std::size_t s) {
            bodies.emplace_back(b, b + s);
        });
    }
    return bodies;
}

// The callbacks capture this, so the object must stay where it was built. Members are destroyed in
// reverse order, which keeps log alive for as long as the server that writes to it.
struct RunningServer {
    explicit RunningServer(ServerOptions options) : server(options, [this](const std::string& l) { log.push_back(l); }) {
        // Listening happens before the thread starts, so a test can connect as soon as the
        // constructor returns.
        EXPECT_TRUE(server.Listen());
        thread = std::thread([this] { code = server.Run(); });
    }
    ~RunningServer() {
        server.Stop();
        Join();
    }
    // May be called twice: after the first join the thread is no longer joinable, so the
    // destructor's call does nothing.
    void Join() {
        if (thread.joinable()) thread.join();
    }
    std::vector<std::string> log;  // written by the server thread only until it stops
    GameServer server;
    std::thread thread;
    // Written by the server thread, so read it only after Join. It stays -1 until Run returns.
    int code = -1;
};

std::vector<std::uint8_t> LoginBody() {
    game::LoginRequest request;
    request.set_account("tester");
    return EncodeEnvelope(game::MSG_LOGIN_REQUEST, request.SerializeAsString());
}

}  // namespace

TEST(GameServer, AnswersALoginOverTheMaskedFramingAndEndsWhenTheClientLeaves) {
    ServerOptions options;
    options.mask = kMask;
    options.timeLimit = std::chrono::seconds(20);
    RunningServer running(options);
    const int fd = ConnectTo(running.server.port());
    SendBody(fd, LoginBody());
    auto bodies = ReadBodies(fd, 4);
    ASSERT_EQ(bodies.size(), 4u);
    auto first = DecodeEnvelope(bodies[0].data(), bodies[0].size());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, game::MSG_LOGIN_RESPONSE);
    // Must come before Join, which waits for the server to notice that the client has left.
    close(fd);
    running.Join();  // the server ends by itself once its only client has gone
    EXPECT_EQ(running.code, 0);
}

TEST(GameServer, ClosesAClientThatSendsAnImpossibleFrameLength) {
    ServerOptions options;
    options.mask = kMask;
    // The server outlives its client here and is ended by the destructor's Stop.
    options.exitWhenIdle = false;
    RunningServer running(options);
    const int fd = ConnectTo(running.server.port());
    // The frame is written by hand and masked in place, so the server unmasks exactly these eight
    // bytes.
    std::vector<std::uint8_t> bad{0xC0, 0x91, 2, 0, 0, 0, 1, 2};
    orv::MaskBytes(bad.data(), bad.data(), bad.size(), kMask);
    ASSERT_EQ(send(fd, bad.data(), bad.size(), 0), 8);
    bool closed = false;
    // No body is expected: the loop should end because the server closes. If it did not, the
    // deadline would end it with closed still false.
    ReadBodies(fd, 1, &closed);
    EXPECT_TRUE(closed);
    close(fd);
}

TEST(GameServer, CanMisbehaveWithABadFrameAfterTheLoginAnswer) {
    ServerOptions options;
    options.mask = kMask;
    options.badFrameAfterLogin = true;
    options.exitWhenIdle = false;
    RunningServer running(options);
    const int fd = ConnectTo(running.server.port());
    SendBody(fd, LoginBody());
    // The four answers arrive, then a header whose length field is 3.
    orv::FrameReassembler reader(kMask);
    std::size_t bodies = 0;
    bool badLength = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // ReadBodies drops what Feed returns, so this test has its own loop. Good frames and the bad
    // header may arrive in one read; the bodies in front are still counted before BadLength comes
    // back.
    while (!badLength && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        std::uint8_t buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        badLength = reader.Feed(buffer, static_cast<std::size_t>(n), [&](const std::uint8_t*, std::size_t) {
            ++bodies;
        }) == orv::FrameReassembler::Result::BadLength;
    }
    EXPECT_EQ(bodies, 4u);
    EXPECT_TRUE(badLength);
    EXPECT_EQ(reader.LastBadLength(), 3);
    close(fd);
}
