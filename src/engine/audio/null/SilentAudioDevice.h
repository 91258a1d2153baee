// The headless audio device: plays nothing, records what it was asked to
// play. A voice counts as playing for the clip's length in unscaled frame
// time (Time::realTime of the current engine), a looping one until it
// is stopped, so sound timing under the manual clock matches the real device.
#pragma once

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct PlayedSound {
    AudioDevice::VoiceId voice;
    std::string clip;  // the clip's name
    float length;      // seconds
    PlayParams params;
    double startTime;  // unscaled seconds
    bool stopped = false;
};

class SilentAudioDevice final : public AudioDevice {
public:
    std::string Name() const override { return "silent"; }
    VoiceId Play(const AudioClip& clip, const PlayParams& params) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;

    // Every sound played since the device was made, in order.
    const std::vector<PlayedSound>& played() const { return played_; }

private:
    static double Now();
    std::vector<PlayedSound> played_;
    VoiceId next_ = 1;
};

}  // namespace engine
