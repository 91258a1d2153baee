/*
 * Plays voices through an SDL output stream. Main-thread calls edit the voice list, and SDL's
 * audio thread calls Callback, whose Mix reads the list, advances each voice and drops the
 * finished ones. The mutex guards the list on both sides.
 */
#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    // SDL keeps this raw pointer for the callback, so the object must stay at one address until
    // the stream is closed.
    want.userdata = device.get();
    // Only the rate may differ from the request; SDL converts the rest, so Mix can count on 16-bit
    // stereo.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->device_ == 0) {
        error = SDL_GetError();
        // Balances the init above; the destructor will not do it, because device_ is still 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->rate_ = have.freq;
    // SDL opens devices paused. Starting it last means that rate_ is set before the first
    // callback.
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) {
        // Closing ends the callbacks before the voices and the mutex are destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

AudioDevice::VoiceId SdlAudioDevice::Play(const AudioClip& clip, const PlayParams& params) {
    // Without samples there is nothing to mix, so no voice is made.
    if (clip.data().empty()) return 0;
    std::lock_guard lock(mutex_);
    Voice v{next_++, std::make_shared<const std::vector<std::int16_t>>(clip.data()), clip.channels(), clip.frequency(), 0,
            params};
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void SdlAudioDevice::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void SdlAudioDevice::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.id == voice) v.params.volume = volume;
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
    // A frame is two 16-bit samples, 4 bytes: 4096 bytes are 1024 frames.
    static_cast<SdlAudioDevice*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream), length / 4);
}

void SdlAudioDevice::Mix(std::int16_t* out, int frames) {
    // Summed in float so that loud voices can exceed the 16-bit range until the final clamp. With
    // no voices the zeros are written out as silence.
    std::vector<float> sum(static_cast<std::size_t>(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        const auto& s = *v.samples;
        const std::size_t total = s.size() / static_cast<std::size_t>(v.channels);
        // Source frames to advance per output frame: a 44100 Hz clip on a 48000 Hz output at pitch
        // 1 moves 0.91875. A pitch of zero or below counts as 1.
        const double step = static_cast<double>(v.frequency) / rate_ * (v.params.pitch > 0 ? v.params.pitch : 1.0);
        for (int f = 0; f < frames; ++f) {
            auto frame = static_cast<std::size_t>(v.position);
            if (frame >= total) {
                if (!v.params.loop) break;
                // Subtracting the length instead of resetting to 0 keeps the overshoot: position
                // 100.4 in a 100-frame clip goes on at 0.4.
                v.position -= static_cast<double>(total);
                frame = static_cast<std::size_t>(v.position);
            }
            const std::int16_t* p = &s[frame * static_cast<std::size_t>(v.channels)];
            // Channels past the second are not heard.
            float left = p[0], right = v.channels > 1 ? p[1] : p[0];
            sum[f * 2] += left * v.params.volume;
            sum[f * 2 + 1] += right * v.params.volume;
            v.position += step;
        }
    }
    // Removing ended voices is what makes IsPlaying turn false; looping ones stay until stopped.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return !v.params.loop &&
                                            v.position >= static_cast<double>(v.samples->size() / v.channels);
                                 }),
                  voices_.end());
    // Clamps instead of wrapping: 30000 + 10000 comes out as 32767, not as a negative value.
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768.0f, 32767.0f));
}

}  // namespace engine
