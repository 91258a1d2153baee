// Small WAV files made in memory for audio tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

// Shifting makes the order little-endian on any host: 0x01020304 is appended as 04 03 02 01.
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutU16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters, so `tag` needs at least four; the terminating zero is not
// written.
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// 16-bit PCM; `frames` sample frames of a ramp.
inline std::vector<std::uint8_t> MakeWav(int channels, int rate, int frames, std::uint32_t dataSizeOverride = 0) {
    std::vector<std::uint8_t> b;
    std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    PutTag(b, "RIFF");
    // A RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36. The
    // override below does not change it.
    PutU32(b, 36 + data);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, static_cast<std::uint16_t>(channels));
    PutU32(b, static_cast<std::uint32_t>(rate));
    PutU32(b, static_cast<std::uint32_t>(rate * channels * 2));
    PutU16(b, static_cast<std::uint16_t>(channels * 2));
    PutU16(b, 16);
    PutTag(b, "data");
    // Zero means the real size, so a size of zero cannot be forced through the override.
    PutU32(b, dataSizeOverride ? dataSizeOverride : data);
    // Sample i holds i * 7 across interleaved channels, cut to 16 bits once it passes 65535.
    for (int i = 0; i < frames * channels; ++i) PutU16(b, static_cast<std::uint16_t>(i * 7));
    return b;
}

}  // namespace testing_support
