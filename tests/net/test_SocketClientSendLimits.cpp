// Sending to a server that stops reading: the send queue is bounded and a
// send that makes no progress ends; both close the connection with event 102.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "net/NetTestSupport.h"
#include "net/Protocal.h"

namespace net_tests {
namespace {

using orv::Protocal;

// A listener on 127.0.0.1 that accepts the connection in the kernel's
// backlog and never reads from it, with a small receive buffer so that the
// client's sends back up quickly.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 1), 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class SendLimitTest : public NetworkFixture {
protected:
    void ConnectSilently(orv::SocketSettings settings) {
        MakeManager(settings);
        manager->Connect("127.0.0.1", silent.port());
        ASSERT_TRUE(PumpUntil([this] { return !Of(Protocal::Connect).empty(); }));
    }
    SilentServer silent;
};

TEST_F(SendLimitTest, QueueLimitClosesTheConnectionWithEvent102) {
    orv::SocketSettings settings;
    settings.maxQueuedSendBytes = 1 << 20;
    settings.sendStallTimeoutMs = 0;  // only the queue limit acts
    ASSERT_NO_FATAL_FAILURE(ConnectSilently(settings));
    const Bytes message(64 * 1024, 0x5A);
    std::size_t mostQueued = 0;
    for (int i = 0; i < 4000 && manager->client().connected(); ++i) {  // at most 256 MiB offered
        manager->Send(message);
        mostQueued = std::max(mostQueued, manager->client().QueuedSendBytes());
    }
    ASSERT_TRUE(PumpUntil([this] { return !Of(Protocal::Exception).empty(); }));
    EXPECT_EQ(Of(Protocal::Exception).size(), 1u);
    EXPECT_LE(mostQueued, settings.maxQueuedSendBytes);
    EXPECT_FALSE(manager->client().connected());
    ASSERT_EQ(log.Errors("OnWrite--->>>send queue of ").size(), 1u);
    EXPECT_NE(log.Errors("OnWrite--->>>send queue of ")[0].find("connection closed"), std::string::npos);
}

TEST_F(SendLimitTest, StalledSendClosesTheConnectionWithEvent102) {
    orv::SocketSettings settings;
    settings.maxQueuedSendBytes = 0;  // only the stall time-out acts
    settings.sendStallTimeoutMs = 300;
    ASSERT_NO_FATAL_FAILURE(ConnectSilently(settings));
    const Bytes message(64 * 1024, 0x5A);
    for (int i = 0; i < 256; ++i) manager->Send(message);  // 16 MiB: more than the socket buffers hold
    ASSERT_TRUE(PumpUntil([this] { return !Of(Protocal::Exception).empty(); }));
    EXPECT_EQ(Of(Protocal::Exception).size(), 1u);
    EXPECT_FALSE(manager->client().connected());
    EXPECT_FALSE(log.Errors("OnWrite--->>>send made no progress for ").empty());
    // The frames still queued behind the stalled one are dropped, not sent later.
    PumpFrames(5);
    EXPECT_EQ(Of(Protocal::Exception).size(), 1u);
}

TEST_F(SendLimitTest, SendsWithinTheLimitsStayConnected) {
    orv::SocketSettings settings;
    settings.maxQueuedSendBytes = 1 << 20;
    settings.sendStallTimeoutMs = 300;
    MakeManager(settings);
    ConnectToPeer();  // the echo-less peer reads everything
    for (int i = 0; i < 64; ++i) manager->Send(Bytes(1000, static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(peer.WaitForBodies(64));
    PumpFrames(3);
    EXPECT_TRUE(manager->client().connected());
    EXPECT_TRUE(Of(Protocal::Exception).empty());
}

}  // namespace
}  // namespace net_tests
