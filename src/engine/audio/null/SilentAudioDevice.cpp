/*
 * Logs each requested sound with its start time and answers IsPlaying from that log and the
 * engine's clock. Stopping marks an entry instead of removing it, so the history stays complete.
 */
#include "engine/audio/null/SilentAudioDevice.h"

#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

// Without a current engine the time reads 0.
double SilentAudioDevice::Now() {
    Engine* engine = Engine::Current();
    return engine ? engine->time().realTime() : 0.0;
}

AudioDevice::VoiceId SilentAudioDevice::Play(const AudioClip& clip, const PlayParams& params) {
    VoiceId id = next_++;
    played_.push_back(PlayedSound{id, clip.name(), clip.length(), params, Now()});
    return id;
}

void SilentAudioDevice::Stop(VoiceId voice) {
    for (auto& p : played_)
        if (p.voice == voice) p.stopped = true;
}

void SilentAudioDevice::StopAll() {
    for (auto& p : played_) p.stopped = true;
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    for (const auto& p : played_) {
        if (p.voice != voice) continue;
        if (p.stopped) return false;
        if (p.params.loop) return true;
        // A pitch of zero or below counts as 1. A 3-second clip at pitch 1.5 plays for 2 seconds.
        float pitch = p.params.pitch > 0 ? p.params.pitch : 1.0f;
        return Now() - p.startTime < static_cast<double>(p.length / pitch);
    }
    // An id that was never handed out, 0 included, is not playing.
    return false;
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    for (auto& p : played_)
        if (p.voice == voice) p.params.volume = volume;
}

}  // namespace engine
