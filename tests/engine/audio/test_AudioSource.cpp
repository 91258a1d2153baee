/*
 * Checks audio decoding and playback without sound hardware. Clips are decoded from WAV bytes
 * built in memory, played through sources, and observed on a silent device that records what was
 * started. Time moves only when a test runs frames, so a sound's end is reached by stepping past
 * the clip's length. The fixture installs the device after the engine is set up and resets audio
 * before the engine goes down.
 */
#include "engine/audio/AudioSource.h"

#include "engine/EngineFixture.h"
#include "engine/audio/AudioFixtures.h"
#include "engine/GameObject.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/SilentAudioDevice.h"

namespace {

using engine::AudioClip;
using testing_support::MakeWav;

class AudioTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device = &engine::Audio::UseSilentDevice();
    }
    void TearDown() override {
        engine::Audio::Reset();
        EngineTest::TearDown();
    }
    // Mono clip lasting frames / rate seconds. It uses EXPECT because ASSERT cannot return from a
    // non-void function, so after a failed decode the caller still receives null.
    AudioClip* Clip(const char* name, int frames, int rate = 8000) {
        std::string error;
        auto wav = MakeWav(1, rate, frames);
        AudioClip* clip = AudioClip::Decode(name, wav, error);
        EXPECT_NE(clip, nullptr) << error;
        return clip;
    }
    engine::SilentAudioDevice* device = nullptr;
};

TEST_F(AudioTest, WavDecodesToItsSamplesAndLength) {
    std::string error;
    // 11025 frames at 22050 Hz last 0.5 s. The frame count stays 11025 although two channels hold
    // 22050 values.
    auto wav = MakeWav(2, 22050, 11025);
    AudioClip* clip = AudioClip::Decode("stereo", wav, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 11025u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->data()[3], 21);  // the fixture's ramp survives decoding
}

TEST_F(AudioTest, DamagedAudioIsRefusedWithAReason) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto oversized = MakeWav(1, 8000, 10, 0x7FFFFFF0u);  // data chunk claims 2 GB
    auto truncated = MakeWav(1, 8000, 100);
    // Cuts 50 of the 200 sample bytes while the header still declares 200.
    truncated.resize(truncated.size() - 50);
    auto badChannels = MakeWav(1, 8000, 10);
    // Offset 22 is the low byte of the channel count; the high byte is already zero for one
    // channel.
    badChannels[22] = 0;  // zero channels
    std::vector<Case> cases = {{"not audio", {'a', 'b', 'c', 'd'}},
                               {"data past the end", oversized},
                               {"truncated", truncated},
                               {"no channels", badChannels},
                               {"ogg signature only", {'O', 'g', 'g', 'S', 0, 0, 0}}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::Decode("x", c.bytes, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A data chunk too short for one sample frame decodes to an empty clip.
TEST_F(AudioTest, WavWithAnEmptyOrOneByteDataChunkIsAnEmptyClip) {
    for (std::uint32_t dataBytes : {0u, 1u}) {
        // Zero frames leave just the 44-byte header, which the next lines extend by hand.
        auto wav = MakeWav(1, 8000, 0);
        wav[40] = static_cast<std::uint8_t>(dataBytes);  // the data chunk's size
        wav.resize(wav.size() + dataBytes, 0x55);
        // Keeps the RIFF size in step with the edit, 36 or 37, so the short data chunk is the one
        // unusual thing in the file.
        wav[4] = static_cast<std::uint8_t>(wav.size() - 8);
        std::string error;
        AudioClip* clip = AudioClip::Decode("short", wav, error);
        ASSERT_NE(clip, nullptr) << dataBytes << ": " << error;
        EXPECT_EQ(clip->samples(), 0u) << dataBytes;
        EXPECT_FLOAT_EQ(clip->length(), 0.0f) << dataBytes;
    }
}

TEST_F(AudioTest, SourcePlaysForTheClipLengthOrUntilStopped) {
    AudioClip* clip = Clip("beep", 8000);  // 1 second
    auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->Play();
    ASSERT_EQ(device->played().size(), 1u);
    EXPECT_EQ(device->played()[0].clip, "beep");
    // Five steps reach 0.5 s of the 1 s clip. The six that follow reach 1.1 s, clear of the
    // boundary where rounding in the summed steps could matter.
    Frames(5, 0.1);
    EXPECT_TRUE(source->isPlaying());
    Frames(6, 0.1);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Three seconds is three times the clip, so a source that ignored `loop` would have finished
    // by now.
    Frames(30, 0.1);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotAtAPointIsRecordedAndCleansUpAfterItself) {
    AudioClip* clip = Clip("hit", 4000);  // half a second
    engine::AudioSource::PlayClipAtPoint(clip, {3, 4, 0}, 0.5f);
    ASSERT_EQ(device->played().size(), 1u);
    const auto& shot = device->played()[0];
    EXPECT_TRUE(shot.params.oneShot);
    EXPECT_FALSE(shot.params.loop);
    EXPECT_TRUE(shot.params.positioned);
    EXPECT_FLOAT_EQ(shot.params.position.x, 3);
    EXPECT_FLOAT_EQ(shot.params.position.y, 4);
    EXPECT_FLOAT_EQ(shot.params.volume, 0.5f);
    // The helper object is found by its exact name. It has to be present first, or its absence
    // later would prove nothing.
    Frames(1);
    EXPECT_NE(engine::GameObject::Find("One shot audio"), nullptr);
    Frames(6);
    EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr);
}

TEST_F(AudioTest, DestroyingTheSourceStopsItsSound) {
    AudioClip* clip = Clip("music", 8000);
    auto* object = engine::GameObject::Create("bgm");
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->Play();
    // The voice is saved before the object goes, because `source` must not be used afterwards.
    // Looping rules out the sound simply running out.
    auto voice = device->played().back().voice;
    engine::Object::Destroy(object);
    Frames(1);
    EXPECT_FALSE(device->IsPlaying(voice));
}

}  // namespace
