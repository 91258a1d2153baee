// An audio clip: decoded PCM samples (16-bit, interleaved) with their rate
// and channel count. Made from WAV bytes (through SDL) or OGG Vorbis bytes
// (through stb_vorbis); the bytes come from bundles and downloads, so the
// decoders refuse headers whose sizes do not fit the bytes and any clip past
// kMaxClipSamples before allocating for it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class AudioClip final : public Object {
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxFrequency = 192000;
    // Samples over all channels (about 11 minutes of 48 kHz stereo, 64 MiB).
    static constexpr std::size_t kMaxClipSamples = 32u << 20;

    // Made in the current engine, which owns it until it is destroyed.
    // Throws std::invalid_argument for channels or frequency out of range.
    static AudioClip* Create(std::string name, int channels, int frequency, std::vector<std::int16_t> samples);
    // Decodes WAV or OGG bytes (told apart by their signature); null with
    // `error` set when the bytes are neither or are damaged.
    static AudioClip* Decode(std::string name, std::span<const std::uint8_t> bytes, std::string& error);

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    std::size_t samples() const { return channels_ ? data_.size() / static_cast<std::size_t>(channels_) : 0; }
    // Seconds.
    float length() const { return frequency_ ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f; }
    const std::vector<std::int16_t>& data() const { return data_; }

    AudioClip() = default;

private:
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<std::int16_t> data_;
};

// Decoded PCM as the decoders hand it back.
struct DecodedAudio {
    int channels = 0;
    int frequency = 0;
    std::vector<std::int16_t> samples;
};

// The decoders behind AudioClip::Decode; each fails with `error` set.
bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
bool DecodeOgg(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

}  // namespace engine
