// Headless rendering of a small canvas (an image, a raw image in RGB565, a
// text) into an off-screen window, saved as PNG and read back.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFixture.h"
#include "engine/gfx/ImageFile.h"
#include "engine/gfx/TextureConvert.h"
#include "engine/window/AppWindow.h"

using namespace engine;

namespace {

struct Png {
    int w = 0, h = 0;
    std::vector<Color32> px;  // rows top-down
    // There is no bounds check, so tests compare `w` and `h` with the expected size before asking
    // for pixels.
    Color32 At(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
};

// If the file cannot be read, `px` stays empty.
Png ReadPng(const std::string& path) {
    Png png;
    std::vector<std::uint8_t> bytes;
    if (!ReadImageRGBA(path, png.w, png.h, bytes)) return png;
    // Four bytes make one pixel; the `i + 3` bound keeps the reads inside the buffer if the length
    // is not a multiple of four.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) png.px.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return png;
}

class UIRendererTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = AppWindow::Open({"test", 64, 64, true});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use `window`
        // without checking it. TearDown still runs.
        ASSERT_TRUE(window);
        window->Attach(*engine);
    }
    void TearDown() override {
        // The window is attached to the engine, so it goes first, while the engine still exists.
        window.reset();
        UITest::TearDown();
    }
    std::unique_ptr<AppWindow> window;
};

TEST_F(UIRendererTest, ScreenshotOfImageRawImageAndText) {
    EXPECT_EQ(engine->screen().width(), 64);  // the window sets the screen size

    Element("Image", 0, 0, 32, 32)->AddComponent<Image>()->SetColor(Color32{0, 128, 255, 255}.ToColor());

    // 2 x 2 RGB565, bottom row first: red, green / blue, white.
    auto* tex = Texture2D::Create(2, 2, TextureFormat::RGB565);
    // Pure colours have every channel at zero or full, so RGB565 stores them without rounding and
    // the screenshot can be compared exactly.
    tex->SetPixel(0, 0, Color::red());
    tex->SetPixel(1, 0, Color::green());
    tex->SetPixel(0, 1, Color::blue());
    tex->SetPixel(1, 1, Color::white());
    // Without blending between texels, each one fills a solid 16 x 16 block of the 32 x 32
    // element.
    tex->SetFilterMode(FilterMode::Point);
    tex->Apply();
    Element("Raw", 32, 0, 32, 32)->AddComponent<RawImage>()->SetTexture(tex);

    auto* text = Element("Text", 0, 32, 64, 32)->AddComponent<Text>();
    text->SetFont(&SharedFont());
    text->SetFontSize(20);
    text->SetAlignment(Alignment::Center);
    text->SetText("\xE2\x96\xA0\xE2\x96\xA0");  // two black squares, drawn white

    // Half-transparent over black: a group's alpha scales the colour.
    auto* faded = Element("Faded", 60, 60, 4, 4);
    // The square covers x and y 60 to 63, the top right corner, which is rows 0 to 3 of the PNG.
    faded->AddComponent<Image>();
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    Frames(1);
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(window->SaveScreenshot(path));
    const Png png = ReadPng(path);
    ASSERT_EQ(png.w, 64);
    ASSERT_EQ(png.h, 64);

    // PNG rows run top-down: screen y 0..31 is rows 32..63.
    EXPECT_EQ(png.At(16, 48), (Color32{0, 128, 255, 255}));
    // Row 56 is screen y 7, in the lower texel row, and row 40 is y 23, in the upper. Columns 40
    // and 56 are the middles of the left and right blocks.
    EXPECT_EQ(png.At(40, 56), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(png.At(56, 56), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(png.At(40, 40), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(png.At(56, 40), (Color32{255, 255, 255, 255}));

    // The text element covers rows 0 to 31. Columns stop at 56 to leave out the faded square,
    // whose grey would be counted in `other`.
    int white = 0, other = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 56; ++x) {
            const Color32 c = png.At(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
            else if (c.r > 10 || c.g > 10 || c.b > 10) ++other;
        }
    EXPECT_GT(white, 100);  // the squares' insides
    EXPECT_LT(other, white);  // edges only
    // Half of 255 is 127.5; the tolerance of 3 allows for rounding in blending.
    const Color32 grey = png.At(62, 1);
    EXPECT_NEAR(grey.r, 128, 3);
}

TEST_F(UIRendererTest, ChangedTexturesAreUploadedAgain) {
    auto* tex = Texture2D::Create(1, 1, TextureFormat::RGBA32);
    tex->SetPixel(0, 0, Color::red());
    tex->Apply();
    // One texel stretched over the whole window makes the first pixel read back enough to judge
    // by, whichever row comes first.
    Element("Raw", 0, 0, 64, 64)->AddComponent<RawImage>()->SetTexture(tex);
    Frames(1);
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(window->uiRenderer().ReadPixels(w, h, px));
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    // The later check compares with this count, so it does not matter how many uploads came
    // before.
    const auto uploads = window->uiRenderer().uploads();
    Frames(1);
    EXPECT_EQ(window->uiRenderer().uploads(), uploads);  // unchanged: no upload
    tex->SetPixel(0, 0, Color::blue());
    // The new pixel and Apply must lead to an upload in the next frame, turning the first pixel
    // from red to blue.
    tex->Apply();
    Frames(1);
    ASSERT_TRUE(window->uiRenderer().ReadPixels(w, h, px));
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
}

TEST(TextureConvertTest, FormatsBecomeTopDownRgba) {
    struct Case {
        TextureFormat format;
        // Half becomes 128 in 8 bits. Six-bit green stores 32 of 63, which widens to 130, and four
        // bits store 8 of 15, which widens to 8 * 17 = 136. Formats without alpha give 255, and
        // Alpha8 gives white with its alpha.
        Color32 expected;  // of the bottom-left pixel set to (1, 0.5, 0, 0.5)
    } cases[] = {
        {TextureFormat::Alpha8, {255, 255, 255, 128}}, {TextureFormat::RGB24, {255, 128, 0, 255}},
        {TextureFormat::RGBA32, {255, 128, 0, 128}},   {TextureFormat::ARGB32, {255, 128, 0, 128}},
        {TextureFormat::BGRA32, {255, 128, 0, 128}},   {TextureFormat::RGB565, {255, 130, 0, 255}},
        {TextureFormat::RGBA4444, {255, 136, 0, 136}}, {TextureFormat::ARGB4444, {255, 136, 0, 136}},
    };
    for (const Case& c : cases) {
        // Two rows of different content make a missing vertical flip visible: the pixel set at the
        // bottom has to come out in bytes 4 to 7.
        Texture2D t(1, 2, c.format, false);
        t.SetPixel(0, 0, Color(1, 0.5f, 0, 0.5f));
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(ConvertToRGBA32TopDown(t, out)) << Texture2D::FormatName(c.format);
        ASSERT_EQ(out.size(), 8u);
        // Row 0 of the output is the texture's top row (untouched, zero).
        const Color32 bottom{out[4], out[5], out[6], out[7]};
        EXPECT_EQ(bottom, c.expected) << Texture2D::FormatName(c.format);
    }
    // ETC2 is block-compressed, and 4 x 4 is one whole block, so the refusal is due to the format
    // and not to an odd size.
    Texture2D etc(4, 4, TextureFormat::ETC2_RGBA8, false);
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(ConvertToRGBA32TopDown(etc, out));
}

}  // namespace
