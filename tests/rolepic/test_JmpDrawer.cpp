// The character drawer: request keys, atlas delivery into pooled textures,
// the self-running animation, mirroring, special tables and Disable.
#include "rolepic/JmpDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "rolepic/JmaIndex.h"
#include "rolepic/JmxaWriter.h"

#include "rolepic/DrawerTestSupport.h"
#include "rolepic/RolepicTestSupport.h"

namespace {

using orv::AtlasRect;
using orv::JmpDrawer;
using rolepic_test::kFourFrameBody;
using rolepic_test::SampleIds;

// The shared baseline for requests. Tests that need a new atlas for the same parts change one
// code, because the codes are part of the request key.
constexpr JmpDrawer::TintCodes kTints{444444444, 444444444, 444444444, 444444444, 444};

// The base fixture supplies the drawer, its widget and the delivery helpers. The listener is
// optional, so only tests that count calls install it through Listen, and they do so before the
// request whose call they count.
class JmpDrawerTest : public rolepic_test::DrawerTest {
protected:
    rolepic_test::LogCapture log;
    int listenerCalls = 0;
    void Listen() {
        drawer->luaListener = [this] { ++listenerCalls; };
    }
};

// The key holds nine part ids, with 0 for an unset one, then the five tints and then the actions.
// A negative tint keeps its sign. No action list and an empty one give the same key, so the drawer
// treats such requests as repeats of each other.
TEST_F(JmpDrawerTest, KeyJoinsIdsTintsAndActions) {
    JmpDrawer::PartIds ids;
    ids.bodyPicId = 1001;
    ids.clothesPicId = 3001;
    EXPECT_EQ(JmpDrawer::MakeAtlasKey(ids, {1, 2, 3, 4, 5}, std::vector<int>{0}), "1001_0_0_0_0_3001_0_0_0_1_2_3_4_5_0");
    EXPECT_EQ(JmpDrawer::MakeAtlasKey(ids, {1, 2, 3, 4, -5}, std::nullopt), "1001_0_0_0_0_3001_0_0_0_1_2_3_4_-5");
    EXPECT_EQ(JmpDrawer::MakeAtlasKey(ids, {1, 2, 3, 4, 5}, std::vector<int>{}), "1001_0_0_0_0_3001_0_0_0_1_2_3_4_5");
}

TEST_F(JmpDrawerTest, CreationDisablesTheWidget) {
    EXPECT_FALSE(rawImage->enabled());
    EXPECT_EQ(drawer->rawImage(), rawImage);
    EXPECT_EQ(drawer->rectTransform(), rect);
    EXPECT_FALSE(drawer->active());
    // The return value tells whether there was a texture to give back, not whether the widget was
    // switched off.
    EXPECT_FALSE(drawer->Disable());  // a fresh drawer had no texture
}

// Walks through the life of a request: queued, delivered, repeated, then changed. A repeat is
// recognised by its key and answered within the call, while a changed tint has to go through the
// queue again.
TEST_F(JmpDrawerTest, RepeatedRequestOnlyCallsTheListenerAndATintMakesANewOne) {
    Listen();
    const std::vector<int> actions{8};
    drawer->GenerateAndDraw(SampleIds(), kTints, actions);
    EXPECT_EQ(orv::JmpAtlasMaker::instance().pendingCount(), 1u);
    EXPECT_FALSE(drawer->active());  // waiting
    // The animation is taken from the action list during the call, before any atlas exists.
    EXPECT_EQ(drawer->animationId, 8);
    DeliverAll();
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_TRUE(drawer->active());
    ASSERT_NE(drawer->atlas(), nullptr);
    EXPECT_EQ(rawImage->texture(), drawer->atlas());
    EXPECT_TRUE(rawImage->enabled());
    EXPECT_EQ(drawer->atlas()->format(), engine::TextureFormat::RGB565);

    drawer->GenerateAndDraw(SampleIds(), kTints, actions);
    // The listener ran without a delivery, so callers must expect it to fire inside
    // GenerateAndDraw as well as in a later frame.
    EXPECT_EQ(listenerCalls, 2);
    EXPECT_EQ(orv::JmpAtlasMaker::instance().pendingCount(), 0u);
    EXPECT_TRUE(drawer->active());

    JmpDrawer::TintCodes other = kTints;
    other.colorTint2 = 444444445;
    drawer->GenerateAndDraw(SampleIds(), other, actions);
    EXPECT_EQ(orv::JmpAtlasMaker::instance().pendingCount(), 1u);
    EXPECT_NE(drawer->atlasKey(), JmpDrawer::MakeAtlasKey(SampleIds(), kTints, actions));
    DeliverAll();
    // The changed request adds its listener call only on delivery; until then the count stays at
    // 2.
    EXPECT_EQ(listenerCalls, 3);
}

TEST_F(JmpDrawerTest, NoActionsPacksEveryAnimationAndSameSizeAtlasKeepsItsTexture) {
    drawer->GenerateAndDraw(SampleIds(), kTints, std::nullopt);
    DeliverAll();
    EXPECT_EQ(drawer->animationId, 0);
    ASSERT_TRUE(drawer->atlasRects());
    // Each key is frame 0 of one animation: 2600 is animation 26, frame 0.
    for (int key : {0, 300, 800, 1600, 2600, 4600, 5000, 5300}) EXPECT_TRUE(drawer->atlasRects()->contains(key)) << key;
    EXPECT_FALSE(drawer->atlasRects()->contains(500));  // mirrored directions are drawn from their source
    engine::Texture2D* first = drawer->atlas();

    // Only the tint changes, so the new atlas has the same layout and size. The old texture must
    // go back to the pool before the new one is taken, otherwise two would be in use.
    JmpDrawer::TintCodes other = kTints;
    other.colorTint1 = 0;
    drawer->GenerateAndDraw(SampleIds(), other, std::nullopt);
    DeliverAll();
    EXPECT_EQ(drawer->atlas(), first);  // same size and format: the pool hands it back
    EXPECT_EQ(orv::TexturePool::usingTextures().size(), 1u);
}

// Time is driven by hand in steps of 0.05 s, so a frame lasting 0.2 s is seen in four samples in a
// row and the four-frame cycle repeats after 16 samples.
TEST_F(JmpDrawerTest, SelfRunningAnimationShowsEachOfFourFramesForPointTwoSeconds) {
    JmpDrawer::PartIds ids;
    ids.bodyPicId = kFourFrameBody;
    drawer->GenerateAndDraw(ids, kTints, std::vector<int>{8});
    WaitAndDeliverOne(0.05);
    ASSERT_EQ(drawer->GetFrameCount(8), 4);
    // Finds the shown frame by matching the widget's uv rectangle against the table; key % 100 is
    // the frame number. The result is -1 when the widget shows nothing from the atlas.
    auto shownFrame = [this] {
        for (const auto& [key, r] : *drawer->atlasRects())
            if (r.uvRect == rawImage->uvRect()) return key % 100;
        return -1;
    };
    std::vector<int> shown{shownFrame()};
    for (int i = 0; i < 40; ++i) {  // 2 s in steps of 0.05 s
        Frames(1, 0.05);
        shown.push_back(shownFrame());
    }
    // Sample 0 is taken before the first step. Sample 7 gives 7 / 4 = 1, so frame 1; sample 17
    // gives 17 / 4 = 4 and 4 % 4 = 0, so the cycle has wrapped.
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], static_cast<int>(i / 4 % 4)) << "frame " << i;

    // A disabled component draws only what it is asked for.
    drawer->SetEnabled(false);
    const int before = shownFrame();
    // Half a second passes, enough for two frame changes if the component were still running.
    Frames(10, 0.05);
    EXPECT_EQ(shownFrame(), before);
    // Draw returns the frame it really showed, which can differ from the one asked for. A frame
    // past the end does not wrap: 7 gives 0, not 7 % 4 = 3.
    EXPECT_EQ(drawer->Draw(8, 2), 2);
    EXPECT_EQ(shownFrame(), 2);
    EXPECT_EQ(drawer->Draw(8, 7), 0);  // past the last frame: frame 0
}

TEST_F(JmpDrawerTest, MirroredDrawNegatesScaleAndOffset) {
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{0});
    DeliverAll();
    // Stops the self-running animation, so nothing but the explicit Draw calls moves the widget.
    drawer->SetEnabled(false);
    drawer->offsetX = 5;
    drawer->offsetY = -3;
    element->transform()->SetLocalScale({2, 1.5f, 1});
    // The request named only action 0, yet the table also holds animation 3, whose first frame is
    // key 300.
    const AtlasRect r = drawer->atlasRects()->at(300);

    // Mirroring flips the sign of the x scale and keeps its size, so 2 becomes -2. The frame's x
    // offset is multiplied by that signed scale, while the drawer's own offsetX is added unscaled.
    // The y offset is subtracted because it counts downwards.
    EXPECT_EQ(drawer->Draw(3, 0, true), 0);
    EXPECT_FLOAT_EQ(element->transform()->localScale().x, -2);
    EXPECT_FLOAT_EQ(element->transform()->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 5 - r.offset.x * 2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -3 - r.offset.y * 1.5f);
    EXPECT_EQ(rawImage->uvRect(), r.uvRect);
    // The widget's size is the uv rectangle in atlas pixels. The transform's scale is not
    // multiplied in, since the transform applies it already.
    EXPECT_FLOAT_EQ(rect->rect().width, r.uvRect.width * static_cast<float>(drawer->atlas()->width()));
    EXPECT_FLOAT_EQ(rect->rect().height, r.uvRect.height * static_cast<float>(drawer->atlas()->height()));
    EXPECT_TRUE(rawImage->enabled());

    // The scale left by the mirrored draw is -2, so an unmirrored draw has to restore the positive
    // sign itself and not rely on the current one.
    EXPECT_EQ(drawer->Draw(3, 0, false), 0);
    EXPECT_FLOAT_EQ(element->transform()->localScale().x, 2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 5 + r.offset.x * 2);
}

TEST_F(JmpDrawerTest, MissingFramesFallBackAndDisable) {
    auto* texture = engine::Texture2D::Create(64, 64, engine::TextureFormat::RGB565);
    drawer->SetEnabled(false);
    // The two rectangles differ, so the uv check below tells frame 0 from frame 1.
    const AtlasRect five(orv::Bmp{}, engine::Rect(0, 0, 0.5f, 0.25f));
    const AtlasRect fiveNext(orv::Bmp{}, engine::Rect(0.5f, 0, 0.5f, 0.5f));
    // Only animation 5 present: a mirrored 3 is shown from 5's own frames,
    // unmirrored, from frame 0 since 3 has no frame 1.
    drawer->DrawSpecial(texture, 0, 0, {{500, five}, {501, fiveNext}});
    // Starts from a flipped scale to show that the fallback puts it back to 1: the frames of 5
    // already face the right way.
    element->transform()->SetLocalScale({-1, 1, 1});
    EXPECT_EQ(drawer->Draw(3, 1, true), 0);
    EXPECT_FLOAT_EQ(element->transform()->localScale().x, 1);
    EXPECT_EQ(rawImage->uvRect(), five.uvRect);
    // The special texture's size counts here: 0.5 * 64 = 32 wide and 0.25 * 64 = 16 high.
    EXPECT_FLOAT_EQ(rect->rect().width, 32);
    EXPECT_FLOAT_EQ(rect->rect().height, 16);

    // Animation 9 has no entry and nothing to fall back on, so the widget is hidden and the
    // returned frame is 0.
    EXPECT_EQ(drawer->Draw(9, 0, false), 0);
    EXPECT_FALSE(rawImage->enabled());
}

TEST_F(JmpDrawerTest, FrameCountsHeightsAndSpecialTables) {
    // Only the data height is filled in, because GetHeight reads the height that AtlasRect takes
    // from the Bmp.
    auto rectOf = [](int height) {
        orv::Bmp b;
        b.dataHeight = height;
        return AtlasRect(b, engine::Rect(0, 0, 1, 1));
    };
    auto* special = engine::Texture2D::Create(8, 8, engine::TextureFormat::RGB565);
    // With no table at all, both counters answer 0 and do not fail.
    EXPECT_EQ(drawer->GetFrameCount(15), 0);
    EXPECT_EQ(drawer->GetHeight(15), 0);
    drawer->DrawSpecial(special, 8, 8, {{1500, rectOf(30)}, {1501, rectOf(31)}, {1503, rectOf(33)}, {2000, rectOf(40)}});
    EXPECT_TRUE(drawer->active());
    EXPECT_EQ(rawImage->texture(), special);
    // The count is the highest frame plus one, not the number of entries: 1500, 1501 and 1503 give
    // 4 although 1502 is absent.
    EXPECT_EQ(drawer->GetFrameCount(15), 4);
    EXPECT_EQ(drawer->GetFrameCount(16), 0);
    EXPECT_EQ(drawer->GetHeight(20), 40);
    EXPECT_EQ(drawer->GetHeight(15), 30);
    EXPECT_EQ(drawer->GetHeight(3), 30);  // no entry 300: the first of the table

    // Texture and table are switched separately. A delivery replaces the shown texture, but the
    // special table keeps answering GetFrameCount until DrawDefault drops it.
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    DeliverAll();
    EXPECT_EQ(rawImage->texture(), drawer->atlas());  // a delivery shows the atlas...
    EXPECT_EQ(drawer->GetFrameCount(8), 0);           // ...but the special table still rules the counters
    EXPECT_EQ(drawer->GetFrameCount(15), 4);
    drawer->DrawDefault();
    EXPECT_EQ(rawImage->texture(), drawer->atlas());
    EXPECT_EQ(drawer->GetFrameCount(8), orv::tools::SampleFrameCount(8));
    EXPECT_EQ(drawer->GetHeight(8), drawer->atlasRects()->at(800).height);

    drawer->DrawSpecial(special, 8, 8, {});
    EXPECT_EQ(drawer->GetHeight(8), drawer->atlasRects()->at(800).height);  // empty special: the atlas's
}

// Disable ends the use of an atlas but not of the drawer: texture, table key and display go, while
// the caller's settings stay for the next request.
TEST_F(JmpDrawerTest, DisableGivesTheTextureBackAndKeepsListenerAndOffsets) {
    Listen();
    drawer->offsetX = 4;
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    DeliverAll();
    engine::Texture2D* atlas = drawer->atlas();
    EXPECT_TRUE(drawer->Disable());
    EXPECT_FALSE(drawer->active());
    EXPECT_EQ(drawer->atlas(), nullptr);
    // With the key gone, the same request is no longer a repeat and has to build its atlas again.
    EXPECT_FALSE(drawer->atlasKey());
    EXPECT_FALSE(rawImage->enabled());
    EXPECT_EQ(rawImage->texture(), nullptr);
    // The texture is kept for reuse, not destroyed. The limit reads 0 although the pool still
    // holds it, so an idle texture does not count there.
    ASSERT_EQ(orv::TexturePool::poolTextures().size(), 1u);
    EXPECT_EQ(orv::TexturePool::poolTextures()[0].Get(), atlas);
    EXPECT_FLOAT_EQ(orv::TexturePool::limit(), 0);
    EXPECT_EQ(drawer->offsetX, 4);
    EXPECT_TRUE(drawer->luaListener);
    EXPECT_FALSE(drawer->Disable());
}

TEST_F(JmpDrawerTest, NoPartsDisablesAndStillCallsTheListener) {
    Listen();
    // With no parts there is nothing to queue, so the listener is called at once; a caller waiting
    // for it would otherwise never be told.
    drawer->GenerateAndDraw({}, kTints, std::vector<int>{8});
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_FALSE(drawer->active());
    EXPECT_FALSE(drawer->atlasKey());  // Disable cleared it
    EXPECT_EQ(orv::JmpAtlasMaker::instance().pendingCount(), 0u);

    // A missing id leaves its layer out.
    JmpDrawer::PartIds ids = SampleIds();
    ids.hairPicId = 999;
    drawer->GenerateAndDraw(ids, kTints, std::vector<int>{8});
    DeliverAll();
    EXPECT_TRUE(drawer->active());
    const auto lines = log.Texts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "JMP [Hair][999] Not Found !!"), lines.end());
}

TEST_F(JmpDrawerTest, ErrorsAreLoggedAndTheKeyStays) {
    Listen();
    orv::RolePicManager::Clear();  // the index has no maps: Get raises
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    ASSERT_FALSE(log.Texts().empty());
    // rfind with position 0 tests for a prefix, as the rest of the message depends on the error
    // raised.
    EXPECT_EQ(log.Texts().back().rfind("Generate Atlas Error !! ", 0), 0u) << log.Texts().back();
    EXPECT_EQ(listenerCalls, 0);
    // The key is stored before the parts are read and survives the error, so this identical
    // request counts as a repeat and is answered without reading again.
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    EXPECT_EQ(listenerCalls, 1);  // same key: only the listener
}

// A newer request does not cancel an older one of the same drawer. Both are delivered, in the
// order they were made, each with a listener call, so for a moment the drawer shows the older
// atlas.
TEST_F(JmpDrawerTest, OverlappingRequestsArriveOneAFrameInOrderAndTheLastStays) {
    Listen();
    auto* second = MakeElement("Second")->AddComponent<JmpDrawer>();
    int secondCalls = 0;
    second->luaListener = [&secondCalls] { ++secondCalls; };
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    JmpDrawer::PartIds ids;
    ids.bodyPicId = kFourFrameBody;
    drawer->GenerateAndDraw(ids, kTints, std::vector<int>{8});
    second->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{0});

    auto& maker = orv::JmpAtlasMaker::instance();
    // Waiting for the workers first makes the test independent of their speed: any delay seen
    // afterwards comes from the limit of one delivery per frame.
    rolepic_test::WaitForWorkers();
    Frames(1);  // all three are done; still one delivery per frame
    EXPECT_EQ(listenerCalls, 1);
    // The two requests have different bodies, so the frame count of animation 8 tells whose table
    // is in place.
    EXPECT_EQ(drawer->GetFrameCount(8), orv::tools::SampleFrameCount(8));
    EXPECT_EQ(maker.pendingCount(), 2u);
    Frames(1);
    EXPECT_EQ(listenerCalls, 2);
    EXPECT_EQ(drawer->GetFrameCount(8), 4);  // the later request's table
    EXPECT_EQ(secondCalls, 0);
    Frames(1);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(JmpDrawerTest, DrawerDestroyedBeforeItsAtlasIsSkipped) {
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    // Both drawers ask for the same key, yet each has its own request, so skipping the destroyed
    // one must not take the atlas from the other.
    auto* other = MakeElement("Other")->AddComponent<JmpDrawer>();
    other->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    engine::Object::Destroy(element);
    Frames(1);  // destruction takes effect
    DeliverAll();
    EXPECT_TRUE(other->active());
    EXPECT_EQ(orv::TexturePool::usingTextures().size(), 1u);  // only the live drawer took one
}

TEST_F(JmpDrawerTest, SecondVariantRefusesAtlasesOverBudget) {
    Listen();
    orv::TexturePool::SetMaxTextureSize(0.001f);
    drawer->GenerateAndDraw2(SampleIds(), kTints, std::vector<int>{8});
    DeliverAll();
    // The budget is compared with what is already in use, not with the size of the new atlas, so
    // the first request passes even under this tiny limit.
    EXPECT_TRUE(drawer->active());  // below the budget: taken, and now the pool is at its cap
    EXPECT_EQ(listenerCalls, 1);
    engine::Texture2D* kept = drawer->atlas();

    JmpDrawer::TintCodes other = kTints;
    other.colorTint3 = 0;
    drawer->GenerateAndDraw2(SampleIds(), other, std::vector<int>{8});
    DeliverAll();
    EXPECT_FALSE(drawer->active());
    EXPECT_EQ(drawer->atlas(), nullptr);
    // A refused atlas does not call the listener, so the count stays where the first delivery left
    // it.
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_EQ(orv::TexturePool::usingTextures().size(), 1u);  // the old texture stays counted
    EXPECT_EQ(orv::TexturePool::usingTextures()[0].Get(), kept);

    // The first variant ignores the budget.
    drawer->GenerateAndDraw(SampleIds(), other, std::vector<int>{0});
    DeliverAll();
    EXPECT_TRUE(drawer->active());
}

// Here the part is found and the request accepted, but no frame is left to pack. This failure has
// its own log prefix, different from that of errors raised while the parts are read.
TEST_F(JmpDrawerTest, EmptyAtlasIsLoggedAndTheListenerNotCalled) {
    Listen();
    JmpDrawer::PartIds ids;
    ids.bodyPicId = kFourFrameBody;
    drawer->GenerateAndDraw(ids, kTints, std::vector<int>{0});  // the body has no walking frames
    DeliverAll();
    EXPECT_EQ(listenerCalls, 0);
    bool logged = false;
    // Searches all the lines, since the message need not be the last one logged.
    for (const auto& line : log.Texts()) logged |= line.rfind("GenerateAtlas Exception !! ", 0) == 0;
    EXPECT_TRUE(logged);
}

// The archives are read, and each blob checked, inside the call: a broken
// part is logged there, the parts after it are not read, nothing is queued
// and the drawer keeps what it showed (only the key is new).
TEST_F(JmpDrawerTest, BrokenPartIsReportedInsideTheCallAndStopsTheReading) {
    constexpr uint16_t kBrokenHair = 77;
    // The data stops where the colour table should begin, which is why the expected message names
    // the colour table.
    std::vector<uint8_t> broken(14 + 40, 0);
    broken[10] = 1;  // one frame header, and no colour table after it
    // The companion data comes from a valid picture, so the picture blob is the only broken input.
    orv::tools::JmpWriter jxtSource;
    jxtSource.AddFrame(0, orv::tools::MakeFrame(4, 4, 0, 0, 2, 2));
    rolepic_test::WriteFile(dir / "persistent" / "Jma" / orv::JmaFileName(3),
                            orv::tools::WriteJmxa(3, {{orv::ERolePart::Hair, kBrokenHair, broken, jxtSource.JxtData()}}));
    // The index is built again after the new archive is written; without this, id 77 would be
    // reported as not found instead of broken.
    orv::RolePicManager::Init();
    Listen();
    // Shows a good atlas first, so the checks after the failure have a state that must survive.
    drawer->GenerateAndDraw(SampleIds(), kTints, std::vector<int>{8});
    DeliverAll();
    ASSERT_TRUE(drawer->active());
    const int calls = listenerCalls;
    const size_t linesBefore = log.Texts().size();

    JmpDrawer::PartIds ids = SampleIds();
    ids.hairPicId = kBrokenHair;
    ids.weaponPicId = 999;  // after the hair: never looked up
    drawer->GenerateAndDraw(ids, kTints, std::vector<int>{8});
    const auto lines = log.Texts();
    // Makes sure the last line was logged by this call before its text is examined.
    ASSERT_GT(lines.size(), linesBefore);
    EXPECT_EQ(lines.back().rfind("Generate Atlas Error !! role picture: colour table", 0), 0u) << lines.back();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "JMP [Weapon][999] Not Found !!"), 0);
    EXPECT_EQ(orv::JmpAtlasMaker::instance().pendingCount(), 0u);
    EXPECT_TRUE(drawer->active());  // the table stays
    EXPECT_EQ(drawer->atlasKey(), JmpDrawer::MakeAtlasKey(ids, kTints, std::vector<int>{8}));
    EXPECT_EQ(listenerCalls, calls);
}

// The merge and tint run on the atlas workers, several at once: each
// drawer's atlas must be the very atlas of the same parts merged and tinted
// on the main thread, pixels and rectangles.
TEST_F(JmpDrawerTest, AtlasesMadeOnWorkersMatchAMergeOnTheMainThread) {
    namespace ids = orv::tools::sample_ids;
    // Six characters take their parts from the bits of k: 1 changes the body, 2 the cape and 4 the
    // clothes. For k = 5 that is the second body and second clothes with the usual cape. The tints
    // shift with k too, so a mix-up between workers would show in the pixels.
    constexpr int kCount = 6;
    std::array<JmpDrawer*, kCount> drawers{};
    std::array<JmpDrawer::PartIds, kCount> parts{};
    std::array<JmpDrawer::TintCodes, kCount> tints{};
    for (int k = 0; k < kCount; ++k) {
        drawers[k] = k == 0 ? drawer : MakeElement("Role" + std::to_string(k))->AddComponent<JmpDrawer>();
        parts[k] = SampleIds();
        if (k & 1) parts[k].bodyPicId = ids::Body2;
        if (k & 2) parts[k].capePicId = ids::Cape2;
        if (k & 4) parts[k].clothesPicId = ids::Clothes2;
        tints[k] = {123456789 + k, 987654321, 444444444 - k, 505050505, 333 + k};
    }
    const std::optional<std::vector<int>> actions = std::vector<int>{0, 8};
    // All requests are made before any delivery, so the jobs can overlap on the workers.
    for (int k = 0; k < kCount; ++k) drawers[k]->GenerateAndDraw(parts[k], tints[k], actions);
    DeliverAll();

    for (int k = 0; k < kCount; ++k) {
        using orv::ERolePart;
        const JmpDrawer::PartIds& p = parts[k];
        // The merge order has to be the drawer's own, as later parts are combined with earlier
        // ones. The equipment id is read as a second Clothes part.
        const std::pair<ERolePart, uint16_t> order[] = {
            {ERolePart::Body, p.bodyPicId},     {ERolePart::Hair, p.hairPicId},       {ERolePart::Helm, p.helmPicId},
            {ERolePart::Wrist, p.wristPicId},   {ERolePart::Boots, p.bootsPicId},     {ERolePart::Clothes, p.clothesPicId},
            {ERolePart::Clothes, p.equipPicId}, {ERolePart::Weapon, p.weaponPicId},   {ERolePart::Cape, p.capePicId}};
        // The shared pointers keep the pictures alive while Combine works on the plain pointers.
        std::vector<std::shared_ptr<orv::Jmp>> read;
        std::vector<const orv::Jmp*> raw;
        for (auto [part, id] : order) {
            read.push_back(orv::RolePicManager::Get(part, id, actions));
            raw.push_back(read.back().get());
        }
        std::shared_ptr<orv::Jmp> combined = orv::Jmp::Combine(raw);
        ASSERT_TRUE(combined);
        for (orv::EColorPart c : {orv::EColorPart::Helm, orv::EColorPart::Hair, orv::EColorPart::Skin,
                                  orv::EColorPart::Clothes, orv::EColorPart::Orna1, orv::EColorPart::Orna2,
                                  orv::EColorPart::Orna3, orv::EColorPart::Orna4, orv::EColorPart::Boots,
                                  orv::EColorPart::Weapon, orv::EColorPart::WeaponOrna, orv::EColorPart::Wrist,
                                  orv::EColorPart::Cape})
            orv::KelColor::Tint(combined->colorTable, c, tints[k].colorTint1, tints[k].colorTint2, tints[k].colorTint3,
                                tints[k].colorTint4, tints[k].colorTint5);
        orv::JmpAtlasMaker maker;  // its own queue, driven here
        std::vector<uint8_t> expected;
        JmpDrawer::RectTable expectedRects;
        // The callback's pixels and table arrive by reference, so both are copied out for the
        // comparison below.
        maker.Generate(combined, &combined->colorTable,
                       [&](int, int, orv::PixelFormat, const std::vector<uint8_t>& rawData, const JmpDrawer::RectTable& r) {
                           expected = rawData;
                           expectedRects = r;
                       },
                       actions);
        while (maker.pendingCount() > 0) maker.Update();

        ASSERT_NE(drawers[k]->atlas(), nullptr) << k;
        ASSERT_FALSE(expected.empty()) << k;
        // Compared inside EXPECT_TRUE, so a failure prints the character's number and not the
        // pixel bytes.
        EXPECT_TRUE(drawers[k]->atlas()->GetRawTextureData() == expected) << "character " << k;
        ASSERT_TRUE(drawers[k]->atlasRects()) << k;
        // Equal sizes, together with finding each expected key below, mean that the two tables
        // have exactly the same keys.
        ASSERT_EQ(drawers[k]->atlasRects()->size(), expectedRects.size()) << k;
        for (const auto& [key, r] : expectedRects) {
            const AtlasRect& got = drawers[k]->atlasRects()->at(key);
            EXPECT_EQ(got.height, r.height);
            EXPECT_EQ(got.offset.x, r.offset.x);
            EXPECT_EQ(got.offset.y, r.offset.y);
            // Floats are compared exactly, because the same layout computed on a worker must give
            // identical values.
            EXPECT_EQ(got.uvRect.x, r.uvRect.x);
            EXPECT_EQ(got.uvRect.y, r.uvRect.y);
            EXPECT_EQ(got.uvRect.width, r.uvRect.width);
            EXPECT_EQ(got.uvRect.height, r.uvRect.height);
        }
    }
}

}  // namespace
