// The picture series as the client wires it: pictures fx_1 .. fx_3 come from
// the image archives through TextureManager.SetPng; a picture the archives
// lack is skipped with one warning and asked for once.
#include <gtest/gtest.h>

#include "boot/sequence/GameSetup.h"
#include "framework/Facade.h"
#include "rolepic/images/ImageArchiveTestSupport.h"
#include "ui/UIRawImageEx.h"

namespace {

using image_test::Solid;
using orv::TextureManager;

class PictureSeriesFromArchivesTest : public image_test::ImageArchiveTest {
protected:
    void SetUp() override {
        ImageArchiveTest::SetUp();
        orv::InstallGameManagers();
    }
    void TearDown() override {
        orv::UIRawImageEx::SetPictureSetter(nullptr);
        orv::Facade::Reset();
        ImageArchiveTest::TearDown();
    }
};

TEST_F(PictureSeriesFromArchivesTest, SeriesShowsEachArchivedPictureAndSkipsAMissingOne) {
    WritePmg("fx.pmg", {Solid("fx_1.pmg", 2, 2, {255, 0, 0, 255}), Solid("fx_2.pmg", 2, 2, {0, 255, 0, 255}),
                        Solid("fx_3.pmg", 2, 2, {0, 0, 255, 255}), Solid("gap_1.pmg", 2, 2), Solid("gap_3.pmg", 2, 2)});
    TextureManager::Init();
    auto* fx = Element("Fx", 0, 0, 64, 64)->AddComponent<orv::UIRawImageEx>();
    fx->ContinuedPlay("fx", 1, 3, 0.1f, 1);
    std::vector<engine::Texture2D*> shown;
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1, 0.1);
        shown.push_back(fx->texture());
    }
    ASSERT_NE(shown[0], nullptr);
    EXPECT_EQ(shown[0]->GetPixel32(0, 0).r, 255);
    EXPECT_EQ(shown[1]->GetPixel32(0, 0).g, 255);
    EXPECT_EQ(shown[2]->GetPixel32(0, 0).b, 255);

    auto* gap = Element("Gap", 0, 0, 64, 64)->AddComponent<orv::UIRawImageEx>();
    gap->ContinuedPlay("gap", 1, 3, 0.1f, 3);
    log.Clear();
    const std::size_t archiveLogBefore = rolepicLog.Texts().size();
    Frames(2, 0.1);
    engine::Texture2D* first = gap->texture();
    ASSERT_NE(first, nullptr);
    Frames(12, 0.1);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "gap_2"));
    EXPECT_LE(rolepicLog.Texts().size() - archiveLogBefore, 1u);  // the archives were asked for gap_2 once
}

}  // namespace
