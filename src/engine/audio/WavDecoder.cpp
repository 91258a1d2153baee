// WAV through SDL. The RIFF chunks are walked here first, so that SDL only
// ever sees a file whose chunk sizes fit the bytes and whose samples fit
// the clip limit; SDL then decodes and converts to 16-bit samples.
#include <SDL.h>

#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// Reads a little-endian value byte by byte, whatever the host's byte order or the pointer's
// alignment: 44 AC 00 00 (hex) gives 0xAC44, or 44100.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct WavHeader {
    int format = 0, channels = 0, frequency = 0, bits = 0;
    std::uint64_t dataSize = 0;
};

// Walks the chunks until both the format and the data chunk are found, in either order, then
// checks the values. Other chunks are skipped by their size. On failure `h` may be partly filled.
bool CheckHeader(std::span<const std::uint8_t> bytes, WavHeader& h, std::string& error) {
    bool haveFormat = false, haveData = false;
    // Skips "RIFF", the 4-byte size and "WAVE", which DecodeWav has already checked for.
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size() && !(haveFormat && haveData)) {
        const std::uint8_t* chunk = bytes.data() + pos;
        std::uint64_t size = U32(chunk + 4);
        // The loop condition guarantees 8 bytes after `pos`, so this subtraction cannot wrap.
        if (size > bytes.size() - pos - 8) return error = "WAV chunk runs past the end of the file", false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end 24 bytes into the chunk: its 8-byte header plus these 16.
            if (size < 16) return error = "WAV format chunk is too short", false;
            h.format = U16(chunk + 8);
            h.channels = U16(chunk + 10);
            // Capped so that the cast to int cannot turn negative; a capped rate still fails the
            // range check below.
            h.frequency = static_cast<int>(std::min<std::uint32_t>(U32(chunk + 12), 1u << 30));
            h.bits = U16(chunk + 22);
            if (h.format == 0xFFFE && size >= 40) h.format = U16(chunk + 32);  // extensible: the sub-format
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            h.dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
        pos += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    if (!haveFormat || !haveData) return error = "WAV file has no format or no data chunk", false;
    if (h.format != 1 && h.format != 3) return error = "WAV samples are neither PCM nor float", false;
    if (h.channels < 1 || h.channels > AudioClip::kMaxChannels) return error = "WAV channel count out of range", false;
    if (h.frequency < 1 || h.frequency > AudioClip::kMaxFrequency) return error = "WAV sample rate out of range", false;
    // Float must be 32 bits wide, PCM 8, 16, 24 or 32. This also keeps the divisor below from
    // being zero.
    bool bitsOk = h.format == 3 ? h.bits == 32 : (h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32);
    if (!bitsOk) return error = "WAV sample size not supported", false;
    // Counts samples over all channels, not bytes: 16-bit data is divided by 2, 24-bit data by 3.
    if (h.dataSize / (static_cast<unsigned>(h.bits) / 8) > AudioClip::kMaxClipSamples)
        return error = "WAV clip is longer than the clip limit", false;
    return true;
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return error = "not a WAV file", false;
    // SDL_RWFromConstMem takes the size as an int.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return error = "WAV file too large", false;
    WavHeader header;
    if (!CheckHeader(bytes, header, error)) return false;

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return error = std::string("WAV: ") + SDL_GetError(), false;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw`, on failure too, so it is not freed here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return error = std::string("WAV: ") + SDL_GetError(), false;

    bool ok = true;
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format changes. The result
    // is negative on error, 0 when the data is already 16-bit in native order, and 1 when a
    // conversion is needed.
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, static_cast<int>(spec.freq), AUDIO_S16SYS,
                                  spec.channels, static_cast<int>(spec.freq));
    std::vector<std::uint8_t> work;
    if (built < 0) {
        error = std::string("WAV: ") + SDL_GetError();
        ok = false;
    } else {
        // The conversion works in place in a buffer len_mult times as long.
        work.assign(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)), 0);
        // An empty data chunk may come back as a null buffer: copy nothing.
        if (length > 0) std::memcpy(work.data(), buffer, length);
        if (built > 0) {
            cvt.len = static_cast<int>(length);
            cvt.buf = work.data();
            if (SDL_ConvertAudio(&cvt) != 0) {
                error = std::string("WAV: ") + SDL_GetError();
                ok = false;
            }
            // len_cvt is the byte count after conversion: 1000 bytes of 8-bit samples become 2000,
            // 1000 bytes of float become 500.
            work.resize(static_cast<std::size_t>(cvt.len_cvt));
        } else {
            work.resize(length);
        }
    }
    // Reached on conversion errors as well, which is why they set `ok` rather than return.
    SDL_FreeWAV(buffer);
    if (!ok) return false;
    out.channels = spec.channels;
    out.frequency = spec.freq;
    // `work` counts bytes and each sample takes two.
    out.samples.resize(work.size() / 2);
    if (!out.samples.empty()) std::memcpy(out.samples.data(), work.data(), out.samples.size() * 2);
    return true;
}

}  // namespace engine
