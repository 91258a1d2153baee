// The loading screen and the message box drawn headless into a 1280 x 720
// off-screen window, saved as PNG and read back: colours where the layout
// puts each part, and the Thai texts drawn with glyphs of the fallback face.
#include "resources/ResourceFixture.h"

#include "engine/gfx/ImageFile.h"
#include "engine/text/Utf8.h"
#include "engine/window/AppWindow.h"

namespace resource_tests {
namespace {

struct Png {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;  // RGBA, rows top-down
    // Screen coordinates: origin bottom-left.
    engine::Color32 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
};

bool Near(engine::Color32 got, engine::Color want, int tolerance = 3) {
    const engine::Color32 w = want.ToColor32();
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance && std::abs(got.b - w.b) <= tolerance;
}

std::string Describe(engine::Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

engine::Color Scaled(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, 1}; }

// The same screens built in code and instantiated from the built-in
// resources' prefab must look the same.
class ScreenshotTest : public ScreensTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        fromPrefab = GetParam();
        RM::ResetStatics();
        orv::Coroutines::ResetForTests();
        MakeEngine(Settings());
        window = engine::AppWindow::Open({"test", 1280, 720, true});
        ASSERT_TRUE(window);
        window->Attach(*engine);
        Build();
    }
    void TearDown() override {
        window.reset();
        ScreensTest::TearDown();
    }
    Png Shot(const std::string& name) {
        Frames(1, 0.05);
        const std::string path = (dir / (name + ".png")).string();
        EXPECT_TRUE(window->SaveScreenshot(path));
        Png png;
        EXPECT_TRUE(engine::ReadImageRGBA(path, png.w, png.h, png.px));
        EXPECT_EQ(png.w, 1280);
        EXPECT_EQ(png.h, 720);
        return png;
    }
    // Pixels of the rectangle whose colour is within `tolerance` of c.
    static int Count(const Png& png, int x0, int y0, int x1, int y1, engine::Color c, int tolerance) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(png.At(x, y), c, tolerance) ? 1 : 0;
        return n;
    }
    std::unique_ptr<engine::AppWindow> window;
};

TEST_P(ScreenshotTest, LoadingScreenWithLogoThenProgress) {
    Png png = Shot("logo");
    EXPECT_TRUE(Near(png.At(20, 700), orv::kLogoBackground)) << Describe(png.At(20, 700));
    EXPECT_TRUE(Near(png.At(640, 360), orv::kLogoCore, 6)) << Describe(png.At(640, 360));
    EXPECT_TRUE(Near(png.At(640, 360 + 80), orv::kLogoRing, 6)) << Describe(png.At(640, 440));

    Frames(45, 0.05);  // past the logo's two seconds
    RM::luaScriptsCount = 3;
    RM::luaScriptsDownloadCount = 8;
    rm->UpdateUILoading();
    png = Shot("progress");
    EXPECT_TRUE(Near(png.At(20, 700), orv::kLoadingBackground)) << Describe(png.At(20, 700));
    // The bar spans 128..1152 at y 40..56, filled to 3/8.
    EXPECT_TRUE(Near(png.At(300, 48), orv::kBarFill)) << Describe(png.At(300, 48));
    EXPECT_TRUE(Near(png.At(505, 48), orv::kBarFill)) << Describe(png.At(505, 48));
    EXPECT_TRUE(Near(png.At(520, 48), orv::kBarTrack)) << Describe(png.At(520, 48));
    EXPECT_TRUE(Near(png.At(1100, 48), orv::kBarTrack)) << Describe(png.At(1100, 48));
    // The progress text ("กำลังโหลดเกม (38%).") sits at y 72..120.
    EXPECT_GT(Count(png, 0, 72, 1280, 120, orv::kLoadingTextColour, 10), 300);
    EXPECT_EQ(Count(png, 0, 130, 1280, 700, orv::kLoadingTextColour, 10), 0);
}

TEST_P(ScreenshotTest, MessageBoxShowsTheThaiTextOverTheShadedScreen) {
    // Every character of every text has a glyph in the font chain: the Thai
    // ones come from the fallback face, not from the primary one.
    engine::FontOptions latinOnly = engine::FontOptions::Defaults();
    latinOnly.faces.resize(1);
    auto primary = engine::Font::Load(latinOnly);
    ASSERT_TRUE(primary);
    for (const char* text : {RM::ERRORTEXT_NETWORK, RM::ERRORTEXT_CONTENT_FTP, RM::ERRORTEXT_CONTENT_BINARY,
                             RM::ERRORTEXT_CONTENT_PACK, RM::ERRORTEXT_CHECK_DATA, RM::ERRORTEXT_DATA,
                             RM::ERRORTEXT_DEPRESS_DATA, RM::ERRORTEXT_SAVE_DATA, RM::ERRORTEXT_APP_URL, RM::LUA_UPDATE})
        for (std::size_t pos = 0; pos < std::string_view(text).size();) {
            const char32_t ch = engine::utf8::Next(text, pos);
            ASSERT_TRUE(SharedFont().HasCharacter(ch)) << "U+" << std::hex << static_cast<unsigned>(ch);
            if (ch >= 0x0E00 && ch <= 0x0E7F) {
                EXPECT_FALSE(primary->HasCharacter(ch));
            }
        }

    Frames(45, 0.05);
    RM::SetState(State::LoadDataError);
    const Png png = Shot("message");
    EXPECT_TRUE(Near(png.At(20, 700), Scaled(orv::kLoadingBackground, 0.4f))) << Describe(png.At(20, 700));
    // Panel 260..1020 x 200..520; button 540..740 x 224..288; text 284..996 x 310..490.
    EXPECT_TRUE(Near(png.At(270, 510), orv::kBoxPanel)) << Describe(png.At(270, 510));
    EXPECT_TRUE(Near(png.At(1010, 210), orv::kBoxPanel)) << Describe(png.At(1010, 210));
    EXPECT_TRUE(Near(png.At(550, 230), orv::kButtonColour)) << Describe(png.At(550, 230));
    EXPECT_GT(Count(png, 540, 224, 740, 288, orv::kButtonTextColour, 10), 30);  // "OK"
    const int ink = Count(png, 284, 310, 996, 490, orv::kBoxTextColour, 30);
    EXPECT_GT(ink, 1500);
    EXPECT_EQ(Count(png, 0, 530, 1280, 720, orv::kBoxTextColour, 30), 0);

    // Another text draws other glyphs in the same place.
    RM::ShowErrorMsg(RM::ERRORTEXT_CONTENT_FTP);
    const Png other = Shot("other");
    int differing = 0;
    for (int y = 310; y < 490; ++y)
        for (int x = 284; x < 996; ++x) differing += Near(png.At(x, y), other.At(x, y).ToColor(), 30) ? 0 : 1;
    EXPECT_GT(differing, 500);
}

INSTANTIATE_TEST_SUITE_P(InCodeAndFromPrefab, ScreenshotTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "FromPrefab" : "InCode"; });

// Without the prefab among the built-in resources the screens are built in
// code, with a warning naming it.
TEST_F(ScreensTest, MissingPrefabFallsBackToTheScreensBuiltInCode) {
    engine::GameObject::Destroy(ui);
    Frames(1);
    engine::GameObject* made = orv::CreateResourceScreens(&SharedFont());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "UI");
    EXPECT_NE(engine::GameObject::Find("Image_LogoBG"), nullptr);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "no prefab \"ui/ResourceScreens\""));
}

}  // namespace
}  // namespace resource_tests
