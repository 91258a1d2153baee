// The framework's sound manager ("SoundManager"; bound for scripts, not made
// by the start-up). The background sound plays on an engine AudioSource on
// the manager's object (added when the object has none); clips come from
// the built-in resources and are cached by path. Switches are stored
// preferences AppPrefix + "BackSound" / "SoundEffect" (int, default 1 = on).
#pragma once

#include <map>
#include <string>

#include "engine/Object.h"
#include "engine/math/Vector3.h"
#include "framework/Base.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace orv {

class SoundManager : public Manager {
public:
    // The cached clip, else the built-in resource `path` (cached unless it
    // loaded nothing). A cached clip that has been destroyed is loaded again.
    engine::AudioClip* LoadAudioClip(const std::string& path);
    bool CanPlayBackSound() const;
    // Keeps a playing clip whose name occurs in `name` when canPlay; else
    // with canPlay loads `name`, loops and plays it; without canPlay stops,
    // clears the clip and frees memory (Util.ClearMemory).
    void PlayBacksound(const std::string& name, bool canPlay);
    bool CanPlaySoundEffect() const;
    // Plays the clip once at a world position when sound effects are on.
    void Play(engine::AudioClip* clip, const engine::Vector3& position);

    // The source on the manager's object (made on first need).
    engine::AudioSource* audio();

protected:
    void Awake() override;

private:
    engine::Ref<engine::AudioSource> audio_;
    std::map<std::string, engine::Ref<engine::AudioClip>> sounds_;
};

}  // namespace orv
