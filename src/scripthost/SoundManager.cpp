#include "scripthost/SoundManager.h"

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "framework/ScriptHost.h"
#include "scripthost/AppConst.h"

namespace orv {

namespace {
class SilentOutput final : public AudioOutput {
public:
    std::shared_ptr<AudioClip> Load(const std::string& path) override {
        auto slash = path.find_last_of('/');
        return std::make_shared<AudioClip>(AudioClip{slash == std::string::npos ? path : path.substr(slash + 1)});
    }
    void PlayLoop(const AudioClip&) override {}
    void Stop() override {}
    void PlayAt(const AudioClip&, const engine::Vector3&) override {}
};

int Switch(const char* key) { return engine::Engine::Current()->prefs().GetInt(AppConst::AppPrefix() + key, 1); }
}  // namespace

SoundManager::SoundManager() : output_(std::make_shared<SilentOutput>()) {}

std::shared_ptr<AudioClip> SoundManager::LoadAudioClip(const std::string& path) {
    if (auto it = sounds_.find(path); it != sounds_.end()) return it->second;
    auto clip = output_->Load(path);
    if (clip) sounds_[path] = clip;
    return clip;
}

bool SoundManager::CanPlayBackSound() const { return Switch("BackSound") == 1; }
bool SoundManager::CanPlaySoundEffect() const { return Switch("SoundEffect") == 1; }

void SoundManager::PlayBacksound(const std::string& name, bool canPlay) {
    if (clip_ && canPlay && name.find(clip_->name) != std::string::npos) return;  // already playing
    if (canPlay) {
        clip_ = LoadAudioClip(name);
        if (clip_) output_->PlayLoop(*clip_);
        return;
    }
    output_->Stop();
    clip_.reset();
    if (ScriptHost* lua = LuaManager()) lua->LuaGC();  // what Util.ClearMemory does for scripts
}

void SoundManager::Play(const std::shared_ptr<AudioClip>& clip, const engine::Vector3& position) {
    if (clip && CanPlaySoundEffect()) output_->PlayAt(*clip, position);
}

}  // namespace orv
