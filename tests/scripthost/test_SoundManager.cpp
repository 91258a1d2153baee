// The framework's sound manager on an AudioSource and the silent device.
#include "scripthost/ManagerFixture.h"

#include "../engine/audio/AudioFixtures.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/audio/AudioSource.h"
#include "scripthost/SoundManager.h"

namespace host_tests {
namespace {

using orv::SoundManager;

// Adds the sound manager and three sound files to what ManagerTest provides. The tests call the
// manager directly and judge the result by the device's list of played sounds.
class SoundManagerTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // Lengths matter to the tests: the music must still be playing after 30 frames, while the
        // click must have ended within 10.
        WriteResource("sound/bgm_login.wav", testing_support::MakeWav(1, 8000, 8000 * 3));
        WriteResource("sound/bgm_town.wav", testing_support::MakeWav(1, 8000, 8000 * 3));
        WriteResource("sound/click.wav", testing_support::MakeWav(1, 8000, 800));
        sm = orv::Facade::Instance().AddManager<SoundManager>("SoundManager");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use sm
        // unchecked.
        ASSERT_NE(sm, nullptr);
    }
    // The key is the application prefix followed by the switch name, and it has to equal the key
    // the manager reads, or the switch would have no effect.
    void SetSwitch(const char* key, int value) { engine->prefs().SetInt(orv::AppConst::AppPrefix() + key, value); }
    // A stopped sound stays in the device's list with its flag set. So played().size() counts
    // sounds ever started, and this counts those not yet stopped.
    std::size_t Playing() const {
        std::size_t n = 0;
        for (const auto& s : device->played()) n += s.stopped ? 0 : 1;
        return n;
    }

    SoundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, SwitchesReadTheStoredPreferencesDefaultingToOn) {
    EXPECT_TRUE(sm->CanPlayBackSound());
    EXPECT_TRUE(sm->CanPlaySoundEffect());
    // Just the value 1 means on; 2 and -1 read as off, like 0.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [value, on] : cases) {
        SetSwitch("BackSound", value);
        // The other switch gets a different value each time (1 gives 0, 2 gives -1, -1 gives 2),
        // so a mix-up of the two keys would show.
        SetSwitch("SoundEffect", 1 - value);
        EXPECT_EQ(sm->CanPlayBackSound(), on) << value;
        EXPECT_EQ(sm->CanPlaySoundEffect(), 1 - value == 1) << value;
    }
}

TEST_F(SoundManagerTest, LoadAudioClipCachesByPathButNotNothing) {
    engine::AudioClip* clip = sm->LoadAudioClip("sound/click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(sm->LoadAudioClip("sound/click"), clip);
    // The miss must not be cached: once the file exists, the same path has to load.
    EXPECT_EQ(sm->LoadAudioClip("sound/later"), nullptr);
    WriteResource("sound/later.wav", testing_support::MakeWav(1, 8000, 80));
    EXPECT_NE(sm->LoadAudioClip("sound/later"), nullptr) << "a path that gave nothing is tried again";
}

TEST_F(SoundManagerTest, PlayBacksoundKeepsTheSameClipPlayingAndSwitchesOthers) {
    engine::AudioSource* source = sm->audio();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(sm->gameObject()->GetComponent<engine::AudioSource>(), source);

    sm->PlayBacksound("sound/bgm_login", true);
    ASSERT_EQ(device->played().size(), 1u);
    EXPECT_TRUE(device->played()[0].params.loop);
    EXPECT_TRUE(source->isPlaying());
    // Lets the clip run on, so that a restart by the second call would add a second entry to the
    // device's list.
    Frames(30);
    sm->PlayBacksound("sound/bgm_login", true);
    EXPECT_EQ(device->played().size(), 1u) << "not restarted";
    EXPECT_TRUE(source->isPlaying());

    sm->PlayBacksound("sound/bgm_town", true);
    ASSERT_EQ(device->played().size(), 2u);
    EXPECT_EQ(device->played()[1].clip, "sound/bgm_town");
    EXPECT_EQ(Playing(), 1u) << "the old clip stopped";

    // False stops the music and also clears the source's clip, even though the path names the clip
    // now playing.
    sm->PlayBacksound("sound/bgm_town", false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip.Get(), nullptr);
    EXPECT_EQ(Playing(), 0u);
}

TEST_F(SoundManagerTest, PlayFiresAOneShotAtThePositionOnlyWhenEffectsAreOn) {
    engine::AudioClip* click = sm->LoadAudioClip("sound/click");
    sm->Play(click, {1, 2, 3});
    ASSERT_EQ(device->played().size(), 1u);
    const auto& shot = device->played()[0];
    EXPECT_TRUE(shot.params.oneShot);
    EXPECT_TRUE(shot.params.positioned);
    EXPECT_FLOAT_EQ(shot.params.position.y, 2);
    // The sound plays on a temporary object of this name, which is removed when the sound ends.
    EXPECT_NE(engine::GameObject::Find("One shot audio"), nullptr);
    Frames(10);
    EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr) << "gone once the sound ended";

    SetSwitch("SoundEffect", 0);
    sm->Play(click, {0, 0, 0});
    sm->Play(nullptr, {0, 0, 0});
    EXPECT_EQ(device->played().size(), 1u);
}

}  // namespace
}  // namespace host_tests
