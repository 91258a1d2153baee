// OGG Vorbis through stb_vorbis. The decoder works inside one fixed arena,
// so a hostile header cannot make it allocate without bound, and decoding
// stops with an error once the clip limit is reached.
#include <stb/stb_vorbis.h>

#include <cstring>
#include <memory>

#include "engine/audio/AudioClip.h"

#undef L
#undef C
#undef R

namespace engine {

namespace {
// 8 MiB: 8 << 20 is 8,388,608 bytes.
constexpr int kArenaBytes = 8 << 20;
}

// Fills `out` only on success; on failure it is left untouched.
bool DecodeOgg(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return error = "not an OGG file", false;
    // The size is passed to stb_vorbis as an int, so larger input is refused before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return error = "OGG file too large", false;
    // The decoder's state lives in this block, so it must outlast the stb_vorbis_close call below.
    auto arena = std::make_unique<char[]>(kArenaBytes);
    stb_vorbis_alloc alloc{arena.get(), kArenaBytes};
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc);
    if (!vorbis) return error = "OGG: not a readable Vorbis stream (error " + std::to_string(code) + ")", false;
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    bool ok = true;
    // Errors from here on set `ok` instead of returning, so that the decoder is closed on every
    // path.
    if (info.channels < 1 || info.channels > AudioClip::kMaxChannels) {
        error = "OGG channel count out of range";
        ok = false;
    } else if (info.sample_rate < 1 || info.sample_rate > static_cast<unsigned>(AudioClip::kMaxFrequency)) {
        error = "OGG sample rate out of range";
        ok = false;
    }
    std::vector<std::int16_t> samples;
    if (ok) {
        // Room for 4096 frames: 8192 values for stereo.
        std::vector<short> chunk(4096 * static_cast<std::size_t>(info.channels));
        for (;;) {
            // Takes the buffer size in values over all channels but returns frames per channel,
            // hence the multiplication below: 4096 stereo frames are 8192 values. Zero means the
            // stream has ended.
            int frames = stb_vorbis_get_samples_short_interleaved(vorbis, info.channels, chunk.data(),
                                                                  static_cast<int>(chunk.size()));
            if (frames <= 0) break;
            std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels);
            // Tested before the insert, so `samples` never grows past the limit.
            if (samples.size() + count > AudioClip::kMaxClipSamples) {
                error = "OGG clip is longer than the clip limit";
                ok = false;
                break;
            }
            samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        }
        if (ok && samples.empty()) {
            error = "OGG stream holds no samples";
            ok = false;
        }
    }
    stb_vorbis_close(vorbis);
    if (!ok) return false;
    // `info` is a copy, so it can still be read after the decoder is closed.
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    out.samples = std::move(samples);
    return true;
}

}  // namespace engine
