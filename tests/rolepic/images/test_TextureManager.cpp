// TextureManager over real archives in the persistent data folder, a
// stand-in for the bundles, and widgets on a canvas.
#include "rolepic/images/TextureManager.h"

#include <gtest/gtest.h>

#include "rolepic/images/ImageArchiveTestSupport.h"

namespace {

using namespace image_test;
using engine::FilterMode;
using engine::TextureFormat;

// Each test writes its archives first and then calls Init, because Init is the step that indexes
// them. Files written later are unknown until the next Init.
class TextureManagerTest : public ImageArchiveTest {};

// The dictionary is keyed by the spelling as asked, while the archive lookup ignores case. One
// stored picture therefore ends up as three assets with three separate textures.
TEST_F(TextureManagerTest, ZeroPaddedNameIsFoundUnderAnySpellingAndRegisteredPerSpelling) {
    // Archive entries carry their extension, but requests leave it off: "bg_001" finds
    // "bg_001.jmg".
    WriteJmg("a.jmg", {Solid("bg_001.jmg", 4, 2)});
    TextureManager::Init();
    engine::Texture2D* seen[3];
    int i = 0;
    for (const char* spelling : {"bg_001", "BG_001", "Bg_001"}) {
        seen[i] = TextureManager::GetJpg(ETextureUseType::Scene, spelling);
        ASSERT_NE(seen[i], nullptr) << spelling;
        EXPECT_EQ(seen[i]->width(), 4);
        EXPECT_EQ(seen[i]->GetPixel32(0, 0), (engine::Color32{1, 2, 3, 255}));
        ++i;
    }
    EXPECT_EQ(TextureManager::textureAssetDic().size(), 3u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::Scene, "bg_001"), seen[0]);  // cached
    // A hit in an archive ends the search, so the bundles are not asked at all.
    EXPECT_TRUE(bundleRequests.empty());
}

// SetPng turns a leading "l" into upper case before it registers the name, so "logo" is stored
// under "LOGO" and still matches the archive's "logo.pmg". The callback form passes the name on
// unchanged and goes straight to the bundles.
TEST_F(TextureManagerTest, LowerCaseLRuleAppliesToSetPngButNotToSetPngByCallBack) {
    WritePmg("a.pmg", {Solid("logo.pmg", 2, 2)});
    TextureManager::Init();
    auto* raw = Widget();
    TextureManager::SetPng(ETextureUseType::UI, "logo", raw);
    EXPECT_EQ(TextureManager::textureAssetDic().count("LOGO"), 1u);
    EXPECT_EQ(TextureManager::textureAssetDic().count("logo"), 0u);
    ASSERT_NE(raw->texture(), nullptr);

    // Starts as true so that the false seen below can only come from the callback having run.
    bool result = true;
    TextureManager::SetPngByCallBack(ETextureUseType::UI, "logo", Widget("Other"), [&](bool ok) { result = ok; });
    EXPECT_EQ(bundleRequests, (std::vector<std::string>{"logo"}));  // not the archive, not upper-cased
    EXPECT_FALSE(result);
    EXPECT_EQ(Count(rolepicLog.Texts(), "Get Png Fail !! logo Not Found"), 1);
}

// The cost of a picture is width times height, here 8 * 4 = 32. The second UI request finds the
// use already held and the Scene use adds nothing, so three calls still total 32.
TEST_F(TextureManagerTest, UICostIsCountedOncePerAssetAndReleasedOnce) {
    WriteJmg("a.jmg", {Solid("icon.jmg", 8, 4)});
    TextureManager::Init();
    TextureManager::GetJpg(ETextureUseType::UI, "icon");
    TextureManager::GetJpg(ETextureUseType::UI, "icon");
    TextureManager::GetJpg(ETextureUseType::Scene, "icon");
    EXPECT_EQ(TextureManager::totalUICost, 32);
    auto asset = TextureManager::textureAssetDic().at("icon");
    asset->UnUse(ETextureUseType::UI);
    asset->UnUse(ETextureUseType::UI);
    EXPECT_EQ(TextureManager::totalUICost, 0);  // the second release held nothing
    asset->UnUse(ETextureUseType::Scene);
    // Only when the last use is released may the asset be removed; the UI releases alone would
    // leave the Scene use holding it.
    EXPECT_TRUE(asset->canRemove());
}

// Two pictures of 2048 * 1024 = 2097152 plus one of 8 * 8 = 64 come to 4194368, above the budget
// of 3145828. Releasing one big picture brings the total to 2097216, which is below it, so the
// second big picture must stay.
TEST_F(TextureManagerTest, CheckTextureCostReleasesTheEarlierInvisibleAssetAndStopsBelowTheBudget) {
    WriteJmg("a.jmg", {Solid("first.jmg", 2048, 1024), Solid("second.jmg", 2048, 1024), Solid("shown.jmg", 8, 8)});
    TextureManager::Init();
    TextureManager::maxAssetSize = 3145828;
    auto* shown = Widget();
    TextureManager::GetJpg(ETextureUseType::UI, "shown");  // handed out first but visible below
    TextureManager::textureAssetDic().at("shown")->SetTexture(ETextureUseType::UI, shown);
    // A frame passes between the requests so that the assets get different times; which one counts
    // as earlier depends on that.
    Frames(1);
    TextureManager::GetJpg(ETextureUseType::UI, "first");
    Frames(1);
    TextureManager::GetJpg(ETextureUseType::UI, "second");
    Frames(1);
    // Makes the shown picture look like the oldest of the three, so that only its visible widget
    // can explain why it survives.
    TextureManager::textureAssetDic().at("shown")->verTime = 0;
    EXPECT_EQ(TextureManager::totalUICost, 2 * 2097152 + 64);

    TextureManager::CheckTextureCost();
    EXPECT_EQ(TextureManager::totalUICost, 2097152 + 64);
    EXPECT_EQ(TextureManager::textureAssetDic().count("first"), 0u);
    EXPECT_EQ(TextureManager::textureAssetDic().count("second"), 1u);
    EXPECT_EQ(TextureManager::textureAssetDic().count("shown"), 1u);
    EXPECT_EQ(Count(rolepicLog.Texts(), "UnUse : first"), 1);
    EXPECT_EQ(Count(rolepicLog.Texts(), "UnUse : second"), 0);

    // Below the budget nothing more goes; a hidden widget no longer keeps its picture.
    TextureManager::CheckTextureCost();
    EXPECT_EQ(TextureManager::textureAssetDic().size(), 2u);
    shown->gameObject()->SetActive(false);
    // With a budget of 1, even the 64 of the small picture is too much, so both remaining assets
    // go in whatever order they are taken. The hidden widget is also cleared, so it does not keep
    // pointing at a released texture.
    TextureManager::maxAssetSize = 1;
    TextureManager::CheckTextureCost();
    EXPECT_TRUE(TextureManager::textureAssetDic().empty());
    EXPECT_EQ(shown->texture(), nullptr);
    EXPECT_EQ(TextureManager::totalUICost, 0);
}

// 64 * 64 = 4096 is far over the budget of 1, yet nothing is released, because the Fight use still
// needs the texture. The UI cost stays counted as well, so a total above the budget is a legal
// result of CheckTextureCost.
TEST_F(TextureManagerTest, CheckTextureCostKeepsAssetsOtherUsesHold) {
    WriteJmg("a.jmg", {Solid("shared.jmg", 64, 64)});
    TextureManager::Init();
    TextureManager::maxAssetSize = 1;
    TextureManager::GetJpg(ETextureUseType::UI, "shared");
    TextureManager::GetJpg(ETextureUseType::Fight, "shared");
    TextureManager::CheckTextureCost();
    EXPECT_EQ(TextureManager::textureAssetDic().count("shared"), 1u);
    EXPECT_EQ(TextureManager::totalUICost, 4096);
}

// Each call builds its own texture and hands it to the callback before returning, which is why the
// results can be checked at once. Nothing is registered, so no later budget check or ClearUseType
// can find these textures through the dictionary.
TEST_F(TextureManagerTest, SingleTexturesAreNewEachTimeAndNeitherSharedNorCounted) {
    WritePmg("a.pmg", {Solid("pic.pmg", 4, 4)});
    TextureManager::Init();
    std::vector<engine::Texture2D*> got;
    TextureManager::GetPngSingleTexture("pic", [&](engine::Texture2D* t) { got.push_back(t); });
    TextureManager::GetPngSingleTexture("pic", [&](engine::Texture2D* t) { got.push_back(t); });
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_NE(got[0], got[1]);
    EXPECT_EQ(got[0]->filterMode(), FilterMode::Trilinear);
    EXPECT_TRUE(TextureManager::textureAssetDic().empty());
    EXPECT_EQ(TextureManager::totalUICost, 0);
}

// A stream opens on the first request for a picture, not in Init: after one GetJpg the png stream
// is still closed although its archive is indexed. Clear gives up file handles only, so indexed
// names and textures already handed out remain.
TEST_F(TextureManagerTest, ClearClosesOnlyTheOpenArchiveAndKeepsIndexesAndAssets) {
    WriteJmg("a.jmg", {Solid("bg.jmg", 2, 2)});
    WritePmg("a.pmg", {Solid("pic.pmg", 2, 2)});
    TextureManager::Init();
    TextureManager::GetJpg(ETextureUseType::UI, "bg");
    EXPECT_TRUE(TextureManager::hasJpgStream());
    EXPECT_FALSE(TextureManager::hasPngStream());
    TextureManager::Clear();
    EXPECT_FALSE(TextureManager::hasJpgStream());
    EXPECT_FALSE(TextureManager::hasPngStream());
    EXPECT_FALSE(TextureManager::hasBmpStream());
    EXPECT_EQ(TextureManager::jpgInfos().size(), 1u);
    EXPECT_EQ(TextureManager::textureAssetDic().size(), 1u);
}

TEST_F(TextureManagerTest, RequestsAlternatingBetweenArchivesReopenTheRightFile) {
    WriteJmg("a.jmg", {Solid("red.jmg", 1, 1, {255, 0, 0, 255})});
    WriteJmg("b.jmg", {Solid("blue.jmg", 1, 1, {0, 0, 255, 255})});
    TextureManager::Init();
    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::UI, "red")->GetPixel32(0, 0).r, 255);
    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::UI, "blue")->GetPixel32(0, 0).b, 255);
    // The new spelling misses the cached "red" and forces a real read. At this point b.jmg was the
    // last archive read, so the manager has to switch back to a.jmg instead of reading from
    // whichever stream is open.
    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::UI, "RED")->GetPixel32(0, 0).r, 255);
}

TEST_F(TextureManagerTest, NamesNoArchiveHoldsComeFromTheBundles) {
    TextureManager::Init();
    auto* bundled = BundleTexture("banner", 16, 8);
    // An asset that exists but is no texture; the jpg request below must treat it like a missing
    // name, with the same log line.
    bundleAssets["notATexture"] = engine::GameObject::Create("Prefab");

    // The bundle's own texture is returned, not a copy, and its cost counts like that of an
    // archive picture: 16 * 8 = 128. The dictionary is shared by the formats, so the GetBmp that
    // follows is answered without a second bundle request.
    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::UI, "banner"), bundled);
    EXPECT_EQ(TextureManager::totalUICost, 128);
    EXPECT_EQ(TextureManager::GetBmp(ETextureUseType::UI, "banner"), bundled);  // registered once, cached
    EXPECT_EQ(bundleRequests.size(), 1u);

    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::UI, "notATexture"), nullptr);
    EXPECT_EQ(TextureManager::GetJpg(ETextureUseType::UI, "missing"), nullptr);
    EXPECT_EQ(Count(rolepicLog.Texts(), "Get Jpg Fail !! notATexture Not Found"), 1);
    EXPECT_EQ(Count(rolepicLog.Texts(), "Get Jpg Fail !! missing Not Found"), 1);

    // GetBmp upper-cases a leading "l"; its callback form does not, and is
    // not called when no bundle holds the name.
    BundleTexture("LAMP");
    EXPECT_NE(TextureManager::GetBmp(ETextureUseType::Scene, "lamp"), nullptr);
    int calls = 0;
    TextureManager::GetBmpByCallBack(ETextureUseType::UI, "lamp", [&](engine::Texture2D*) { ++calls; });
    EXPECT_EQ(calls, 0);
    engine::Texture2D* viaCallback = nullptr;
    TextureManager::GetBmpByCallBack(ETextureUseType::UI, "LAMP", [&](engine::Texture2D* t) { viaCallback = t; });
    EXPECT_EQ(viaCallback, bundleAssets["LAMP"]);
    // Unlike the absent "lamp" above, this name is found, so the callback does run, but with null
    // because the asset is not a texture. Callers must handle both outcomes: no call, and a call
    // with null.
    TextureManager::GetBmpByCallBack(ETextureUseType::UI, "notATexture", [&](engine::Texture2D* t) {
        ++calls;
        EXPECT_EQ(t, nullptr);
    });
    EXPECT_EQ(calls, 1);

    // A bundle texture for a single texture is passed on as it is; a name
    // nothing holds still gets an answer.
    engine::Texture2D* single = nullptr;
    TextureManager::GetPngSingleTexture("banner", [&](engine::Texture2D* t) { single = t; });
    EXPECT_EQ(single, bundled);
    int singleCalls = 0;
    TextureManager::GetPngSingleTexture("missing", [&](engine::Texture2D* t) {
        ++singleCalls;
        EXPECT_EQ(t, nullptr);
    });
    EXPECT_EQ(singleCalls, 1);
    EXPECT_EQ(Count(rolepicLog.Texts(), "Get Png Fail !! missing Not Found"), 1);
}

// A damaged archive is dropped as a whole: b_cut.jmg lacks only its last 3 bytes, yet neither of
// its two pictures is indexed. Init goes on with the next file, and a missing folder simply gives
// a count of 0.
TEST_F(TextureManagerTest, BrokenArchivesAreSkippedAndTheOthersIndexed) {
    WriteJmg("a_good.jmg", {Solid("one.jmg", 2, 2)});
    auto truncated = orv::WriteImageArchive({Solid("two.jmg", 2, 2), Solid("three.jmg", 2, 2)});
    truncated.resize(truncated.size() - 3);
    WriteBytes(root() / "ETCJmg" / "b_cut.jmg", truncated);
    WriteBytes(root() / "ETCJmg" / "c_tiny.jmg", {7});
    WriteBytes(root() / "ETCJmg" / "ignored.txt", {0, 0});
    TextureManager::Init();  // no ETCPmg folder at all
    EXPECT_EQ(TextureManager::jpgInfos().size(), 1u);
    EXPECT_TRUE(TextureManager::pngInfos().empty());
    const auto texts = rolepicLog.Texts();
    EXPECT_EQ(Count(texts, "Load jpgInfos Counts 1"), 1);
    EXPECT_EQ(Count(texts, "Load bmpInfos Counts 0"), 1);
    EXPECT_EQ(Count(texts, "Load pngInfos Counts 0"), 1);
    int skipped = 0;
    // rfind with position 0 is a prefix test, and each match adds 1. Two are expected, the cut and
    // the tiny archive; the .txt file is passed over without a log line.
    for (const auto& t : texts) skipped += t.rfind("Skipped image archive ", 0) == 0;
    EXPECT_EQ(skipped, 2);
}

// Init accepts this archive because its index is intact; the mismatch shows only when the picture
// is read. GetJpg then logs and throws before it registers anything, so neither the dictionary nor
// the cost is left with a half-made asset.
TEST_F(TextureManagerTest, StoredDataThatDoesNotFitItsFormatIsRefusedAndNothingRegistered) {
    auto bytes = orv::WriteImageArchive({Solid("bad.jmg", 4, 4)});
    // The byte right after a one-entry index is the format of the first picture.
    bytes[orv::ImageIndexSize(1)] = 3;  // says RGB24: 48 bytes expected, 64 stored
    WriteBytes(root() / "ETCJmg" / "a.jmg", bytes);
    TextureManager::Init();
    ASSERT_EQ(TextureManager::jpgInfos().size(), 1u);
    EXPECT_THROW(TextureManager::GetJpg(ETextureUseType::UI, "bad"), std::runtime_error);
    EXPECT_TRUE(TextureManager::textureAssetDic().empty());
    EXPECT_EQ(TextureManager::totalUICost, 0);
    bool logged = false;
    for (const auto& t : rolepicLog.Texts()) logged |= t.find("Picture bad of ") == 0;
    EXPECT_TRUE(logged);

    // An archive that shrank after indexing is refused the same way.
    WriteBytes(root() / "ETCPmg" / "a.pmg", orv::WriteImageArchive({Solid("gone.pmg", 4, 4)}));
    // A second Init is needed to index the new folder. The index then stays in memory and still
    // lists "gone" after the file behind it has been cut to two bytes.
    TextureManager::Init();
    WriteBytes(root() / "ETCPmg" / "a.pmg", {1, 0});
    EXPECT_THROW(TextureManager::SetPng(ETextureUseType::UI, "gone", Widget()), std::runtime_error);
}

// Init asks the level source and sets the budget from the answer, so the source has to be set
// before Init, and a budget set by hand must come after it. Level 0 shares the smallest budget
// with level 1.
TEST_F(TextureManagerTest, BudgetFollowsTheGraphicsMemoryLevel) {
    const std::pair<int, int32_t> cases[] = {{3, TextureManager::maxAssetSize_L},
                                             {2, TextureManager::maxAssetSize_M},
                                             {1, TextureManager::maxAssetSize_S},
                                             {0, TextureManager::maxAssetSize_S}};
    for (const auto& [level, budget] : cases) {
        // The init-capture copies the value, since C++17 does not let a lambda capture a
        // structured binding directly.
        TextureManager::SetGraphicsLevelSource([level = level] { return level; });
        TextureManager::Init();
        EXPECT_EQ(TextureManager::maxAssetSize, budget) << level;
    }
    EXPECT_EQ(TextureManager::maxAssetSize_L, 5242980);
    EXPECT_EQ(TextureManager::maxAssetSize_M, 4194404);
    EXPECT_EQ(TextureManager::maxAssetSize_S, 3145828);
}

// Jpg pictures get point filtering, a bias of 1 and a single mip level. For png the use type
// decides: UI gives trilinear, None gives point. Two png names are used because a second request
// for a registered name would return the same texture.
TEST_F(TextureManagerTest, FilteringAndMipmapBiasPerCall) {
    WriteJmg("a.jmg", {Solid("j.jmg", 2, 2)});
    WritePmg("a.pmg", {Solid("ui.pmg", 2, 2), Solid("scene.pmg", 2, 2)});
    TextureManager::Init();
    auto* jpg = TextureManager::GetJpg(ETextureUseType::UI, "j");
    EXPECT_EQ(jpg->filterMode(), FilterMode::Point);
    EXPECT_FLOAT_EQ(jpg->mipMapBias(), 1.0f);
    EXPECT_EQ(jpg->mipmapCount(), 1);
    auto* a = Widget("A");
    auto* b = Widget("B");
    TextureManager::SetPng(ETextureUseType::UI, "ui", a);
    TextureManager::SetPng(ETextureUseType::None, "scene", b);
    EXPECT_EQ(a->texture()->filterMode(), FilterMode::Trilinear);
    EXPECT_EQ(b->texture()->filterMode(), FilterMode::Point);
    TextureManager::SetPng(ETextureUseType::UI, "ui", nullptr);  // no widget: nothing
}

// Both pictures are 2 * 2 = 4, and "one" counts once although two widgets asked for it, hence 8.
// Clearing UI leaves "one" without any use, so it is disposed, while "two" only loses its UI share
// and lives on through Scene.
TEST_F(TextureManagerTest, ClearUseTypeDisposesAssetsNoUseHoldsAnyMore) {
    WritePmg("a.pmg", {Solid("one.pmg", 2, 2), Solid("two.pmg", 2, 2)});
    TextureManager::Init();
    auto* onlyUI = Widget("OnlyUI");
    auto* moved = Widget("Moved");
    TextureManager::SetPng(ETextureUseType::UI, "one", onlyUI);
    TextureManager::SetPng(ETextureUseType::UI, "one", moved);
    TextureManager::SetPng(ETextureUseType::UI, "two", moved);  // moved on to another picture
    TextureManager::SetPng(ETextureUseType::Scene, "two", Widget("Scene"));
    // Taken before the clear, because the widget loses its pointer there; the Ref later tells
    // whether the texture object itself is gone.
    engine::Ref<engine::Texture2D> oneTexture(onlyUI->texture());
    EXPECT_EQ(TextureManager::totalUICost, 8);

    TextureManager::ClearUseType(ETextureUseType::UI);
    EXPECT_EQ(TextureManager::textureAssetDic().count("one"), 0u);
    EXPECT_EQ(TextureManager::textureAssetDic().count("two"), 1u);
    EXPECT_EQ(onlyUI->texture(), nullptr);
    // This widget first showed "one", so disposing that asset must not wipe the picture the widget
    // shows now.
    EXPECT_NE(moved->texture(), nullptr);  // keeps "two"
    EXPECT_EQ(TextureManager::totalUICost, 0);
    Frames(1);
    EXPECT_FALSE(oneTexture);  // made from the archive, so destroyed with its asset
}

TEST_F(TextureManagerTest, BmpDataHasNoSourceAndDrawingCallsAreSafe) {
    EXPECT_EQ(TextureManager::GetSimpleBmpData(ETextureUseType::UI, "pic"), nullptr);
    EXPECT_EQ(Count(rolepicLog.Texts(), "Get BmpData Fail !! pic Not Found"), 1);
    auto* t = engine::Texture2D::Create(2, 1, TextureFormat::RGB24);
    // Null data makes this call do nothing.
    TextureManager::DrawSimpleBmp(t, nullptr, 0, 1);
    // The texture is 2 x 1 with 3 bytes per pixel, so exactly 6 bytes fit. Pixel 0 takes 9, 8, 7
    // and pixel 1 takes 6, 5, 4; alpha reads as 255 because RGB24 stores none.
    TextureManager::DrawTexture(t, std::vector<uint8_t>{9, 8, 7, 6, 5, 4});
    EXPECT_EQ(t->GetPixel32(1, 0), (engine::Color32{6, 5, 4, 255}));
    // The upload is dropped without an exception, and the next check sees the old 9 in pixel 0.
    TextureManager::DrawTexture(t, std::vector<uint8_t>{1, 2});  // wrong length: refused
    EXPECT_EQ(t->GetPixel32(0, 0).r, 9);
    TextureManager::DrawTexture(nullptr, std::vector<uint8_t>{1});
}

}  // namespace
