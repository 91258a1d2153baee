/*
 * Keeps a looping background clip on the manager's own AudioSource and plays effects at world
 * positions. PlayBacksound gets the source from audio() and the clip from LoadAudioClip, which
 * tries its map before the resources. Play checks the stored effect switch itself, whereas
 * PlayBacksound goes by its canPlay argument alone.
 */
#include "scripthost/SoundManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "scripthost/AppConst.h"
#include "scripthost/Util.h"

namespace orv {

namespace {
// The switch methods compare with 1, so a stored value other than 1 counts as off.
int Switch(const char* key) { return engine::Engine::Current()->prefs().GetInt(AppConst::AppPrefix() + key, 1); }
}  // namespace

void SoundManager::Awake() { audio(); }

engine::AudioSource* SoundManager::audio() {
    // Without a game object nothing is added and the result is null, which PlayBacksound has to
    // test.
    if (!audio_ && gameObject()) {
        engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>();
        audio_ = source ? source : gameObject()->AddComponent<engine::AudioSource>();
    }
    return audio_.Get();
}

engine::AudioClip* SoundManager::LoadAudioClip(const std::string& path) {
    if (auto it = sounds_.find(path); it != sounds_.end()) {
        if (engine::AudioClip* clip = it->second.Get()) return clip;
        sounds_.erase(it);
    }
    engine::AudioClip* clip = engine::Resources::LoadAudioClip(path);
    if (clip) sounds_[path] = clip;
    return clip;
}

bool SoundManager::CanPlayBackSound() const { return Switch("BackSound") == 1; }
bool SoundManager::CanPlaySoundEffect() const { return Switch("SoundEffect") == 1; }

void SoundManager::PlayBacksound(const std::string& name, bool canPlay) {
    engine::AudioSource* source = audio();
    if (!source) return;
    engine::AudioClip* current = source->clip.Get();
    // The name is a path, so the clip's own name is searched inside it: a clip named "bgm" is kept
    // for "sound/bgm".
    if (current && canPlay && name.find(current->name()) != std::string::npos) return;  // keeps playing
    if (canPlay) {
        source->Stop();
        source->clip = LoadAudioClip(name);
        source->loop = true;
        source->Play();
        return;
    }
    source->Stop();
    source->clip = nullptr;
    Util::ClearMemory();
}

void SoundManager::Play(engine::AudioClip* clip, const engine::Vector3& position) {
    if (clip && CanPlaySoundEffect()) engine::AudioSource::PlayClipAtPoint(clip, position);
}

}  // namespace orv
