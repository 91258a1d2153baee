/*
 * Tests loading assets by path from the resources folder and raw files from the packaged folder.
 * The fixture fills both folders with small files before each test, and the tests then check the
 * kind of object a path gives, that repeated loads share one object, that names and links cannot
 * lead out of the folders, and that unused assets are released. The loader is reached through
 * static functions, so its state is reset around each test.
 */
#include "engine/assets/Resources.h"

#include <fstream>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"
#include "engine/gfx/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFixtures.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefab/Prefab.h"
#include "engine/web/TextureData.h"

namespace {

namespace fs = std::filesystem;

class ResourcesTest : public testing_support::EngineTest {
protected:
    // The engine comes first because its settings name the folders filled here: `root` lies below
    // the appData path, and "streaming" is the packagedResources path.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::Reset();
        root = dir / "data" / "Resources";
        engine::TextureData t;
        t.width = 4;
        t.height = 2;
        // 4 x 2 pixels with 4 bytes each make 32 bytes.
        t.pixels.assign(32, 9);
        Write("ui/icon.png", engine::EncodePng(t));
        Write("sfx/click.wav", testing_support::MakeWav(1, 8000, 80));
        // The same name exists in both folders with different contents, 3 bytes here and the 4
        // bytes of "pack" below, so the size tells which folder an answer came from.
        Write("FirstPack/JMA_FIRSTPACK", {1, 2, 3});
        std::string prefab = R"({"name": "Speaker", "components": [{"type": "AudioSource",
            "fields": {"clip": {"asset": "sfx/click", "kind": "audio"}}}]})";
        Write("Speaker.prefab.json", {prefab.begin(), prefab.end()});
        fs::create_directories(dir / "streaming" / "FirstPack");
        std::ofstream(dir / "streaming" / "FirstPack" / "JMA_FIRSTPACK", std::ios::binary) << "pack";
    }
    // Undoes SetUp() in reverse order: Resources is reset while the engine still exists.
    void TearDown() override {
        engine::Resources::Reset();
        EngineTest::TearDown();
    }
    // The stream closes at the end of the function, so the file can be read as soon as this
    // returns.
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        fs::create_directories((root / name).parent_path());
        std::ofstream out(root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path root;
};

// Paths are given without an ending, and the file found decides the type: the .prefab.json file
// becomes a prefab, and the file with no ending at all a text asset.
TEST_F(ResourcesTest, LoadsEachKindByPathWithoutEnding) {
    auto* texture = engine::Resources::LoadTexture2D("ui/icon");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(engine::Resources::LoadTexture2D("ui/icon"), texture);  // made once
    auto* sprite = engine::Resources::LoadSprite("ui/icon");  // the whole texture as a sprite
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_FLOAT_EQ(sprite->rect().height, 2);
    // 80 samples at 8000 per second last 0.01 seconds.
    EXPECT_FLOAT_EQ(engine::Resources::LoadAudioClip("sfx/click")->length(), 0.01f);
    auto* pack = dynamic_cast<engine::TextAsset*>(engine::Resources::Load("FirstPack/JMA_FIRSTPACK"));
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->bytes().size(), 3u);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "ResourcesLoad name : FirstPack/JMA_FIRSTPACK"));

    auto* prefab = dynamic_cast<engine::Prefab*>(engine::Resources::Load("Speaker"));
    ASSERT_NE(prefab, nullptr);
    auto* source = engine::Instantiate(*prefab)->GetComponent<engine::AudioSource>();
    // The prefab refers to the clip by path, and both ways must end at one shared object.
    EXPECT_EQ(source->clip.Get(), engine::Resources::LoadAudioClip("sfx/click"));

    EXPECT_EQ(engine::Resources::Load("nothing/here"), nullptr);
    auto packaged = engine::Resources::ReadPackagedFile("FirstPack/JMA_FIRSTPACK");
    ASSERT_TRUE(packaged);
    EXPECT_EQ(packaged->size(), 4u);
}

// The secret file lies one level above the resources folder, exactly where "../secret" points. A
// null therefore means that the name was refused and not merely that no file was there.
TEST_F(ResourcesTest, NamesNeverLeaveTheirFolder) {
    std::ofstream(dir / "data" / "secret.txt") << "x";
    for (const char* name : {"../secret", "/etc/passwd", "ui/../../secret", ""}) {
        EXPECT_EQ(engine::Resources::Load(name), nullptr) << name;
        EXPECT_FALSE(engine::Resources::ReadPackagedFile(name)) << name;
    }
    // Packaged files are read by their full name, so the names in the loop, which lack the ending,
    // would miss the file anyway. This one points straight at it from the packaged folder.
    EXPECT_FALSE(engine::Resources::ReadPackagedFile("../data/secret.txt"));
}

// The names used here contain no "..", so a check of the text alone would let them pass; the links
// have to be resolved to see where they lead. Each folder gets a linked directory and a linked
// file, since the two are met at different places in a path.
TEST_F(ResourcesTest, LinksBelowTheFolderDoNotLeadOutOfIt) {
    // Outside both folders: a secret file and a folder of secrets.
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "secret.txt") << "secret";
    fs::create_directory_symlink(dir / "outside", root / "linked");
    fs::create_symlink(dir / "outside" / "secret.txt", root / "leak.txt");
    const fs::path packaged = dir / "streaming";
    fs::create_directory_symlink(dir / "outside", packaged / "linked");
    fs::create_symlink(dir / "outside" / "secret.txt", packaged / "leak.txt");
    EXPECT_EQ(engine::Resources::Load("linked/secret"), nullptr);
    EXPECT_EQ(engine::Resources::Load("leak"), nullptr);
    EXPECT_FALSE(engine::Resources::ReadPackagedFile("linked/secret.txt"));
    EXPECT_FALSE(engine::Resources::ReadPackagedFile("leak.txt"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "refused: it leads outside"));

    // A link that stays inside the folder is followed.
    fs::create_directory_symlink(root / "ui", root / "alias");
    // Guards against refusing links altogether: only the place a link leads to may decide.
    EXPECT_NE(engine::Resources::LoadTexture2D("alias/icon"), nullptr);
    fs::create_symlink(packaged / "FirstPack" / "JMA_FIRSTPACK", packaged / "same");
    EXPECT_TRUE(engine::Resources::ReadPackagedFile("same"));
}

// Both assets are held through a Ref, yet only the clip survives. A Ref does not keep its asset
// alive; it turns empty when the asset is released, while use by a component in the scene counts.
TEST_F(ResourcesTest, ReleaseUnusedAssetsKeepsWhatTheSceneUsesAndCanBeAwaited) {
    engine::Ref<engine::Texture2D> unused = engine::Resources::LoadTexture2D("ui/icon");
    engine::Ref<engine::AudioClip> used = engine::Resources::LoadAudioClip("sfx/click");
    engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>()->clip = used.Get();
    bool resumed = false;
    // Held in a variable because the coroutine uses the lambda's captures when it resumes during
    // Frames().
    auto routine = [&]() -> engine::Routine {
        co_yield engine::Resources::ReleaseUnusedAssets();
        resumed = true;
    };
    engine->routines().Start(nullptr, routine());
    // The release has to finish and the routine to resume within two frames, or `resumed` stays
    // false.
    Frames(2);
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(unused);
    EXPECT_TRUE(used);
    EXPECT_NE(engine::Resources::LoadTexture2D("ui/icon"), nullptr);  // loads again on demand
}

}  // namespace
