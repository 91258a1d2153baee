// The socket client through a real TCP connection to the test peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/NetTestSupport.h"
#include "net/Protocal.h"
#include "scripthost/DataBuffer.h"

namespace net_tests {
namespace {

using orv::Protocal;
// The tests XOR with this same constant that the client is built with, so a different build mask
// needs no change here.
constexpr std::uint8_t kMask = orv::build::kFrameMask;

// Fills the body with consecutive values, so a lost, repeated or shifted byte shows up in a
// comparison. The cast wraps at 256: Body(300, 7) starts 7, 8, 9 and is back at 0 at index 249.
Bytes Body(std::size_t size, std::uint8_t first = 1) {
    Bytes body(size);
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(first + i);
    return body;
}

// Pins the exact wire format: 6 header bytes and 10 body bytes make the 16 that are waited for.
TEST_F(NetworkFixture, TenByteMessageGoesOutAsSixteenMaskedBytes) {
    ConnectToPeer();
    const Bytes message = Body(10);
    manager->Send(message);
    ASSERT_TRUE(peer.WaitForRawBytes(16));

    // The header is the marker 0x91C0 (37312), low byte first, and then a four-byte little-endian
    // length. That length counts the header too, so a 10-byte body gives 16 and not 10.
    Bytes expected = {0xC0, 0x91, 16, 0, 0, 0};
    expected.insert(expected.end(), message.begin(), message.end());
    // The mask goes over the header as well as the body, so even the length field is unreadable on
    // the wire until it is unmasked.
    for (auto& byte : expected) byte ^= kMask;
    EXPECT_EQ(peer.ReceivedRaw(), expected);
}

TEST_F(NetworkFixture, EchoedMessagesArriveInOrderAndDisconnectRaisesNothing) {
    peer.SetEcho(true);
    ConnectToPeer();
    // The empty message must not be the last one: an empty frame is only taken once another byte
    // follows it, and here the 20000-byte frame supplies that byte.
    const std::vector<Bytes> sent = {Body(1), Body(300, 7), Bytes{}, Body(20000, 3)};
    for (const auto& message : sent) manager->Send(message);
    ASSERT_TRUE(PumpUntil([&] { return Of(Protocal::Message).size() == sent.size(); }));
    const auto messages = Of(Protocal::Message);
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(messages[i].data, sent[i]) << "message " << i;

    // Only a close from the other side or a failure raises an event. The count is taken first and
    // compared after five more frames, so a late event from the local Disconnect would be noticed.
    const std::size_t before = delivered.size();
    manager->Disconnect();
    EXPECT_FALSE(manager->client().connected());
    EXPECT_TRUE(peer.WaitForClientGone());
    PumpFrames(5);
    EXPECT_EQ(delivered.size(), before);
}

// The way the scripts use the connection: a message built with DataBuffer,
// echoed by the server, taken apart again from the delivered bytes.
TEST_F(NetworkFixture, DataBufferMessageSurvivesTheRoundTrip) {
    // The extra one-byte message after the echo shows that the reply's first frame ends exactly
    // where its length says and does not swallow what follows.
    peer.SetReplier([](const Bytes& body) { return std::vector<Bytes>{body, Bytes{0x01}}; });
    ConnectToPeer();
    orv::DataBuffer out;
    out.WriteInt32(2001);
    out.WriteString("勇者");
    out.WriteFloat(0.5f);
    manager->Send(out.ToBytes());
    ASSERT_TRUE(PumpUntil([&] { return Of(Protocal::Message).size() == 2; }));

    // The buffer holds no field names or types, so the reads must come in the order of the writes.
    orv::DataBuffer in(Of(Protocal::Message)[0].data);
    EXPECT_EQ(in.ReadInt32(), 2001);
    // The length 4 fits two bytes for each of the two characters; the same text takes 6 bytes in
    // UTF-8. Were the count wrong, the float after it would be read from the wrong place and
    // length() would not end at 0.
    EXPECT_EQ(in.ReadString(4), "勇者");
    EXPECT_EQ(in.ReadFloat(), 0.5f);
    EXPECT_EQ(in.length(), 0u);
    EXPECT_EQ(Of(Protocal::Message)[1].data, Bytes{0x01});
}

TEST_F(NetworkFixture, TwoFramesInOneReadGiveTwoMessagesInOrder) {
    ConnectToPeer();
    ASSERT_TRUE(peer.SendFrames({Bytes{0xAA, 0xBB}, Bytes{0xCC}}));
    // This waits for the first message only. The count of 2 right after it therefore requires that
    // one read is emptied of all its whole frames, not just of the first.
    ASSERT_TRUE(PumpUntil([&] { return !Of(Protocal::Message).empty(); }));
    const auto messages = Of(Protocal::Message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].data, (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(messages[1].data, (Bytes{0xCC}));
}

TEST_F(NetworkFixture, FrameSplitOverThreeReadsGivesOneMessageAfterTheThird) {
    ConnectToPeer();
    const Bytes body = Body(20);
    const Bytes wire = peer.Encode(body);
    // The frame is 26 bytes long: 4 ends within the 6-byte header, 9 leaves three body bytes in,
    // and 26 completes it.
    const std::size_t cuts[] = {4, 9, wire.size()};  // inside the header, inside the body, the end
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        ASSERT_TRUE(peer.SendRaw(Bytes(wire.begin() + from, wire.begin() + cut)));
        if (cut < wire.size()) {
            // Waiting until the client holds exactly this many bytes keeps the pieces apart. TCP
            // is a byte stream, so pieces sent back to back could arrive in a single read and the
            // split would go untested.
            ASSERT_TRUE(PumpUntil([&] { return manager->client().BufferedBytes() == cut; }));
            EXPECT_TRUE(Of(Protocal::Message).empty()) << "after " << cut << " bytes";
        }
        from = cut;
    }
    ASSERT_TRUE(PumpUntil([&] { return !Of(Protocal::Message).empty(); }));
    ASSERT_EQ(Of(Protocal::Message).size(), 1u);
    EXPECT_EQ(Of(Protocal::Message)[0].data, body);
    EXPECT_EQ(manager->client().BufferedBytes(), 0u);
}

// The client goes by the length field alone: a marker other than 0x91C0 does not make a frame
// invalid.
TEST_F(NetworkFixture, ForeignMarkerIsAccepted) {
    ConnectToPeer();
    ASSERT_TRUE(peer.SendFrame(Bytes{9, 8, 7}, 0x1234));
    ASSERT_TRUE(PumpUntil([&] { return !Of(Protocal::Message).empty(); }));
    EXPECT_EQ(Of(Protocal::Message)[0].data, (Bytes{9, 8, 7}));
}

TEST_F(NetworkFixture, EmptyFrameIsTakenOnlyAfterAnotherByteArrives) {
    ConnectToPeer();
    ASSERT_TRUE(peer.SendFrame({}));
    // The bare header has been read by now, so the missing message below is due to the client
    // holding it back and not to slow delivery.
    ASSERT_TRUE(PumpUntil([&] { return manager->client().BufferedBytes() == 6; }));
    PumpFrames(5);
    EXPECT_TRUE(Of(Protocal::Message).empty());

    const Bytes next = peer.Encode(Bytes{0x55});
    // One byte of the next frame is enough. The buffer then holds 7 bytes, the 6 of the empty
    // frame are taken, and 1 stays for the frame that has only begun.
    ASSERT_TRUE(peer.SendRaw(Bytes(next.begin(), next.begin() + 1)));
    ASSERT_TRUE(PumpUntil([&] { return !Of(Protocal::Message).empty(); }));
    ASSERT_EQ(Of(Protocal::Message).size(), 1u);
    EXPECT_TRUE(Of(Protocal::Message)[0].data.empty());
    EXPECT_EQ(manager->client().BufferedBytes(), 1u);
}

TEST_F(NetworkFixture, SendBeforeConnectLogsAndRaisesNothing) {
    manager->Send(Body(4));
    PumpFrames(3);
    EXPECT_EQ(log.Errors("client.connected----->>false").size(), 1u);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(peer.ConnectionCount(), 0u);
}

TEST_F(NetworkFixture, NoInternetAtConnectTimeRaises105AndOpensNoSocket) {
    reachable = false;
    manager->Connect("127.0.0.1", peer.port());
    PumpFrames(3);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].code, Protocal::Internet);
    EXPECT_EQ(peer.ConnectionCount(), 0u);
}

TEST_F(NetworkFixture, LosingReachabilityWhileConnectedRaises105Once) {
    ConnectToPeer();
    reachable = false;
    // A single direct Update is enough to notice the loss and close the connection; the frames
    // pumped later only check that the event is not raised again.
    manager->Update();
    EXPECT_FALSE(manager->client().connected());
    EXPECT_TRUE(peer.WaitForClientGone());
    PumpFrames(5);
    ASSERT_EQ(Of(Protocal::Internet).size(), 1u);
    EXPECT_EQ(delivered.back().code, Protocal::Internet);
}

// An orderly close and a reset differ in both the event code and the Distype text of the log line,
// so each case checks the two together.
TEST_F(NetworkFixture, PeerClosingTheConnectionIsReported) {
    struct Case {
        bool abrupt;
        int code;
        const char* distype;
    };
    for (const Case c :
         {Case{false, Protocal::Disconnect, "Disconnect"}, Case{true, Protocal::Exception, "Exception"}}) {
        SCOPED_TRACE(c.abrupt ? "reset" : "orderly close");
        // Drops the events of the previous case, as the manager and its event list are shared by
        // both.
        delivered.clear();
        ConnectToPeer();
        peer.CloseClient(c.abrupt);
        ASSERT_TRUE(PumpUntil([&] { return !Of(c.code).empty(); }));
        EXPECT_FALSE(manager->client().connected());
        // The log is not cleared between the cases, so the newest entry is the one that belongs to
        // this close.
        const auto errors = log.Errors("Connection was closed by the server:>");
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(std::string(" Distype:>") + c.distype), std::string::npos)
            << errors.back();
        PumpFrames(3);
        EXPECT_EQ(Of(c.code).size(), 1u);
    }
}

TEST_F(NetworkFixture, SendOnAResetConnectionIsLoggedOnTheWorker) {
    ConnectToPeer();
    peer.CloseClient(true);
    // Without a frame step the client has not read the reset yet and still
    // counts as connected, so the frames go to the worker and fail there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The first sends after the reset may still be accepted, so sending repeats until the worker
    // logs a failure. The deadline turns a missing log line into a failed test instead of an
    // endless loop.
    while (log.Errors("OnWrite--->>>").empty() && std::chrono::steady_clock::now() < until) {
        manager->Send(Body(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(log.Errors("OnWrite--->>>").empty());
    EXPECT_TRUE(delivered.size() == 1 && delivered[0].code == Protocal::Connect);  // the send raised nothing
    ASSERT_TRUE(PumpUntil([&] { return !manager->client().connected(); }));
}

TEST_F(NetworkFixture, BadReceivedLengthIsAProtocolError) {
    constexpr std::size_t kLimit = 1024;
    // A valid length lies between the 6-byte header and the limit. The values 0, 3 and 5 are too
    // small, -1 is negative, 1025 is one over the limit, and the last is the largest signed 32-bit
    // number.
    const std::int64_t lengths[] = {0, 3, 5, -1, static_cast<std::int64_t>(kLimit) + 1, 0x7FFFFFFF};
    for (const std::int64_t length : lengths) {
        SCOPED_TRACE("length " + std::to_string(length));
        orv::SocketSettings settings;
        settings.maxFrameLength = kLimit;
        MakeManager(settings);
        delivered.clear();
        ConnectToPeer();
        // A good frame ahead of the bad one in the same write is still delivered.
        Bytes wire = peer.Encode(Bytes{0x42});
        // Builds a frame whose length field is the given value whatever the body size is. As the
        // field is unsigned here, -1 goes out as 0xFFFFFFFF.
        const Bytes bad = testing_support::GameServerPeer::EncodeFrame(Bytes{1, 2}, kMask, 37312,
                                                                       static_cast<std::uint32_t>(length));
        wire.insert(wire.end(), bad.begin(), bad.end());
        ASSERT_TRUE(peer.SendRaw(wire));
        ASSERT_TRUE(PumpUntil([&] { return !Of(Protocal::Exception).empty(); }));
        ASSERT_EQ(Of(Protocal::Message).size(), 1u);
        EXPECT_EQ(Of(Protocal::Message)[0].data, Bytes{0x42});
        EXPECT_FALSE(manager->client().connected());
        EXPECT_EQ(manager->client().BufferedBytes(), 0u);
        // The client reads the length as a signed number, so the log must show -1 and not
        // 4294967295.
        EXPECT_FALSE(
            log.Errors("Protocol error:> frame length " + std::to_string(static_cast<std::int32_t>(length)))
                .empty());
        EXPECT_TRUE(peer.WaitForClientGone());
    }
}

TEST_F(NetworkFixture, FrameAtTheLimitIsAcceptedAcrossManyReads) {
    orv::SocketSettings settings;
    settings.maxFrameLength = 70000;
    MakeManager(settings);
    ConnectToPeer();
    // The limit covers the whole frame, header included, so 69994 body bytes make exactly 70000
    // and must still pass.
    const Bytes body = Body(70000 - 6, 5);
    ASSERT_TRUE(peer.SendFrame(body));
    ASSERT_TRUE(PumpUntil([&] { return !Of(Protocal::Message).empty(); }));
    EXPECT_EQ(Of(Protocal::Message)[0].data, body);
    EXPECT_TRUE(manager->client().connected());
}

TEST_F(NetworkFixture, RefusedConnectIsContainedAndRaisesNothing) {
    // A port that was free a moment ago and has no listener now.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);

    manager->Connect("127.0.0.1", ntohs(address.sin_port));
    ASSERT_TRUE(PumpUntil([&] { return !log.Errors("Connect failed:>").empty(); }));
    PumpFrames(3);
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(manager->client().connected());

    // The port is above 65535. The error is expected in the log as soon as Connect returns, which
    // is why no frames are pumped before the count.
    manager->Connect("127.0.0.1", 70000);  // fails before any socket exists
    EXPECT_EQ(log.Errors("Connect failed:>").size(), 2u);

    ConnectToPeer();  // the client is still usable afterwards
}

TEST_F(NetworkFixture, ReconnectStartsWithAnEmptyReceiveBuffer) {
    ConnectToPeer();
    const Bytes wire = peer.Encode(Body(10));
    // Leaves the header and two body bytes of a 16-byte frame behind. If they outlived the
    // reconnect, the next frame's bytes would be taken as the rest of this body.
    ASSERT_TRUE(peer.SendRaw(Bytes(wire.begin(), wire.begin() + 8)));
    ASSERT_TRUE(PumpUntil([&] { return manager->client().BufferedBytes() == 8; }));

    delivered.clear();
    ConnectToPeer();
    EXPECT_EQ(manager->client().BufferedBytes(), 0u);
    ASSERT_TRUE(peer.SendFrame(Bytes{1}));
    ASSERT_TRUE(PumpUntil([&] { return !Of(Protocal::Message).empty(); }));
    EXPECT_EQ(Of(Protocal::Message)[0].data, Bytes{1});
}

}  // namespace
}  // namespace net_tests
