// The framework's sound manager ("SoundManager"; bound for scripts, not made
// by the start-up). The engine has no audio yet, so clips and the playing
// source sit behind AudioOutput; the default one is silent and loads a named
// clip for every path. Switches are stored preferences AppPrefix +
// "BackSound" / "SoundEffect" (int, default 1 = on).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "framework/Base.h"

namespace orv {

struct AudioClip {
    std::string name;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A clip from the packaged resources, or null.
    virtual std::shared_ptr<AudioClip> Load(const std::string& path) = 0;
    virtual void PlayLoop(const AudioClip& clip) = 0;  // the source's background clip
    virtual void Stop() = 0;
    virtual void PlayAt(const AudioClip& clip, const engine::Vector3& position) = 0;
};

class SoundManager : public Manager {
public:
    SoundManager();
    void SetOutput(std::shared_ptr<AudioOutput> output) { output_ = std::move(output); }

    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
    bool CanPlayBackSound() const;
    void PlayBacksound(const std::string& name, bool canPlay);
    bool CanPlaySoundEffect() const;
    void Play(const std::shared_ptr<AudioClip>& clip, const engine::Vector3& position);

    // The source's current background clip, or null.
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

private:
    std::shared_ptr<AudioOutput> output_;
    std::map<std::string, std::shared_ptr<AudioClip>> sounds_;
    std::shared_ptr<AudioClip> clip_;
};

}  // namespace orv
