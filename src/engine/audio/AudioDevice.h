// Where sounds go. The engine plays through one device at a time (Audio.h):
// the SDL device when an output opens, otherwise the silent device, which
// plays nothing and records every sound it was asked to play (tests read it).
// Main thread only; the SDL side mixes on SDL's audio thread under its lock.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/Vector3.h"

namespace engine {

struct PlayParams {
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool oneShot = false;     // fire and forget (PlayOneShot, PlayClipAtPoint)
    bool positioned = false;  // played at a world position
    Vector3 position;
};

class AudioDevice {
public:
    using VoiceId = std::uint64_t;  // 0 is never a voice

    virtual ~AudioDevice() = default;
    virtual std::string Name() const = 0;
    // Starts a voice; 0 when the clip cannot be played.
    virtual VoiceId Play(const AudioClip& clip, const PlayParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    // True until the voice has ended (a looping voice runs until stopped).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
};

}  // namespace engine
