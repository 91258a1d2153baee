// Arbitrary bytes fed to the frame reassembler in arbitrary read sizes, as
// the socket client feeds it. Checks the reassembler's contracts: bodies fit
// the limit, the buffer stays bounded, a failed feed leaves nothing behind,
// and the same stream fed one byte at a time (every frame through the
// buffer) gives the same bodies and the same outcome.
#include <cstdlib>
#include <vector>

#include "ReassemblyInput.h"
#include "net/FrameCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < fuzz_net::kPrefixSize) return 0;
    const std::size_t maxLength = fuzz_net::MaxFrameLength(data[1]);
    orv::FrameReassembler reassembler(data[0], maxLength);
    std::uint32_t state = data[2];
    std::size_t at = fuzz_net::kPrefixSize;
    std::vector<std::vector<std::uint8_t>> messages;
    bool failed = false;
    while (at < size) {
        const std::size_t n = std::min(fuzz_net::NextReadSize(state), size - at);
        const auto result = reassembler.Feed(data + at, n, [&](const std::uint8_t* body, std::size_t length) {
            if (length + orv::kFrameHeaderSize > maxLength) std::abort();
            messages.emplace_back(body, body + length);
        });
        at += n;
        if (result == orv::FrameReassembler::Result::BadLength) {
            if (reassembler.Buffered() != 0) std::abort();
            failed = true;
            break;  // the connection would be closed here
        }
        if (reassembler.Buffered() > maxLength + n) std::abort();
    }

    orv::FrameReassembler bytewise(data[0], maxLength);
    std::vector<std::vector<std::uint8_t>> expected;
    bool expectedFailure = false;
    for (std::size_t i = fuzz_net::kPrefixSize; i < at && !expectedFailure; ++i) {
        expectedFailure = bytewise.Feed(data + i, 1, [&](const std::uint8_t* body, std::size_t length) {
            expected.emplace_back(body, body + length);
        }) == orv::FrameReassembler::Result::BadLength;
    }
    if (expected != messages || expectedFailure != failed) std::abort();
    if (failed ? bytewise.LastBadLength() != reassembler.LastBadLength()
               : bytewise.Buffered() != reassembler.Buffered())
        std::abort();
    return 0;
}
