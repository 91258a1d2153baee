// Framing without sockets: the outgoing layout and reassembly under every
// way of cutting a stream into reads.
#include <random>

#include <gtest/gtest.h>

#include <cstdint>

#include "net/FrameCodec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kMask = 0x5A;

Bytes Masked(Bytes plain) {
    for (auto& b : plain) b ^= kMask;
    return plain;
}

Bytes PlainFrame(const Bytes& body) {
    const auto length = static_cast<std::uint32_t>(body.size() + 6);
    Bytes frame = {0xC0,
                   0x91,
                   static_cast<std::uint8_t>(length),
                   static_cast<std::uint8_t>(length >> 8),
                   static_cast<std::uint8_t>(length >> 16),
                   static_cast<std::uint8_t>(length >> 24)};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

TEST(FrameCodec, BuildMaskedFrameLayout) {
    const Bytes body = {1, 2, 3};
    EXPECT_EQ(orv::BuildMaskedFrame(body.data(), body.size(), kMask), Masked(PlainFrame(body)));
    EXPECT_EQ(orv::BuildMaskedFrame(nullptr, 0, kMask), Masked(Bytes{0xC0, 0x91, 6, 0, 0, 0}));
}

TEST(FrameCodec, MaskBytesHandlesEveryTailLength) {
    for (std::size_t n = 0; n < 40; ++n) {
        Bytes src(n), dst(n);
        for (std::size_t i = 0; i < n; ++i) src[i] = static_cast<std::uint8_t>(i * 37);
        orv::MaskBytes(dst.data(), src.data(), n, kMask);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(dst[i], src[i] ^ kMask) << n << "/" << i;
    }
}

// The wide loops: every length across two 64-byte rounds, at every start
// offset within a 16-byte lane, out of place and in place.
TEST(FrameCodec, MaskBytesWideLoopsMatchBytewiseXor) {
    for (std::size_t offset = 0; offset < 16; ++offset)
        for (std::size_t n = 0; n < 160; ++n) {
            Bytes src(offset + n), dst(offset + n, 0xEE);
            for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 53 + 11);
            Bytes inPlace = src;
            orv::MaskBytes(dst.data() + offset, src.data() + offset, n, kMask);
            orv::MaskBytes(inPlace.data() + offset, inPlace.data() + offset, n, kMask);
            for (std::size_t i = 0; i < offset; ++i) ASSERT_EQ(dst[i], 0xEE) << "wrote before the start";
            for (std::size_t i = offset; i < offset + n; ++i) {
                ASSERT_EQ(dst[i], src[i] ^ kMask) << offset << "+" << n << "/" << i;
                ASSERT_EQ(inPlace[i], src[i] ^ kMask) << "in place " << offset << "+" << n << "/" << i;
            }
        }
}

// Random bodies (empty ones included) cut at random points, fed in random
// read sizes: the bodies come out whole and in order, except that a final
// empty frame with nothing behind it stays buffered.
TEST(FrameReassembler, AnyCuttingGivesTheSameMessages) {
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        std::vector<Bytes> bodies;
        Bytes wire;
        const int frames = 1 + static_cast<int>(random() % 12);
        for (int f = 0; f < frames; ++f) {
            Bytes body(random() % 4 == 0 ? 0 : random() % 300);
            for (auto& b : body) b = static_cast<std::uint8_t>(random());
            const Bytes frame = Masked(PlainFrame(body));
            wire.insert(wire.end(), frame.begin(), frame.end());
            bodies.push_back(std::move(body));
        }
        wire.push_back(kMask ^ 0xC0);  // one byte of a next frame releases a trailing empty frame

        orv::FrameReassembler reassembler(kMask);
        std::vector<Bytes> got;
        std::size_t at = 0;
        while (at < wire.size()) {
            const std::size_t n = std::min<std::size_t>(wire.size() - at, 1 + random() % 97);
            const auto result = reassembler.Feed(
                wire.data() + at, n,
                [&](const std::uint8_t* p, std::size_t size) { got.emplace_back(p, p + size); });
            ASSERT_EQ(result, orv::FrameReassembler::Result::Ok);
            at += n;
        }
        ASSERT_EQ(got, bodies) << "round " << round;
        EXPECT_EQ(reassembler.Buffered(), 1u);
    }
}

TEST(FrameReassembler, BufferStaysBoundedByOneFramePlusOneRead) {
    constexpr std::size_t kLimit = 4096;
    orv::FrameReassembler reassembler(kMask, kLimit);
    // A header claiming the limit, then the body trickling in.
    const Bytes header = Masked({0xC0, 0x91, 0x00, 0x10, 0x00, 0x00});
    ASSERT_EQ(reassembler.Feed(header.data(), header.size(), [](auto, auto) {}),
              orv::FrameReassembler::Result::Ok);
    const Bytes chunk(100, kMask);
    std::size_t messages = 0;
    for (int i = 0; i < 200; ++i) {
        reassembler.Feed(chunk.data(), chunk.size(), [&](auto, std::size_t size) {
            ++messages;
            EXPECT_EQ(size, kLimit - 6);
        });
        EXPECT_LE(reassembler.Buffered(), kLimit + chunk.size());
    }
    EXPECT_GE(messages, 1u);
}

TEST(FrameReassembler, LengthOutsideTheLimitsFailsAndDiscards) {
    struct Case {
        std::uint32_t field;
        orv::FrameReassembler::Result result;
        std::size_t limit = 1000;
    };
    const std::size_t kNoLimit = SIZE_MAX;  // negative lengths still fail
    const Case cases[] = {
        {0, orv::FrameReassembler::Result::BadLength},
        {5, orv::FrameReassembler::Result::BadLength},
        {6, orv::FrameReassembler::Result::Ok},
        {1000, orv::FrameReassembler::Result::Ok},
        {1001, orv::FrameReassembler::Result::BadLength},
        {0x80000000u, orv::FrameReassembler::Result::BadLength},
        {0xFFFFFFFFu, orv::FrameReassembler::Result::BadLength},
        {0x7FFFFFFFu, orv::FrameReassembler::Result::Ok, kNoLimit},
        {0x80000000u, orv::FrameReassembler::Result::BadLength, kNoLimit},
        {0xFFFFFFFAu, orv::FrameReassembler::Result::BadLength, kNoLimit},
        {5, orv::FrameReassembler::Result::BadLength, kNoLimit},
    };
    for (const auto& c : cases) {
        orv::FrameReassembler reassembler(kMask, c.limit);
        const Bytes wire =
            Masked({0, 0, static_cast<std::uint8_t>(c.field), static_cast<std::uint8_t>(c.field >> 8),
                    static_cast<std::uint8_t>(c.field >> 16), static_cast<std::uint8_t>(c.field >> 24), 0});
        EXPECT_EQ(reassembler.Feed(wire.data(), wire.size(), [](auto, auto) {}), c.result) << c.field << " limit " << c.limit;
        if (c.result == orv::FrameReassembler::Result::BadLength) {
            EXPECT_EQ(reassembler.Buffered(), 0u);
        }
    }
}

// Runs of equal small frames (the direct walk's fast case) broken by other
// lengths, frames around one unmasking block (58/59-byte bodies) and larger,
// fed in reads up to twice the socket's: the same bodies as when the stream
// arrives one byte at a time, which goes through the buffer for every frame.
TEST(FrameReassembler, LargeReadsOfRunsGiveWhatByteReadsGive) {
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        Bytes wire;
        std::size_t frames = 0;
        while (wire.size() < 30000) {
            const std::size_t sizes[] = {0, 1, 26, 32, 57, 58, 59, 60, 200, 3000};
            const std::size_t size = random() % 3 == 0 ? random() % 70 : sizes[random() % 10];
            const std::size_t repeat = 1 + random() % (random() % 2 ? 40 : 3);
            for (std::size_t r = 0; r < repeat; ++r, ++frames) {
                Bytes body(size);
                for (auto& b : body) b = static_cast<std::uint8_t>(random());
                const Bytes frame = Masked(PlainFrame(body));
                wire.insert(wire.end(), frame.begin(), frame.end());
            }
        }
        const auto feedAll = [&](auto nextRead) {
            orv::FrameReassembler reassembler(kMask);
            std::vector<Bytes> got;
            for (std::size_t at = 0; at < wire.size();) {
                const std::size_t n = std::min(wire.size() - at, nextRead());
                EXPECT_EQ(reassembler.Feed(wire.data() + at, n,
                                           [&](const std::uint8_t* p, std::size_t size) { got.emplace_back(p, p + size); }),
                          orv::FrameReassembler::Result::Ok);
                at += n;
            }
            return std::make_pair(got, reassembler.Buffered());
        };
        const auto bytewise = feedAll([] { return std::size_t{1}; });
        const auto large = feedAll([&] { return 1 + random() % (random() % 4 ? 16384 : 100); });
        ASSERT_EQ(large.first, bytewise.first) << "round " << round;
        EXPECT_EQ(large.second, bytewise.second);
        EXPECT_GE(bytewise.first.size() + 1, frames);  // a trailing empty frame may wait
    }
}

// A bad length inside one read, behind a run of equal frames: the frames
// before it come out, then the feed fails with nothing kept. Limits below
// one unmasking block refuse small frames just past them.
TEST(FrameReassembler, BadLengthAfterARunInOneRead) {
    struct Case {
        std::uint32_t bad;
        std::size_t limit;
    };
    for (const auto [bad, limit] :
         {Case{0u, 4096}, Case{5u, 4096}, Case{38u + 1000000u, 4096}, Case{0xFFFFFFFFu, 4096}, Case{39u, 38},
          Case{64u, 63}}) {
        Bytes wire;
        for (int i = 0; i < 50; ++i) {
            const Bytes frame = Masked(PlainFrame(Bytes(32, static_cast<std::uint8_t>(i))));
            wire.insert(wire.end(), frame.begin(), frame.end());
        }
        const Bytes header = Masked({0xC0, 0x91, static_cast<std::uint8_t>(bad), static_cast<std::uint8_t>(bad >> 8),
                                     static_cast<std::uint8_t>(bad >> 16), static_cast<std::uint8_t>(bad >> 24)});
        wire.insert(wire.end(), header.begin(), header.end());
        wire.resize(wire.size() + 200, kMask);
        orv::FrameReassembler reassembler(kMask, limit);
        std::vector<std::uint8_t> firsts;
        EXPECT_EQ(reassembler.Feed(wire.data(), wire.size(),
                                   [&](const std::uint8_t* p, std::size_t size) {
                                       EXPECT_EQ(size, 32u);
                                       firsts.push_back(p[0]);
                                   }),
                  orv::FrameReassembler::Result::BadLength)
            << bad;
        EXPECT_EQ(firsts.size(), 50u) << bad;
        EXPECT_EQ(firsts.empty() ? 0 : firsts.back(), 49);
        EXPECT_EQ(reassembler.Buffered(), 0u);
        EXPECT_EQ(reassembler.LastBadLength(), static_cast<std::int32_t>(bad));
    }
}

}  // namespace
