// A component that plays an audio clip: Play starts the clip (from the
// start, stopping what this source played before), Stop ends it, loop
// repeats it, PlayOneShot fires a clip beside the current one.
// PlayClipAtPoint makes a temporary object "One shot audio" at a world
// position that plays the clip once and destroys itself when it has ended.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSource final : public Component {
public:
    Ref<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float volume = 1;
    float pitch = 1;

    void Play();
    void Stop();
    bool isPlaying() const;
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    void SetVolume(float value);

    static void PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    PlayParams Params(bool oneShot) const;
    AudioDevice::VoiceId voice_ = 0;
    bool destroyWhenDone_ = false;
};

}  // namespace engine
