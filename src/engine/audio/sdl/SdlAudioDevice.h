// The SDL audio output: one stereo 16-bit stream at 48 kHz; voices are mixed
// in SDL's callback (nearest-sample rate conversion, mono spread to both
// sides, clipped sums). Positions are recorded but not panned: the game's
// sounds are flat 2D.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    // Null (with `error` set) when SDL has no audio output here.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;

    std::string Name() const override { return "sdl"; }
    VoiceId Play(const AudioClip& clip, const PlayParams& params) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const std::vector<std::int16_t>> samples;  // a copy: the clip may be destroyed while playing
        int channels, frequency;
        double position = 0;  // in source frames
        PlayParams params;
    };
    SdlAudioDevice() = default;
    static void Callback(void* self, std::uint8_t* stream, int length);
    void Mix(std::int16_t* out, int frames);

    std::uint32_t device_ = 0;
    int rate_ = 48000;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine
