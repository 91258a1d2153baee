/*
 * Builds clips from PCM samples or encoded bytes. Decode picks a decoder by the leading signature
 * and passes its result to Create, which checks the format, trims the samples and hands the clip
 * to the current engine.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

AudioClip* AudioClip::Create(std::string name, int channels, int frequency, std::vector<std::int16_t> samples) {
    // Checked first, so the remainder taken below never divides by zero.
    if (channels < 1 || channels > kMaxChannels) throw std::invalid_argument("AudioClip: channel count out of range");
    if (frequency < 1 || frequency > kMaxFrequency) throw std::invalid_argument("AudioClip: frequency out of range");
    Engine* engine = Engine::Current();
    if (!engine) throw std::logic_error("AudioClip::Create needs a running engine");
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_ = std::move(samples);
    // Drops a trailing partial frame: 7 samples in 2 channels become 6, which is 3 whole frames.
    clip->data_.resize(clip->data_.size() - clip->data_.size() % static_cast<std::size_t>(channels));
    return engine->Adopt(std::move(clip));
}

AudioClip* AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes, std::string& error) {
    DecodedAudio audio;
    bool ok = false;
    // The size tests come first so that the comparisons stay inside the bytes.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        ok = DecodeWav(bytes, audio, error);
    else if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        ok = DecodeOgg(bytes, audio, error);
    else
        error = "not a WAV or OGG file";
    if (!ok) return nullptr;
    return Create(std::move(name), audio.channels, audio.frequency, std::move(audio.samples));
}

}  // namespace engine
