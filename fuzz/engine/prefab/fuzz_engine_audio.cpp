// Decodes arbitrary bytes as a WAV or OGG clip.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"

// Tries both decoders on the same bytes, each with its own output, and traps when a successful
// decode holds more samples than its bound; a refused input is a normal result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::DecodedAudio audio;
    std::string error;
    std::span<const std::uint8_t> bytes(data, size);
    if (engine::DecodeWav(bytes, audio, error) && audio.samples.size() > engine::AudioClip::kMaxClipSamples * 2)
        __builtin_trap();
    engine::DecodedAudio ogg;
    if (engine::DecodeOgg(bytes, ogg, error) && ogg.samples.size() > engine::AudioClip::kMaxClipSamples)
        __builtin_trap();
    return 0;
}
