// A picture from a ".pmg" archive on a raw image, rendered off-screen: every
// pixel of the widget must show the stored picture, the right way up, and
// the rest the background.
#include <gtest/gtest.h>

#include "engine/gfx/ImageFile.h"
#include "engine/ui/Image.h"
#include "engine/window/AppWindow.h"
#include "rolepic/images/ImageArchiveTestSupport.h"

namespace {

using namespace image_test;
using engine::Color32;

constexpr int kScreen = 128;
constexpr int kPicture = 64;
constexpr Color32 kBackground{255, 0, 255, 255};

// Four quadrants, top-left red, top-right green, bottom-left blue,
// bottom-right white, rows top-down as a PNG has them.
Color32 QuadrantColour(int x, int yFromTop) {
    const bool right = x >= kPicture / 2, bottom = yFromTop >= kPicture / 2;
    if (!bottom) return right ? Color32{0, 255, 0, 255} : Color32{255, 0, 0, 255};
    return right ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255};
}

class ImageArchiveScreenshotTest : public ImageArchiveTest {};

TEST_F(ImageArchiveScreenshotTest, ArchivePictureOnARawImage) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            const Color32 c = QuadrantColour(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    WritePmg("ui.pmg", {{"quadrants.pmg", engine::TextureFormat::RGB24, kPicture, kPicture,
                         orv::EncodePixels(rgba, kPicture, kPicture, engine::TextureFormat::RGB24)}});
    TextureManager::Init();

    auto window = engine::AppWindow::Open({"test", kScreen, kScreen, true});
    ASSERT_TRUE(window);
    window->Attach(*engine);
    Element("Background", 0, 0, kScreen, kScreen)->AddComponent<engine::Image>()->SetColor(kBackground.ToColor());
    const int left = 32, bottom = 40;  // the widget's lower-left corner on screen
    auto* raw = Element("Picture", left, bottom, kPicture, kPicture)->AddComponent<engine::RawImage>();
    TextureManager::SetPng(ETextureUseType::None, "quadrants", raw);  // point filtering
    ASSERT_NE(raw->texture(), nullptr);
    Frames(1);

    const std::string path = (dir / "picture.png").string();
    ASSERT_TRUE(window->SaveScreenshot(path));
    int w = 0, h = 0;
    std::vector<uint8_t> shot;
    ASSERT_TRUE(engine::ReadImageRGBA(path, w, h, shot));
    ASSERT_EQ(w, kScreen);
    ASSERT_EQ(h, kScreen);
    int mismatched = 0;
    for (int row = 0; row < kScreen; ++row)  // screenshot rows run top-down
        for (int col = 0; col < kScreen; ++col) {
            const int y = kScreen - 1 - row;  // y up
            const bool inside = col >= left && col < left + kPicture && y >= bottom && y < bottom + kPicture;
            const Color32 want = inside ? QuadrantColour(col - left, bottom + kPicture - 1 - y) : kBackground;
            const uint8_t* p = &shot[static_cast<size_t>((row * kScreen + col) * 4)];
            if (Color32{p[0], p[1], p[2], p[3]} != want) ++mismatched;
        }
    EXPECT_EQ(mismatched, 0);
    window.reset();
}

}  // namespace
