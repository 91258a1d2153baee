#include <gtest/gtest.h>

#include "RolepicTestSupport.h"

using orv::ERolePart;
using orv::Jmp;
using orv::KelColor;
using orv::tools::JmpWriter;
using orv::tools::MakeFrame;
using rolepic_test::Frame;
using rolepic_test::Read;

namespace {

// A one-frame part: animation 0 frame 0, a full frame of w x h with data at
// (ox, oy) of dw x dh filled with value.
Jmp Part(ERolePart part, int w, int h, int ox, int oy, int dw, int dh, uint8_t value, uint16_t picId = 1) {
    JmpWriter writer;
    writer.SetColor(value, 10, 20, 30);
    writer.AddFrame(0, MakeFrame(w, h, ox, oy, dw, dh, value));
    return Read(writer, part, std::nullopt, 80, picId);
}

std::array<int, 4> RectOf(const orv::Bmp& b) { return {b.dataOffsetX, b.dataOffsetY, b.dataWidth, b.dataHeight}; }

uint8_t PixelAtFrame(const orv::Bmp& b, int x, int y) {  // frame coordinates
    return b.data.at(static_cast<size_t>((y - b.dataOffsetY) * b.dataWidth + (x - b.dataOffsetX)));
}

}  // namespace

TEST(JmpCombine, NothingToMerge) {
    std::vector<const Jmp*> none(9, nullptr);
    EXPECT_EQ(Jmp::Combine(none), nullptr);
}

TEST(JmpCombine, BodyAloneKeepsItsPixelsAndUsedColours) {
    JmpWriter w;
    w.SetColor(0, 1, 2, 3);
    w.SetColor(40, 50, 60, 70);
    w.SetColor(41, 90, 90, 90);  // not used by any pixel
    w.AddFrame(0, Frame(4, 4, 1, 1, 2, 1, {0, 40}));
    Jmp body = Read(w);
    auto c = Jmp::Combine({&body});
    ASSERT_TRUE(c);
    auto b = c->GetBmp(0, 0);
    EXPECT_EQ(PixelAtFrame(*b, 1, 1), 0);
    EXPECT_EQ(PixelAtFrame(*b, 2, 1), 40);
    EXPECT_EQ(c->colorTable[0].data(), (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(c->colorTable[40].data(), (std::array<uint8_t, 3>{50, 60, 70}));
    EXPECT_EQ(c->colorTable[41], KelColor());
    EXPECT_EQ(c->picId, 0);
    EXPECT_EQ(c->rolePart, ERolePart::None);
}

TEST(JmpCombine, LaterPartsDrawOnlyMiddleValues) {
    // Hair value 10 over body 40 leaves 40; hair 40 over body 10 writes 40; a
    // shadow fills only pixels that are still 0.
    JmpWriter bw;
    bw.AddFrame(0, Frame(3, 1, 0, 0, 3, 1, {40, 10, 0}));
    Jmp body = Read(bw, ERolePart::Body);
    JmpWriter hw;
    hw.AddFrame(0, Frame(3, 1, 0, 0, 3, 1, {10, 40, 0}));
    Jmp hair = Read(hw, ERolePart::Hair);
    JmpWriter sw;
    sw.AddFrame(0, Frame(3, 1, 0, 0, 3, 1, {241, 241, 241}));
    Jmp shadow = Read(sw, ERolePart::Shadow);
    auto c = Jmp::Combine({&body, &hair, &shadow});
    EXPECT_EQ(c->GetBmp(0, 0)->data, (std::vector<uint8_t>{40, 40, 241}));
}

TEST(JmpCombine, SkinAndEyeColoursComeOnlyFromTheBody) {
    for (uint8_t value : {48, 50, 61, 62, 63, 208, 223, 224}) {
        Jmp body = Part(ERolePart::Body, 4, 4, 0, 0, 1, 1, value);
        body.colorTable[value] = KelColor(1, 1, 1);
        Jmp clothes = Part(ERolePart::Clothes, 4, 4, 0, 0, 1, 1, value);  // colour (10, 20, 30)
        auto c = Jmp::Combine({&body, &clothes});
        const bool bodyOnly = (value >= 48 && value <= 61) || (value >= 208 && value <= 223);
        EXPECT_EQ(c->colorTable[value].data(), bodyOnly ? (std::array<uint8_t, 3>{1, 1, 1})
                                                        : (std::array<uint8_t, 3>{10, 20, 30}))
            << int(value);
    }
}

TEST(JmpCombine, CapePasses) {
    // A cape with frames in animation 27 (value 230) and a body (value 40) in
    // the same frames. Bottom-pass frames show the body over the cape; the
    // front-pass frames show the cape over the body.
    struct Case {
        uint16_t capeId;
        std::vector<bool> bottom;  // frames 0..4 of animation 27
    };
    const Case cases[] = {{3332, {true, true, false, false, false}}, {2324, {true, true, true, false, false}}};
    for (const auto& c : cases) {
        JmpWriter cw, bw;
        for (int f = 0; f < 5; ++f) {
            cw.AddFrame(27, Frame(2, 1, 0, 0, 2, 1, {230, 230}));
            bw.AddFrame(27, Frame(2, 1, 0, 0, 1, 1, {40}));
        }
        Jmp cape = Read(cw, ERolePart::Cape, std::nullopt, 80, c.capeId);
        Jmp body = Read(bw, ERolePart::Body);
        auto combined = Jmp::Combine({&body, &cape});
        for (int f = 0; f < 5; ++f) {
            auto b = combined->GetBmp(27, f);
            EXPECT_EQ(b->data[0], c.bottom[static_cast<size_t>(f)] ? 40 : 230) << c.capeId << " frame " << f;
            EXPECT_EQ(b->data[1], 230);
        }
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(Jmp::IsCapeOnBottom(c.capeId, 27, f), c.bottom[static_cast<size_t>(f)]);
    }
}

TEST(JmpCombine, CapeLayerTable) {
    for (int a : {3, 4, 5, 11, 12, 13}) EXPECT_TRUE(Jmp::IsCapeOnBottom(1, a, 0)) << a;
    for (int a : {-1, 0, 2, 6, 10, 14}) EXPECT_FALSE(Jmp::IsCapeOnBottom(3332, a, 0)) << a;
    EXPECT_TRUE(Jmp::IsCapeOnBottom(2324, 39, 5));
    EXPECT_FALSE(Jmp::IsCapeOnBottom(3332, 39, 1));
    EXPECT_TRUE(Jmp::IsCapeOnBottom(3332, 41, 2));
    EXPECT_TRUE(Jmp::IsCapeOnBottom(2324, 43, 1));
    EXPECT_FALSE(Jmp::IsCapeOnBottom(2324, 43, 2));
    EXPECT_TRUE(Jmp::IsCapeOnBottom(3332, 43, 7));
    EXPECT_TRUE(Jmp::IsCapeOnBottom(3332, 35, 0));
    EXPECT_FALSE(Jmp::IsCapeOnBottom(3332, 35, 1));
}

TEST(JmpCombine, UnionRectanglesAndAlignment) {
    Jmp body = Part(ERolePart::Body, 100, 120, 40, 10, 20, 100, 40);
    Jmp weapon = Part(ERolePart::Weapon, 100, 120, 80, 50, 10, 10, 170);
    auto c = Jmp::Combine({&body});
    EXPECT_EQ(RectOf(*c->GetBmp(0, 0)), (std::array{40, 10, 20, 100}));  // the centre (50, 60) is inside already
    c = Jmp::Combine({&body, &weapon});
    auto b = c->GetBmp(0, 0);
    EXPECT_EQ(RectOf(*b), (std::array{40, 10, 50, 100}));
    EXPECT_EQ(PixelAtFrame(*b, 45, 20), 40);
    EXPECT_EQ(PixelAtFrame(*b, 85, 55), 170);
    EXPECT_EQ(PixelAtFrame(*b, 85, 20), 0);

    // An 80-wide frame merged into a 100-wide one moves right by 10.
    Jmp wide = Part(ERolePart::Body, 100, 20, 0, 0, 100, 20, 40);
    Jmp narrow = Part(ERolePart::Hair, 80, 20, 0, 0, 5, 5, 33);
    c = Jmp::Combine({&wide, &narrow});
    EXPECT_EQ(PixelAtFrame(*c->GetBmp(0, 0), 10, 0), 33);
    EXPECT_EQ(PixelAtFrame(*c->GetBmp(0, 0), 9, 0), 40);

    // A picture whose frames differ in size: each is centred in the picture size at the end.
    JmpWriter w;
    w.AddFrame(0, MakeFrame(100, 40, 0, 0, 10, 10, 40));
    w.AddFrame(1, MakeFrame(60, 40, 0, 0, 10, 10, 40));
    Jmp mixed = Read(w);
    c = Jmp::Combine({&mixed});
    auto small = c->GetBmp(1, 0);
    EXPECT_EQ(small->width, 100);
    EXPECT_EQ(small->dataOffsetX, 20);  // first merge puts the data at 0; alignment adds (100 - 60) / 2
}

TEST(JmpCombine, SlotCountsComeFromTheFirstPart) {
    JmpWriter bw;
    bw.AddFrame(0, MakeFrame(4, 4, 0, 0, 1, 1, 40));
    Jmp body = Read(bw, ERolePart::Body, std::nullopt, 10);
    JmpWriter hw;
    for (int f = 0; f < 3; ++f) hw.AddFrame(0, MakeFrame(4, 4, 0, 0, 1, 1, 33));
    hw.AddFrame(20, MakeFrame(4, 4, 0, 0, 1, 1, 33));
    Jmp hair = Read(hw, ERolePart::Hair);
    auto c = Jmp::Combine({&body, &hair});
    EXPECT_EQ(c->bmps->size(), 10u);
    EXPECT_EQ(c->GetAnimationFrameCount(0), 1);
}

TEST(JmpCombine, Errors) {
    Jmp shadow = Part(ERolePart::Shadow, 4, 4, 0, 0, 2, 2, 241);
    EXPECT_THROW(Jmp::Combine({&shadow}), std::logic_error);

    Jmp body = Part(ERolePart::Body, 4, 4, 0, 0, 2, 2, 40);
    Jmp broken = Part(ERolePart::Hair, 4, 4, 0, 0, 2, 2, 33);
    broken.GetBmp(0, 0)->data.resize(3);  // shorter than 2 x 2
    EXPECT_THROW(Jmp::Combine({&body, &broken}), std::out_of_range);
}

namespace {

// Every pixel value 0-255 in every layer role, checked pixel by pixel and
// colour by colour against the merge rules: the first part writes all its
// values, a later part only 16-239, a shadow only into pixels still 0; a
// colour comes from the last part that wrote its value (skin 48-61 and eye
// 208-223 only from the body).
TEST(JmpCombine, EveryValueInEveryLayerRole) {
    constexpr int kSide = 16;  // 256 pixels: each layer holds every value once, in its own order
    std::vector<uint8_t> body(256), hair(256), shadow(256);
    for (int i = 0; i < 256; ++i) {
        body[i] = static_cast<uint8_t>(i);
        hair[i] = static_cast<uint8_t>((i * 7 + 3) % 256);
        shadow[i] = static_cast<uint8_t>((i * 11 + 5) % 256);
    }
    auto make = [](ERolePart part, const std::vector<uint8_t>& pixels, uint8_t tag) {
        JmpWriter w;
        for (int v = 0; v < 256; ++v) w.SetColor(v, tag, static_cast<uint8_t>(v), 1);
        w.AddFrame(0, Frame(kSide, kSide, 0, 0, kSide, kSide, pixels));
        w.AddFrame(1, Frame(kSide, kSide, 0, 0, kSide, kSide, pixels));
        return Read(w, part);
    };
    const Jmp b = make(ERolePart::Body, body, 1), h = make(ERolePart::Hair, hair, 2), s = make(ERolePart::Shadow, shadow, 3);
    const auto combined = Jmp::Combine({&b, &h, &s});
    ASSERT_TRUE(combined);

    std::array<int, 256> writer{};  // tag of the last part that wrote each value; 0: none
    std::vector<uint8_t> expected(body);
    for (int i = 0; i < 256; ++i) writer[body[i]] = 1;
    for (int i = 0; i < 256; ++i) {
        if (hair[i] < 16 || hair[i] > 239) continue;
        expected[i] = hair[i];
        writer[hair[i]] = 2;
    }
    for (int i = 0; i < 256; ++i) {
        if (expected[i] != 0) continue;
        expected[i] = shadow[i];
        writer[shadow[i]] = 3;
    }
    for (int a : {0, 1}) {
        const auto frame = combined->GetBmp(a, 0);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->data, expected) << "animation " << a;
    }
    for (int v = 0; v < 256; ++v) {
        int tag = writer[v];
        // A value written last by hair or shadow keeps the body's colour in the body-only ranges.
        if (tag > 1 && ((v >= 48 && v <= 61) || (v >= 208 && v <= 223))) tag = 1;
        EXPECT_EQ(combined->colorTable[v].r(), tag == 0 ? 8 : tag) << "value " << v;
    }
}

}  // namespace
