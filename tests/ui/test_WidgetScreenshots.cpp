// The radar chart and a rich text rendered off-screen, saved as PNG and read
// back. The expected pixels come from the chart's geometry (ring radii,
// apothems, blending of the translucent value polygon) and from the text's
// own link rectangles and picture placements, not from the mesh code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/gfx/ImageFile.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/window/AppWindow.h"
#include "ui/AtlasSprites.h"
#include "ui/UIFocusEffect.h"
#include "ui/UIFocusOverlay.h"
#include "ui/UIGifImage.h"
#include "ui/UIPolygon.h"
#include "ui/UIText.h"

namespace {

using engine::Color32;
using engine::Vector2;

constexpr int kWidth = 400, kHeight = 300;
constexpr Color32 kBackground{0, 0, 0, 255};

struct Shot {
    int w = 0, h = 0;
    std::vector<Color32> px;  // rows top-down
    // The pixel under an engine point (origin bottom-left, y up).
    Color32 At(Vector2 p) const {
        const int x = static_cast<int>(std::floor(p.x)), row = h - 1 - static_cast<int>(std::floor(p.y));
        return px[static_cast<std::size_t>(row * w + x)];
    }
};

bool Near(Color32 a, Color32 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class WidgetScreenshotTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = engine::AppWindow::Open({"test", kWidth, kHeight, true});
        ASSERT_TRUE(window);
        window->Attach(*engine);
        Element("Background", 0, 0, kWidth, kHeight)->AddComponent<engine::Image>()->SetColor(kBackground.ToColor());
    }
    void TearDown() override {
        orv::SetAtlasSpriteLookup(nullptr);
        window.reset();
        UITest::TearDown();
    }
    Shot Take(const std::string& name) {
        const std::string path = (dir / (name + ".png")).string();
        EXPECT_TRUE(window->SaveScreenshot(path));
        // ORV_SCREENSHOT_DIR keeps a copy for a look by eye.
        if (const char* keep = std::getenv("ORV_SCREENSHOT_DIR"))
            window->SaveScreenshot((std::filesystem::path(keep) / (name + ".png")).string());
        Shot shot;
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(engine::ReadImageRGBA(path, shot.w, shot.h, rgba));
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) shot.px.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
        EXPECT_EQ(shot.w, kWidth);
        EXPECT_EQ(shot.h, kHeight);
        return shot;
    }

    std::unique_ptr<engine::AppWindow> window;
};

// The chart: 240 x 240 centred at (200, 150), so the chart radius at value d
// is 120 d and the outermost ring's corners lie 144 from the centre.
constexpr Vector2 kCentre{200, 150};
constexpr float kHalf = 120;
const float kApothem = std::cos(36.0f * 3.14159265f / 180.0f);  // of a pentagon of circumradius 1

const Color32 kRings[6] = {{89, 171, 253, 255},  {124, 198, 251, 255}, {153, 213, 249, 255},
                           {146, 200, 237, 255}, {132, 203, 197, 255}, {145, 207, 198, 255}};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kFill{0, 235, 235, 170};
constexpr Color32 kBlue{4, 5, 255, 255};

// The point at distance t from the centre towards the middle of the edge
// between corners 0 (top) and 1 (the next one, counter-clockwise): away
// from every spoke.
Vector2 AlongApothem(float t) {
    const float a = (90.0f + 36.0f) * 3.14159265f / 180.0f;
    return {kCentre.x + t * std::cos(a), kCentre.y + t * std::sin(a)};
}

Color32 Blend(Color32 src, Color32 dst) {
    const float a = src.a / 255.0f;
    const auto mix = [&](int s, int d) { return static_cast<std::uint8_t>(std::lround(s * a + d * (1 - a))); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

TEST_F(WidgetScreenshotTest, RadarChartRingsValuesAndDotsReachTheScreenWhereTheGeometrySays) {
    auto* go = Element("Chart", kCentre.x - kHalf, kCentre.y - kHalf, 2 * kHalf, 2 * kHalf);
    go->rectTransform()->SetPivot({0.5f, 0.5f});
    go->rectTransform()->SetPosition({kCentre.x, kCentre.y, 0});
    auto* chart = go->AddComponent<orv::UIPolygon>();
    Frames(1);
    const Shot empty = Take("radar-default");

    const float scales[6] = {1.2f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    // Between two rings' edges the inner ring's colour shows (each ring is
    // drawn over the larger ones); beyond the outermost, the background.
    for (int k = 0; k < 6; ++k) {
        const float outer = kHalf * scales[k] * kApothem;
        const float inner = k < 5 ? kHalf * scales[k + 1] * kApothem : 8.0f;  // the centre dot has radius 6
        const Color32 seen = empty.At(AlongApothem((outer + inner) / 2));
        EXPECT_TRUE(Near(seen, kRings[k])) << "ring " << k + 1 << ": " << Show(seen);
        // The white outline just inside the ring's edge (1.5 wide at the corners).
        bool white = false;
        for (float t = outer - 2; t <= outer + 0.5f; t += 0.25f) white |= Near(empty.At(AlongApothem(t)), kWhite, 40);
        EXPECT_TRUE(white) << "outline " << k + 1;
    }
    EXPECT_TRUE(Near(empty.At(AlongApothem(kHalf * 1.2f * kApothem + 6)), kBackground));
    EXPECT_TRUE(Near(empty.At({kCentre.x, kCentre.y + kHalf * 1.2f + 4}), kBackground));  // above the top corner
    // The five spokes run to the corners: one from the centre straight up.
    bool spoke = false;
    for (float x = kCentre.x - 2; x <= kCentre.x + 2; x += 0.5f) spoke |= Near(empty.At({x, kCentre.y + 60}), kWhite, 40);
    EXPECT_TRUE(spoke);
    EXPECT_TRUE(Near(empty.At({kCentre.x + 4, kCentre.y + 60}), kRings[3]));  // the spoke is thin
    // Values 0: the polygon and all six dots sit at the centre.
    EXPECT_TRUE(Near(empty.At(kCentre), kBlue)) << Show(empty.At(kCentre));
    EXPECT_TRUE(Near(empty.At({kCentre.x + 3.5f, kCentre.y}), kBlue));

    chart->VerticesDistances = {1, 1, 1, 1, 1, 1};
    chart->Redraw();
    Frames(1);
    const Shot full = Take("radar-full");
    // Inside the value polygon (ring 2's size) the translucent cyan lies over the rings.
    for (int k = 1; k < 5; ++k) {
        const float t = kHalf * (scales[k] + scales[k + 1]) / 2 * kApothem;
        const Color32 seen = full.At(AlongApothem(t));
        EXPECT_TRUE(Near(seen, Blend(kFill, kRings[k]), 4)) << "over ring " << k + 1 << ": " << Show(seen);
    }
    // Outside it, ring 1 as before; its edge on ring 2 is drawn blue.
    const float ring2 = kHalf * kApothem;
    EXPECT_TRUE(Near(full.At(AlongApothem((kHalf * 1.2f * kApothem + ring2) / 2)), kRings[0]));
    bool blueEdge = false;
    for (float t = ring2 - 1.5f; t <= ring2 + 0.01f; t += 0.25f) blueEdge |= Near(full.At(AlongApothem(t)), kBlue);
    EXPECT_TRUE(blueEdge);
    // A blue dot on each corner of the value polygon (just inside ring 2's corners).
    for (int i = 0; i < 5; ++i) {
        const float a = (90.0f + 72.0f * i) * 3.14159265f / 180.0f;
        const float r = kHalf - 1.5f;
        const Vector2 corner{kCentre.x + r * std::cos(a), kCentre.y + r * std::sin(a)};
        EXPECT_TRUE(Near(full.At(corner), kBlue)) << "dot " << i << ": " << Show(full.At(corner));
    }
    // The centre is no longer a dot: the fill over ring 6 shows.
    EXPECT_TRUE(Near(full.At({kCentre.x + 10, kCentre.y}), Blend(kFill, kRings[5]), 4));
}

engine::Sprite* SolidSprite(const std::string& name, engine::Color colour) {
    auto* texture = engine::Texture2D::Create(8, 8, engine::TextureFormat::RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, colour);
    texture->Apply();
    return engine::Sprite::Create(texture, {0, 0, 8, 8}, {0.5f, 0.5f}, name);
}

TEST_F(WidgetScreenshotTest, RichTextShowsIconsAnAnimatedCoinAndAnUnderlinedRedLink) {
    std::map<std::string, engine::Sprite*> atlas{
        {"gem", SolidSprite("gem", {0, 1, 0, 1})},       {"star", SolidSprite("star", {0, 0, 1, 1})},
        {"coin", SolidSprite("coin", {1, 1, 0, 1})},     {"coin1", SolidSprite("coin1", {1, 0.5f, 0, 1})},
        {"coin2", SolidSprite("coin2", {0, 1, 1, 1})},
    };
    orv::SetAtlasSpriteLookup([&](const std::string& a, const std::string& name) -> engine::Sprite* {
        auto it = atlas.find(name);
        return a == "ui" && it != atlas.end() ? it->second : nullptr;
    });
    constexpr Vector2 origin{10, 150};
    auto* go = Element("Chat", origin.x, origin.y, 380, 60);
    auto* text = go->AddComponent<orv::UIText>();
    text->SetFont(&SharedFont());
    text->SetFontSize(20);
    text->SetColor(engine::Color::white());
    text->SetText(
        "Hi <quad a=ui s=gem size=24 h=24 c=1 o=0 /> and <quad a=ui s=star size=24 h=24 c=1 o=0 /> "
        "<quad a=ui s=coin size=24 h=24 c=3 o=2 /> go <url=shop><color=#ff0000ff>Shop</color></url>");
    Frames(2);  // the mesh, then the pictures one frame later
    const Shot shot = Take("richtext");

    ASSERT_EQ(text->imageInfos.size(), 3u);
    const Color32 expected[3] = {{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (std::size_t k = 0; k < 3; ++k) {
        // The picture covers the placeholder's place: left edges meet, the
        // bottom edges too (less the offset).
        const auto& info = text->imageInfos[k];
        const float left = origin.x + info.leftTopVertex.x, bottom = origin.y + info.rightBottomVertex.y - info.offSetY;
        int inside = 0, matching = 0;
        for (float y = bottom + 1.5f; y < bottom + info.height - 1; y += 3)
            for (float x = left + 1.5f; x < left + info.width - 1; x += 3) {
                ++inside;
                matching += Near(shot.At({x, y}), expected[k]) ? 1 : 0;
            }
        EXPECT_EQ(matching, inside) << "picture " << k << " at " << left << "," << bottom << ": "
                                    << Show(shot.At({left + 12, bottom + 12}));
        EXPECT_TRUE(Near(shot.At({left - 2, bottom + 12}), kBackground) || k == 0)
            << "left of picture " << k << ": " << Show(shot.At({left - 2, bottom + 12}));
    }

    // The link: red glyphs inside its rectangle, a red underline band right
    // below it, a tenth of the rectangle's height thick.
    ASSERT_EQ(text->urlInfos.size(), 1u);
    ASSERT_EQ(text->urlInfos[0].rects.size(), 1u);
    const engine::Rect r = text->urlInfos[0].rects[0];
    const float bandY = origin.y + r.y - 0.05f * r.height;
    int red = 0, samples = 0;
    for (float x = origin.x + r.x + 1; x < origin.x + r.x + r.width - 1; x += 1, ++samples) {
        const Color32 c = shot.At({x, bandY});
        red += (c.r > 200 && c.g < 40 && c.b < 40) ? 1 : 0;
    }
    EXPECT_GE(samples, 20);
    EXPECT_EQ(red, samples) << "underline row at y " << bandY;
    EXPECT_TRUE(Near(shot.At({origin.x + r.x + r.width / 2, bandY - 0.1f * r.height - 2}), kBackground));
    int redGlyph = 0;
    for (float y = origin.y + r.y; y < origin.y + r.y + r.height; y += 1)
        for (float x = origin.x + r.x; x < origin.x + r.x + r.width; x += 1) {
            const Color32 c = shot.At({x, y});
            redGlyph += (c.r > 128 && c.g < 40 && c.b < 40) ? 1 : 0;
        }
    EXPECT_GT(redGlyph, 20);

    // The coin shows coin, coin1 and coin2 in turn, 0.3 s (three frames) each.
    const auto& coin = text->imageInfos[2];
    const Vector2 coinCentre{origin.x + coin.leftTopVertex.x + 12, origin.y + coin.rightBottomVertex.y - 2 + 12};
    const Color32 frames[3] = {{255, 255, 0, 255}, {255, 128, 0, 255}, {0, 255, 255, 255}};
    std::vector<int> seen;
    for (int f = 0; f < 10; ++f) {
        Frames(1, 0.1);
        const Color32 c = Take("richtext-" + std::to_string(f)).At(coinCentre);
        int which = -1;
        for (int k = 0; k < 3; ++k)
            if (Near(c, frames[k], 4)) which = k;
        seen.push_back(which);
    }
    // Runs of three frames each after the first change: 0 .. 0 1 1 1 2 2 2 0 ..
    const auto firstChange = std::find_if(seen.begin(), seen.end(), [](int v) { return v != 0; }) - seen.begin();
    ASSERT_LE(firstChange, 3);
    ASSERT_GE(firstChange, 1);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(seen[static_cast<std::size_t>(firstChange + k)], (1 + k / 3) % 3) << "frame " << firstChange + k;
}


TEST_F(WidgetScreenshotTest, SpotlightDarkensTheScreenExceptARoundAreaAroundTheFocus) {
    Element("Page", 0, 0, kWidth, kHeight)->AddComponent<engine::Image>()->SetColor(engine::Color::white());
    auto* go = Element("Focus", 0, 0, kWidth, kHeight);
    go->AddComponent<orv::UIFocusOverlay>();  // black at 0.7
    auto* focus = go->AddComponent<orv::UIFocusEffect>();
    Frames(1);
    EXPECT_TRUE(Near(Take("focus-rest").At({20, 20}), {255, 255, 255, 255}));  // the wide hole clears the screen
    focus->Play({200, 150}, 50);
    Frames(6);
    const Shot shot = Take("focus");
    const Color32 dark{77, 77, 77, 255};  // white under black at 0.7
    EXPECT_TRUE(Near(shot.At({200, 150}), {255, 255, 255, 255}));
    for (const Vector2 inside : {Vector2{246, 150}, Vector2{200, 104}, Vector2{232, 182}})
        EXPECT_TRUE(Near(shot.At(inside), {255, 255, 255, 255})) << inside.x << "," << inside.y << " " << Show(shot.At(inside));
    for (const Vector2 outside : {Vector2{254, 150}, Vector2{200, 96}, Vector2{238, 188}, Vector2{5, 5}, Vector2{395, 295}})
        EXPECT_TRUE(Near(shot.At(outside), dark, 4)) << outside.x << "," << outside.y << " " << Show(shot.At(outside));
}

}  // namespace
