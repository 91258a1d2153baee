// TextureManager as the scripts drive it: the use types by name, pictures
// handed to callbacks and widgets, the budget figures.
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "luabind/State.h"
#include "rolepic/images/ImageArchiveTestSupport.h"
#include "rolepic/images/TextureManager_lua.h"

namespace {

using namespace image_test;

// Gives every test a fresh Lua state with the engine types and the TextureManager bindings
// registered, plus one picture in each kind of archive and one in the bundles. Init is left to the
// scripts, so a test can add further archives first.
class TextureManagerBindingsTest : public ImageArchiveTest {
protected:
    void SetUp() override {
        // Must come first, since the archive and bundle helpers used below belong to the base
        // fixture.
        ImageArchiveTest::SetUp();
        lua.Class<engine::Object>("Object");
        lua.Class<engine::Component>("Component").Inherits<engine::Object>();
        lua.Class<engine::Texture2D>("Texture2D").Inherits<engine::Object>();
        lua.Class<engine::RawImage>("RawImage").Inherits<engine::Component>();
        orv::RegisterTextureManagerBindings(lua);
        WriteJmg("a.jmg", {Solid("bg_001.jmg", 4, 4)});
        WritePmg("a.pmg", {Solid("icon.pmg", 2, 2)});
        BundleTexture("bundled", 2, 1);
    }
    luabind::State lua;
};

TEST_F(TextureManagerBindingsTest, ScriptsReachEveryOperation) {
    auto* raw = Widget();
    lua.SetGlobal("raw", raw);
    // The cost is read before SetPng adds "icon", so it is 4 * 4 = 16 for BG_001 alone. The widget
    // shows "icon" first and then "bundled", which replaces it. The single texture is 2 x 2 with 4
    // bytes per pixel, hence the 16 bytes drawn into it; "\255" reaches Lua unchanged as its
    // decimal escape. The budget of 1 has to be set before CheckTextureCost for it to release
    // anything.
    auto r = lua.DoString(R"(
        TextureManager.Init()
        local t = TextureManager.GetJpg(ETextureUseType.UI, "BG_001")
        local cost = TextureManager.totalUICost
        TextureManager.SetPng(ETextureUseType.UI, "icon", raw)
        local shown, okByCallBack, single, bmp
        TextureManager.SetPngByCallBack(ETextureUseType.Scene, "bundled", raw, function(ok) okByCallBack = ok end)
        TextureManager.GetPngSingleTexture("icon", function(tex) single = tex end)
        TextureManager.GetBmpByCallBack(ETextureUseType.Event, "bundled", function(tex) bmp = tex end)
        local missing = TextureManager.GetBmp(ETextureUseType.UI, "nothing")
        local data = TextureManager.GetSimpleBmpData(ETextureUseType.UI, "nothing")
        TextureManager.DrawSimpleBmp(t, data, 0, 1)
        TextureManager.DrawTexture(single, string.rep("\255", 16))
        TextureManager.maxAssetSize = 1
        TextureManager.CheckTextureCost()
        TextureManager.ClearUseType(ETextureUseType.Scene)
        TextureManager.Clear()
        return t ~= nil, cost, okByCallBack, single ~= nil, bmp ~= nil, missing == nil, data == nil,
               TextureManager.JMG_PACKEDNAME, TextureManager.PMG_PACKEDNAME, TextureManager.maxAssetSize_L,
               ETextureUseType.None, ETextureUseType.Role, EPicFormat.Jpg
    )");
    // The 13 results follow the order of the script's return list; a wrong count stops the test
    // before any index is used.
    ASSERT_EQ(r.size(), 13u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsNumber(), 16);
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_EQ(r[7].AsString(), "ETCJmg");
    EXPECT_EQ(r[8].AsString(), "ETCPmg");
    EXPECT_EQ(r[9].AsNumber(), 5242980);
    // The enum values reach Lua as plain numbers, so scripts may depend on these exact values.
    EXPECT_EQ(r[10].AsNumber(), 0);
    EXPECT_EQ(r[11].AsNumber(), 6);
    EXPECT_EQ(r[12].AsNumber(), 2);
    // BG_001 was invisible and UI-only, so the budget check freed it; the
    // bundle picture lost its Scene use but Event still holds it.
    EXPECT_EQ(TextureManager::textureAssetDic().count("BG_001"), 0u);
    EXPECT_EQ(TextureManager::textureAssetDic().count("bundled"), 1u);
    EXPECT_FALSE(TextureManager::hasJpgStream());
    // The widget keeps its picture because the Event use kept the asset alive when Scene was
    // cleared.
    EXPECT_EQ(raw->texture(), bundleAssets["bundled"]);
}

// The C++ exception from GetJpg must cross into Lua as an ordinary error that pcall catches, with
// its text intact so that a script can report it.
TEST_F(TextureManagerBindingsTest, BrokenEntryBecomesALuaError) {
    auto bytes = orv::WriteImageArchive({Solid("bad.jmg", 2, 2)});
    // The sizes follow from the 2 x 2 picture: 2 bytes per pixel give 8, while Solid stored 4 per
    // pixel, 16 in all.
    bytes[orv::ImageIndexSize(1)] = 7;  // RGB565 takes 8 bytes, 16 are stored
    WriteBytes(root() / "ETCJmg" / "b.jmg", bytes);
    auto r = lua.DoString(R"(
        TextureManager.Init()
        local ok, err = pcall(TextureManager.GetJpg, ETextureUseType.UI, "bad")
        return ok, tostring(err)
    )");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].AsString().find("takes 8"), std::string::npos) << r[1].AsString();
}

}  // namespace
