/*
 * Checks the bundle format from both ends: a writer packs named, typed assets into bytes or a
 * file, and the loader indexes them and reads them back. Round trips compare names, kinds, order
 * and content. The refusal tests start from a valid bundle and damage it by cutting, extending or
 * overwriting bytes at known offsets, then expect a null bundle and an error text. The byte
 * offsets used there depend on the exact names and contents added, so changing those assets means
 * working out the offsets again.
 */
#include "engine/bundle/AssetBundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempDir.h"
#include "engine/bundle/AssetBundleFormat.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/SpriteRecord.h"

using engine::AssetBundle;
using engine::AssetBundleWriter;
using engine::AssetKind;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One asset of every kind, and one name used twice with different kinds.
AssetBundleWriter EveryKind() {
    // 0.25 and 1.0 are exact in binary, so the pivot can later be compared with plain equality.
    engine::SpriteRecord sprite{"ui/atlas", engine::Rect(1, 2, 30, 40), engine::Vector2(0.25f, 1.0f)};
    AssetBundleWriter writer;
    // The order of these calls is tested: the texture precedes the sprite of the same name,
    // "sfx/click" is entry 3, and "music/theme" is the second audio clip.
    writer.Add("ui/atlas", AssetKind::Texture, B("\x89PNG\r\n\x1a\nfake"));
    writer.Add("ui/atlas", AssetKind::Sprite, sprite.Encode());
    writer.Add("story/intro", AssetKind::TextAsset, Bytes{0, 1, 2, 255});
    writer.Add("sfx/click", AssetKind::AudioClip, B("RIFF\x04\0\0\0WAVE"));
    writer.Add("music/theme", AssetKind::AudioClip, B("OggS"));
    writer.Add("panels/LoginPanel", AssetKind::Prefab, B("{\"name\":\"LoginPanel\"}"));
    writer.Add("data/items", AssetKind::DataObject, B("[1,2,3]"));
    writer.Add("fx/spark", AssetKind::ParticleTemplate, B("{\"particles\":8}"));
    writer.Add("empty", AssetKind::TextAsset, Bytes{});
    return writer;
}

TEST(AssetBundle, EveryKindRoundTripsFromMemoryAndFile) {
    const auto writer = EveryKind();
    const auto bytes = writer.Build();
    testing_support::TempDir dir;
    writer.WriteFile(dir / "all.bnd3d");

    std::string error;
    // Both bundles are loaded before the first pass through the body, and they share one error
    // string.
    for (auto bundle : {AssetBundle::LoadFromMemory(bytes, error), AssetBundle::LoadFromFile(dir / "all.bnd3d", error)}) {
        ASSERT_NE(bundle, nullptr) << error;
        ASSERT_EQ(bundle->Entries().size(), 9u);
        EXPECT_EQ(bundle->Entries()[3].name, "sfx/click");

        const auto* texture = bundle->Find("ui/atlas", AssetKind::Texture);
        const auto* spriteEntry = bundle->Find("ui/atlas", AssetKind::Sprite);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(spriteEntry, nullptr);
        EXPECT_NE(texture, spriteEntry);
        EXPECT_EQ(bundle->Find("ui/atlas"), texture) << "the first of a name without a kind";
        EXPECT_EQ(bundle->Find("ui/atlas", AssetKind::Prefab), nullptr);
        EXPECT_EQ(bundle->Find("missing"), nullptr);

        EXPECT_EQ(bundle->ReadBytes(*bundle->Find("story/intro", AssetKind::TextAsset)), (Bytes{0, 1, 2, 255}));
        EXPECT_EQ(bundle->ReadBytes(*bundle->Find("data/items", AssetKind::DataObject)), B("[1,2,3]"));
        // A zero-length asset reads as a present but empty value, which differs from the missing
        // value a failed read gives.
        EXPECT_EQ(bundle->ReadBytes(*bundle->Find("empty", AssetKind::TextAsset)), Bytes{});

        const auto sprite = engine::SpriteRecord::Decode(*bundle->ReadBytes(*spriteEntry));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->texture, "ui/atlas");
        EXPECT_EQ(sprite->rect, engine::Rect(1, 2, 30, 40));
        EXPECT_EQ(sprite->pivot.x, 0.25f);
        EXPECT_EQ(sprite->pivot.y, 1.0f);

        const auto audio = bundle->ReadAll(AssetKind::AudioClip);
        ASSERT_TRUE(audio);
        ASSERT_EQ(audio->size(), 2u);
        // Filtering by kind keeps the order in which the assets were added.
        EXPECT_EQ((*audio)[1].entry->name, "music/theme");
        EXPECT_EQ((*audio)[1].bytes, B("OggS"));
        const auto all = bundle->ReadAll();
        ASSERT_TRUE(all);
        EXPECT_EQ(all->size(), 9u);
    }
}

TEST(AssetBundle, UnloadReleasesTheSourceButKeepsTheIndex) {
    testing_support::TempDir dir;
    EveryKind().WriteFile(dir / "b.bnd3d");
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(dir / "b.bnd3d", error);
    ASSERT_NE(bundle, nullptr);
    // The pointer is taken before Unload and compared after it, so the index entries must neither
    // move nor be freed.
    const auto* entry = bundle->Find("data/items", AssetKind::DataObject);
    bundle->Unload();
    EXPECT_FALSE(bundle->IsLoaded());
    EXPECT_EQ(bundle->Find("data/items", AssetKind::DataObject), entry);
    EXPECT_FALSE(bundle->ReadBytes(*entry));
    EXPECT_FALSE(bundle->ReadAll());
    // Windows refuses to delete a file that is open without delete sharing, and this overload of
    // remove throws on failure, so a leftover handle can fail the test there.
    std::filesystem::remove(dir / "b.bnd3d");  // the file is closed
}

TEST(AssetBundle, EveryTruncationAndTrailingByteIsRefused) {
    const auto bytes = EveryKind().Build();
    // Tries every proper prefix, from zero bytes to one short of the full size, so a cut inside
    // the header, index or data is covered.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        std::string error;
        EXPECT_EQ(AssetBundle::LoadFromMemory(Bytes(bytes.begin(), bytes.begin() + length), error), nullptr)
            << "length " << length;
        EXPECT_FALSE(error.empty());
    }
    auto longer = bytes;
    longer.push_back(0);
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(longer, error), nullptr);
    EXPECT_NE(error.find("trailing"), std::string::npos) << error;
}

// Overwrites eight bytes in place, little-endian, so the bundle's length stays the same. `at + 8`
// must not exceed the size.
void Put64(Bytes& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(AssetBundle, CorruptHeadersAndIndexesAreRefused) {
    AssetBundleWriter writer;
    writer.Add("a", AssetKind::TextAsset, B("xyz"));
    writer.Add("b", AssetKind::TextAsset, B("12"));
    const auto good = writer.Build();
    // Index of this bundle: entry "a" at 24 (kind 24, name size 26, name 28,
    // offset 29, size 37), entry "b" at 45 (kind 45, name 49, offset 50, size 58).
    struct Case {
        const char* what;
        void (*corrupt)(Bytes&);
        // Text the error must contain, which shows that the intended check refused the bundle and
        // not an earlier one.
        const char* errorPart;
    };
    // The data is five bytes, "xyz" and "12", so 6 is too large as an offset or a size. In the
    // wrap-around case, an offset of 2^64 - 1 plus a size of 2 gives 1 in 64 bits, which a check
    // on the plain sum would accept. Writing 'a' at 49 renames the second entry, and since both
    // are text assets the pair then collides.
    const Case cases[] = {
        {"bad magic", [](Bytes& b) { b[0] = 'X'; }, "magic"},
        {"future version", [](Bytes& b) { b[4] = 2; }, "version"},
        {"count beyond the index", [](Bytes& b) { b[8] = 0xFF; b[9] = 0xFF; }, "too small"},
        {"count below the index", [](Bytes& b) { b[8] = 1; }, "unused"},
        {"index size beyond the file", [](Bytes& b) { b[14] = 0x10; }, "truncated"},
        {"unknown kind", [](Bytes& b) { b[24] = 9; }, "kind"},
        {"kind zero", [](Bytes& b) { b[24] = 0; }, "kind"},
        {"empty name", [](Bytes& b) { b[26] = 0; }, "empty name"},
        {"name past the index", [](Bytes& b) { b[26] = 0xFF; }, "past the end"},
        {"offset past the data", [](Bytes& b) { Put64(b, 29, 6); }, "outside"},
        {"size past the data", [](Bytes& b) { Put64(b, 37, 6); }, "outside"},
        {"offset and size wrap around", [](Bytes& b) { Put64(b, 50, ~0ull); Put64(b, 58, 2); }, "outside"},
        {"huge size", [](Bytes& b) { Put64(b, 58, ~0ull); }, "outside"},
        {"same name and kind twice", [](Bytes& b) { b[49] = 'a'; }, "twice"},
    };
    std::string error;
    // The undamaged bundle has to load, or every refusal below could have some other cause.
    ASSERT_NE(AssetBundle::LoadFromMemory(good, error), nullptr) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so changes do not add up.
        auto bytes = good;
        c.corrupt(bytes);
        // A message left from the previous case could otherwise satisfy the search below.
        error.clear();
        EXPECT_EQ(AssetBundle::LoadFromMemory(bytes, error), nullptr);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(AssetBundle, MissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromFile("no/such/bundle.bnd3d", error), nullptr);
    EXPECT_NE(error.find("no/such/bundle.bnd3d"), std::string::npos) << error;
}

TEST(AssetBundleWriter, RefusesBadNamesAndDuplicatesAndWritesAtomically) {
    AssetBundleWriter writer;
    writer.Add("a", AssetKind::Prefab, B("{}"));
    EXPECT_THROW(writer.Add("a", AssetKind::Prefab, B("{}")), std::invalid_argument);
    EXPECT_THROW(writer.Add("", AssetKind::Prefab, B("{}")), std::invalid_argument);
    // The name size has two bytes in the index, so 65535 is the longest that fits; 70000 does not.
    EXPECT_THROW(writer.Add(std::string(70000, 'n'), AssetKind::Prefab, B("{}")), std::invalid_argument);
    EXPECT_THROW(writer.Add("k", static_cast<AssetKind>(0), B("{}")), std::invalid_argument);
    // The refused calls left nothing behind; just the first asset counts.
    EXPECT_EQ(writer.Count(), 1u);

    testing_support::TempDir dir;
    { std::ofstream(dir / "old.bnd3d") << "previous"; }
    // Missing folders are not created; the write fails instead.
    EXPECT_THROW(writer.WriteFile(dir / "missing-folder" / "x.bnd3d"), std::runtime_error);
    // Replaces the existing file, and the ".tmp" neighbour must be gone once the call returns.
    writer.WriteFile(dir / "old.bnd3d");
    EXPECT_FALSE(std::filesystem::exists(dir / "old.bnd3d.tmp"));
    std::string error;
    EXPECT_NE(AssetBundle::LoadFromFile(dir / "old.bnd3d", error), nullptr) << error;
}

TEST(SpriteRecord, RefusesIncompleteRecords) {
    const auto bytes = engine::SpriteRecord{"t", engine::Rect(0, 0, 1, 1), {}}.Encode();
    // Every proper prefix of a record is refused, including the empty one.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(engine::SpriteRecord::Decode(std::span(bytes.data(), length))) << length;
    }
    EXPECT_TRUE(engine::SpriteRecord::Decode(bytes));
}

}  // namespace
