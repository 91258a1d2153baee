/*
 * Feeds sprite atlases to the manager, either by handing a built atlas to OnAtlasLoaded or through
 * Initialize, which reads Atlas.json from the resources. An atlas holds two parallel lists, atlas
 * names and sprites, and OnAtlasLoaded turns them into the static table that Get searches by both
 * names. Initialize finishes on a later frame, so its results are read after Frames(1).
 */
#include <gtest/gtest.h>

#include "engine/Texture2D.h"
#include "engine/assets/DataObject.h"
#include "engine/gfx/Sprite.h"
#include "resources/ResourcesFixture.h"

namespace {

using orv::OrvAtlasManager;

class AtlasTest : public resources_tests::ResourcesTest {
protected:
    // Each call makes a new texture and sprite, so two sprites with the same name still differ by
    // pointer, and the pointer comparisons can tell which one the table kept.
    engine::Sprite* MakeSprite(const std::string& name) {
        auto* texture = engine::Texture2D::Create(8, 8, engine::TextureFormat::RGBA32);
        return engine::Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f}, name);
    }
};

TEST_F(AtlasTest, FirstSpriteOfANameWinsAndLookupsNeedBothNames) {
    auto* atlas = OrvAtlasManager::Create();
    auto* first = MakeSprite("btn_ok");
    atlas->Add("blue", first);
    atlas->Add("blue", MakeSprite("btn_ok"));
    auto* red = MakeSprite("btn_ok");
    atlas->Add("red", red);
    OrvAtlasManager::OnAtlasLoaded(atlas);
    EXPECT_TRUE(OrvAtlasManager::initialized);
    EXPECT_EQ(OrvAtlasManager::instance.Get(), atlas);
    EXPECT_EQ(OrvAtlasManager::Get("blue", "btn_ok"), first);
    EXPECT_EQ(OrvAtlasManager::Get("red", "btn_ok"), red);
    EXPECT_EQ(OrvAtlasManager::Get("green", "btn_ok"), nullptr);
    EXPECT_EQ(OrvAtlasManager::Get("blue", "btn_cancel"), nullptr);
}

TEST_F(AtlasTest, InitializeLoadsTheAtlasDataFromResourcesAFrameLater) {
    WriteResource("ui/ok.png", "");  // unreadable: that sprite stays empty and is reported
    // Neither path yields a sprite, yet atlasNames keeps both entries: failed sprites do not
    // shorten the lists, which would shift later names onto the wrong sprites.
    WriteResource("Atlas.json", R"({"atlasNames": ["blue", "blue"], "sprites": ["ui/missing", "ui/ok"]})");
    bool done = false;
    OrvAtlasManager::Initialize([&] { done = true; });
    EXPECT_FALSE(OrvAtlasManager::initialized);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(OrvAtlasManager::initialized);
    ASSERT_NE(OrvAtlasManager::instance.Get(), nullptr);
    EXPECT_EQ(OrvAtlasManager::instance->atlasNames.size(), 2u);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "ui/missing"));
}

TEST_F(AtlasTest, AMissingAtlasOrUnequalListsLeaveAUsableState) {
    OrvAtlasManager::Initialize();
    Frames(1);
    EXPECT_TRUE(OrvAtlasManager::initialized);
    EXPECT_EQ(OrvAtlasManager::instance.Get(), nullptr);
    EXPECT_TRUE(OrvAtlasManager::spriteTable.empty());

    auto* atlas = OrvAtlasManager::Create();
    auto* ok = MakeSprite("ok");
    atlas->Add("a", ok);
    // Now two names stand against one sprite. The mismatch is logged as an error, but the complete
    // pair before it must still be found.
    atlas->atlasNames.push_back("a");  // a name without its sprite
    OrvAtlasManager::OnAtlasLoaded(atlas);
    EXPECT_EQ(OrvAtlasManager::Get("a", "ok"), ok);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "differ in length"));
}

}  // namespace
