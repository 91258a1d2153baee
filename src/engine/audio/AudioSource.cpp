/*
 * Turns a component's fields into device calls. Play keeps the voice id it gets, and Stop,
 * isPlaying and SetVolume act on that id, where 0 means no voice. Disabling or destroying the
 * component stops the voice.
 */
#include "engine/audio/AudioSource.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/audio/Audio.h"

namespace engine {

PlayParams AudioSource::Params(bool oneShot) const {
    PlayParams p;
    // A one-shot never loops, since PlayOneShot keeps no id with which to stop it.
    p.loop = loop && !oneShot;
    p.volume = mute ? 0.0f : volume;
    p.pitch = pitch;
    p.oneShot = oneShot;
    if (gameObject()) {
        p.positioned = true;
        p.position = transform()->position();
    }
    return p;
}

void AudioSource::Play() {
    // Runs even when no clip is set, so Play without a clip still ends the old sound.
    Stop();
    if (AudioClip* c = clip.Get()) voice_ = Audio::Device().Play(*c, Params(false));
}

void AudioSource::Stop() {
    if (voice_) Audio::Device().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && Audio::Device().IsPlaying(voice_); }

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    PlayParams p = Params(true);
    p.volume *= volumeScale;
    Audio::Device().Play(*oneShot, p);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    if (voice_) Audio::Device().SetVolume(voice_, mute ? 0.0f : value);
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume) {
    if (!clip) return;
    GameObject* object = GameObject::Create("One shot audio");
    object->transform()->SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    PlayParams p = source->Params(true);
    // The id is kept here, unlike in PlayOneShot, so that Update can tell when the sound has
    // ended.
    source->voice_ = Audio::Device().Play(*clip, p);
    source->destroyWhenDone_ = true;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
    if (destroyWhenDone_ && !isPlaying()) {
        // Cleared first so that destruction is requested only once.
        destroyWhenDone_ = false;
        Object::Destroy(gameObject());
    }
}

}  // namespace engine
