// Lua description of SoundManager.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "scripthost/SoundManager.h"

namespace orv {

void RegisterSoundManager(luabind::State& lua) {
    lua.Class<SoundManager>("SoundManager")
        .Inherits<Manager>()
        /// @lua SoundManager:LoadAudioClip(path) -> AudioClip|nil -- built-in resource, cached by path
        .Method("LoadAudioClip", [](SoundManager& m, std::string path) { return m.LoadAudioClip(path); })
        /// @lua SoundManager:CanPlayBackSound() -> boolean; SoundManager:CanPlaySoundEffect() -> boolean
        .Method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
        .Method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
        /// @lua SoundManager:PlayBacksound(name, canPlay) -- loops the clip; keeps it when already set
        .Method("PlayBacksound", [](SoundManager& m, std::string name, bool canPlay) { m.PlayBacksound(name, canPlay); })
        /// @lua SoundManager:Play(clip, position) -- once at a world position when sound effects are on
        .Method("Play", [](SoundManager& m, engine::AudioClip* clip, engine::Vector3 position) { m.Play(clip, position); })
        /// @lua SoundManager.audio -- AudioSource, read-only
        .ReadOnly("audio", [](const SoundManager& m) { return const_cast<SoundManager&>(m).audio(); });
    engine::luatypes::Add<SoundManager>("SoundManager");
}

}  // namespace orv
