/*
 * Checks how a folder of source files becomes a bundle. A file's ending decides its asset kind,
 * and its path relative to the folder, without that ending, becomes the asset name. The tests
 * cover that mapping alone, then a full build read back through the bundle loader, then sources
 * that must stop the build with an error naming the file. Each build works on a temporary folder
 * filled by the test.
 */
#include "engine/bundle/BundleFolderBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempDir.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/SpriteRecord.h"

using engine::AssetKind;

namespace {

// Binary mode keeps "\r\n" and "\n" as given on Windows. The temporary stream closes at the end of
// its statement, so the file is complete on return.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(BundleFolderBuilder, ClassifiesSourcesByTheirEnding) {
    struct Case {
        const char* path;
        const char* name;
        AssetKind kind;
    };
    // The longer endings have to win over plain ".json": otherwise "ui/icon.sprite.json" would
    // become a data object named "ui/icon.sprite". The icon's picture and sprite share one name
    // and differ in kind.
    const Case cases[] = {
        {"ui/icon.png", "ui/icon", AssetKind::Texture},
        {"ui/icon.sprite.json", "ui/icon", AssetKind::Sprite},
        {"a.txt", "a", AssetKind::TextAsset},
        {"a.bytes", "a", AssetKind::TextAsset},
        {"s/click.wav", "s/click", AssetKind::AudioClip},
        {"s/theme.ogg", "s/theme", AssetKind::AudioClip},
        {"LoginPanel.prefab.json", "LoginPanel", AssetKind::Prefab},
        {"fx/spark.particle.json", "fx/spark", AssetKind::ParticleTemplate},
        {"items.json", "items", AssetKind::DataObject},
    };
    for (const auto& c : cases) {
        auto source = engine::ClassifyBundleSource(c.path);
        ASSERT_TRUE(source) << c.path;
        EXPECT_EQ(source->name, c.name);
        EXPECT_EQ(source->kind, c.kind) << c.path;
    }
    EXPECT_FALSE(engine::ClassifyBundleSource("notes.md"));
    // Nothing is left for a name once the ending is removed, so the path is refused.
    EXPECT_FALSE(engine::ClassifyBundleSource(".png"));
}

TEST(BundleFolderBuilder, BuildsABundleOfEveryKindFromAFolder) {
    testing_support::TempDir dir;
    const auto src = dir / "src";
    // The PNG signature is followed by filler, so the build must accept a picture without decoding
    // it.
    Write(src / "ui/atlas.png", "\x89PNG\r\n\x1a\n....");
    // The texture is given by asset name, without ".png", and must be among the folder's sources.
    Write(src / "ui/button.sprite.json", R"({"texture": "ui/atlas", "rect": [0, 8, 16, 8], "pivot": [0, 1]})");
    Write(src / "text/intro.txt", "hello");
    // The explicit length of 16 is needed because a plain literal would end at its first zero
    // byte.
    Write(src / "sfx/click.wav", std::string("RIFF\0\0\0\0WAVEfmt ", 16));
    Write(src / "LoginPanel.prefab.json", "{}");
    Write(src / "fx/spark.particle.json", "{\"rate\": 3}");
    Write(src / "items.json", "[]");
    // This file is passed over silently, which is why eight files give seven assets. A visible
    // file with an unknown ending fails the build instead.
    Write(src / ".DS_Store", "skipped");

    engine::AssetBundleWriter writer;
    engine::AddBundleFolder(src, writer);
    EXPECT_EQ(writer.Count(), 7u);
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromMemory(writer.Build(), error);
    ASSERT_NE(bundle, nullptr) << error;
    const auto* sprite = bundle->Find("ui/button", AssetKind::Sprite);
    ASSERT_NE(sprite, nullptr);
    auto record = engine::SpriteRecord::Decode(*bundle->ReadBytes(*sprite));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->texture, "ui/atlas");
    EXPECT_EQ(record->rect, engine::Rect(0, 8, 16, 8));
    EXPECT_EQ(bundle->ReadBytes(*bundle->Find("text/intro", AssetKind::TextAsset)),
              (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
}

TEST(BundleFolderBuilder, BrokenSourcesFailTheBuildNamingTheFile) {
    struct Case {
        const char* file;
        const char* content;
        const char* errorPart;
    };
    // In "c.sprite.json" the rect has two numbers instead of four. Its texture "x" is missing as
    // well, so the expected "needs" error also fixes which problem is reported first.
    const Case cases[] = {
        {"pic.png", "GIF89a", "not a PNG"},
        {"clip.wav", "MP3?", "not a WAV or OGG"},
        {"item.json", "{broken", "not valid JSON"},
        {"b.sprite.json", R"({"texture": "nowhere", "rect": [0, 0, 1, 1]})", "is not in the folder"},
        {"c.sprite.json", R"({"texture": "x", "rect": [0, 0]})", "needs"},
        {"readme.md", "#", "unknown file ending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new folder for each case leaves one file that can cause the error.
        testing_support::TempDir dir;
        Write(dir / "src" / c.file, c.content);
        engine::AssetBundleWriter writer;
        try {
            engine::AddBundleFolder(dir / "src", writer);
            // Reached when nothing was thrown. An exception outside std::runtime_error passes the
            // catch and fails the test too.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.errorPart), std::string::npos) << e.what();
        }
    }
}

}  // namespace
