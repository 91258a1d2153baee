#include "engine/ComponentTypes_lua.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "luabind/State.h"

namespace engine {

void RegisterAudio(luabind::State& lua) {
    lua.Class<AudioClip>("AudioClip")
        .Inherits<Object>()
        /// @lua AudioClip.length -- seconds; AudioClip.channels, frequency, samples -- numbers; read-only
        .ReadOnly("length", &AudioClip::length)
        .ReadOnly("channels", &AudioClip::channels)
        .ReadOnly("frequency", &AudioClip::frequency)
        .ReadOnly("samples", [](const AudioClip& c) { return static_cast<double>(c.samples()); });

    lua.Class<AudioSource>("AudioSource")
        .Inherits<Component>()
        /// @lua AudioSource.clip -- AudioClip|nil, read and write
        .Property("clip", [](const AudioSource& s) { return s.clip.Get(); }, [](AudioSource& s, AudioClip* c) { s.clip = c; })
        /// @lua AudioSource.loop, playOnAwake, mute -- booleans; volume, pitch -- numbers
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Property("volume", [](const AudioSource& s) { return s.volume; }, &AudioSource::SetVolume)
        .Field("pitch", &AudioSource::pitch)
        /// @lua AudioSource.isPlaying -- boolean, read-only
        .ReadOnly("isPlaying", &AudioSource::isPlaying)
        /// @lua AudioSource:Play(); AudioSource:Stop()
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        /// @lua AudioSource:PlayOneShot(clip, volumeScale)
        .Method("PlayOneShot", [](AudioSource& s, AudioClip* c, float v) { s.PlayOneShot(c, v); })
        .Method("PlayOneShot", [](AudioSource& s, AudioClip* c) { s.PlayOneShot(c); })
        /// @lua AudioSource.PlayClipAtPoint(clip, position, volume)
        .Static("PlayClipAtPoint", [](AudioClip* c, Vector3 p, float v) { AudioSource::PlayClipAtPoint(c, p, v); })
        .Static("PlayClipAtPoint", [](AudioClip* c, Vector3 p) { AudioSource::PlayClipAtPoint(c, p); });
    luatypes::Add<AudioSource>("AudioSource");
}

}  // namespace engine
