/*
 * Checks how a decoded picture turns into pixels or into a widget rectangle. Small pictures are
 * built with JmpWriter, read back through Read, and drawn by three routes: a raw RGB buffer, a
 * texture with an optional shadow, and a raw image widget that shows part of an atlas. The buffer
 * route paints everything outside the stored rectangle green and looks up all values, while the
 * texture route leaves values 0 and 254 undrawn. Frames are stored top-down but buffers are read
 * bottom-up, so expected rows are flipped.
 */
#include <gtest/gtest.h>

#include "RolepicTestSupport.h"

using orv::ERolePart;
using orv::Jmp;
using orv::KelColor;
using orv::tools::JmpWriter;
using rolepic_test::Frame;
using rolepic_test::Read;

namespace {

// Row 0 is the bottom one, so the top-left data pixel of the 3 x 3 picture, (1, 2), starts at byte
// 3 * (2 * 3 + 1) = 21.
std::array<uint8_t, 3> RgbAt(const std::vector<uint8_t>& buffer, int width, int x, int yFromBottom) {
    size_t t = 3 * static_cast<size_t>(yFromBottom * width + x);
    return {buffer[t], buffer[t + 1], buffer[t + 2]};
}

// Values 0 and 254 get colours other than black, so a texture that stays black at those pixels
// proves they were skipped and not looked up.
orv::ColorTable Palette() {
    orv::ColorTable table = orv::MakeDefaultColorTable();
    table[0] = KelColor(1, 1, 1);
    table[40] = KelColor(40, 41, 42);
    table[241] = KelColor(200, 201, 202);
    table[254] = KelColor(9, 9, 9);
    return table;
}

// A 3 x 3 picture whose one frame stores a 2 x 2 rectangle at (1, 0):
// rows top-down {40, 0}, {254, 40}.
Jmp Picture() {
    JmpWriter w;
    w.AddFrame(0, Frame(3, 3, 1, 0, 2, 2, {40, 0, 254, 40}));
    return Read(w);
}

}  // namespace

TEST(JmpDraw, GetRawDataFillsOutsideWithGreenAndPassesEveryValueThroughThePalette) {
    Jmp jmp = Picture();
    const auto* raw = jmp.GetRawData(Palette(), 0, 0);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->size(), 27u);
    const std::array<uint8_t, 3> green{0, 255, 0};
    EXPECT_EQ(RgbAt(*raw, 3, 0, 2), green);                                    // left of the data
    EXPECT_EQ(RgbAt(*raw, 3, 1, 0), green);                                    // bottom row is below the data
    EXPECT_EQ(RgbAt(*raw, 3, 1, 2), (std::array<uint8_t, 3>{40, 41, 42}));      // top-left data pixel
    EXPECT_EQ(RgbAt(*raw, 3, 2, 2), (std::array<uint8_t, 3>{1, 1, 1}));         // value 0 through the palette
    EXPECT_EQ(RgbAt(*raw, 3, 1, 1), (std::array<uint8_t, 3>{9, 9, 9}));         // value 254 too
    // The result points into the picture itself, so it lives no longer than jmp and the next call
    // hands back the same buffer.
    EXPECT_EQ(raw, &jmp.rawData);
    EXPECT_EQ(jmp.GetRawData(Palette(), 0, 5), raw);  // clamped to the only frame
    EXPECT_EQ(jmp.GetRawData(Palette(), 5, 0), nullptr);  // clamped to the last animation slot, which is empty

    JmpWriter full;
    full.AddFrame(0, Frame(2, 2, 0, 0, 2, 2, {40, 40, 40, 40}));
    Jmp covered = Read(full);
    raw = covered.GetRawData(Palette(), 0, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_NE(RgbAt(*raw, 2, x, y), green);
    EXPECT_EQ(Jmp().GetRawData(Palette(), 0, 0), nullptr);
}

TEST(JmpDraw, DrawIntoTextureSkipsTransparentValuesAndOverlaysTheShadow) {
    Jmp jmp = Picture();
    JmpWriter sw;
    sw.SetColor(241, 200, 201, 202);
    // Offset 2 counts from the top of three rows, which makes this row 0 in the bottom-up buffer.
    sw.AddFrame(0, Frame(3, 3, 0, 2, 3, 1, {241, 241, 241}));  // along the bottom row
    Jmp shadow = Read(sw, ERolePart::Shadow);

    struct Case {
        const char* name;
        const Jmp* shadow;
        int direction;
        std::array<uint8_t, 3> bottomLeft;
    };
    // The bottom-left pixel lies outside the picture's own rectangle, so only the shadow can
    // colour it. Direction -1 has no shadow frame: the shadow is left out, yet the draw still
    // succeeds.
    const Case cases[] = {{"no shadow", nullptr, 0, {0, 0, 0}},
                          {"shadow", &shadow, 0, {200, 201, 202}},
                          {"no frame for the direction", &shadow, -1, {0, 0, 0}}};
    for (const auto& c : cases) {
        orv::MemoryTexture texture(3, 3, orv::PixelFormat::RGB24);
        ASSERT_TRUE(jmp.Draw(texture, Palette(), 0, 0, c.shadow, c.direction, 0)) << c.name;
        const auto& px = texture.pixels();
        EXPECT_EQ(texture.applyCount(), 1);
        EXPECT_EQ(RgbAt(px, 3, 0, 0), c.bottomLeft) << c.name;
        EXPECT_EQ(RgbAt(px, 3, 1, 2), (std::array<uint8_t, 3>{40, 41, 42})) << c.name;
        EXPECT_EQ(RgbAt(px, 3, 2, 2), (std::array<uint8_t, 3>{0, 0, 0})) << c.name;  // value 0
        EXPECT_EQ(RgbAt(px, 3, 1, 1), (std::array<uint8_t, 3>{0, 0, 0})) << c.name;  // value 254
        EXPECT_EQ(RgbAt(px, 3, 2, 1), (std::array<uint8_t, 3>{40, 41, 42})) << c.name;
    }
    // A shadow pushed below the buffer is dropped, not written out of bounds.
    orv::MemoryTexture texture(3, 3, orv::PixelFormat::RGB24);
    EXPECT_TRUE(jmp.Draw(texture, Palette(), 0, 0, &shadow, 0, 5));
    EXPECT_EQ(RgbAt(texture.pixels(), 3, 0, 0), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_FALSE(Jmp().Draw(texture, Palette(), 0, 0));
}

namespace {

struct FakeRawImage : orv::IRawImageTarget {
    engine::Vector2 texture{256, 128};
    engine::Rect uv;
    engine::Vector2 size, position;
    bool enabled = true;
    engine::Vector2 textureSize() const override { return texture; }
    void SetUvRect(const engine::Rect& r) override { uv = r; }
    void SetSize(engine::Vector2 s) override { size = s; }
    void SetAnchoredPosition(engine::Vector2 p) override { position = p; }
    void SetEnabled(bool e) override { enabled = e; }
};

}  // namespace

TEST(JmpDraw, DrawOnRawImagePointsAtTheAtlasRectangle) {
    JmpWriter w;
    w.AddFrame(19, Frame(10, 20, 2, 3, 4, 6, std::vector<uint8_t>(24, 40)));
    w.AddFrame(19, Frame(10, 20, 2, 3, 4, 6, std::vector<uint8_t>(24, 40)));
    Jmp jmp = Read(w);
    // Atlas keys are animation * 100 + frame, so 1901 is frame 1 of animation 19.
    std::map<int, engine::Rect> rects{{1901, engine::Rect(0.5f, 0.25f, 0.25f, 0.5f)}};
    FakeRawImage image;
    EXPECT_TRUE(jmp.Draw(image, rects, 19, 1, 5, -2));
    EXPECT_TRUE(image.enabled);
    EXPECT_EQ(image.uv, engine::Rect(0.5f, 0.25f, 0.25f, 0.5f));
    // The size is the uv rectangle times the texture: 0.25 * 256 = 64 and 0.5 * 128 = 64.
    EXPECT_EQ(image.size, engine::Vector2(64, 64));
    // The position is the data's centre relative to the picture's centre, with y pointing up, plus
    // the caller's offset: x = 2 - 3 + 5 = 4 and y = 7 - 3 - 2 = 2.
    EXPECT_EQ(image.position, engine::Vector2(2 - (10 - 4) * 0.5f + 5, (20 - 6) * 0.5f - 3 - 2));
    EXPECT_FALSE(jmp.Draw(image, rects, 19, 0, 0, 0));  // no key 1900
    EXPECT_FALSE(image.enabled);
}
