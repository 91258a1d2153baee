/*
 * Checks the font's glyph store and atlas through its public look-ups. Each test loads its own
 * font, asks for glyphs by character, size and style, and compares the returned metrics and UV
 * boxes with the pixels in the atlas texture. Glyphs are drawn on first request and then kept, so
 * glyph count, texture version, generation and listener calls show when drawing, growth or a
 * rebuild took place. Some tests set small atlas limits to force growth and rebuilds, which makes
 * the order of their requests matter.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "engine/text/Font.h"

using engine::CharacterInfo;
using engine::Font;
using engine::FontOptions;
using engine::FontStyle;

namespace {

// The two limits pick the scenario: 64 and 1024 make the atlas grow, while 64 and 128 make it fill
// up and start again. The caller owns the font, and null means that no face could be opened.
std::unique_ptr<Font> LoadDefault(int initialAtlas = 256, int maxAtlas = 2048) {
    FontOptions o = FontOptions::Defaults();
    o.atlasInitialSize = initialAtlas;
    o.atlasMaxSize = maxAtlas;
    return Font::Load(o);
}

// Sum of the atlas pixels under a glyph's UV box: proves it was really drawn there.
int InkUnder(const Font& font, const CharacterInfo& info) {
    const auto& atlas = font.texture();
    // A UV is a pixel edge divided by the atlas size, so the product is a whole number give or
    // take float error. Adding 0.5 before the cast rounds to the nearest one; a plain cast would
    // turn 12.9999 into 12 and shift the box by a pixel.
    const int x0 = static_cast<int>(info.uvBottomLeft.x * atlas.width() + 0.5f);
    const int y0 = static_cast<int>(info.uvBottomLeft.y * atlas.height() + 0.5f);
    const int x1 = static_cast<int>(info.uvTopRight.x * atlas.width() + 0.5f);
    const int y1 = static_cast<int>(info.uvTopRight.y * atlas.height() + 0.5f);
    int ink = 0;
    // The far edges are exclusive, so a glyph with an empty box sums to 0. Row 0 of the pixels is
    // the row at v = 0.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) ink += atlas.pixels()[static_cast<std::size_t>(y) * atlas.width() + x];
    }
    return ink;
}

class FontTest : public ::testing::Test {
protected:
    // Global listeners belong to Font as a whole and not to one font, so they outlive the test.
    // One that captured locals by reference would otherwise be called with dead references in a
    // later test.
    void TearDown() override { Font::ResetGlobalListeners(); }
};

}  // namespace

TEST_F(FontTest, GlyphLookUpGivesUvsInsideTheAtlasOverTheGlyphsPixels) {
    auto font = LoadDefault();
    ASSERT_NE(font, nullptr);
    CharacterInfo a, again, big, bold;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', a, 20));
    EXPECT_GT(a.advance, 0);
    EXPECT_GT(a.glyphWidth(), 0);
    EXPECT_GT(a.glyphHeight(), 10);
    for (const auto& uv : {a.uvBottomLeft, a.uvBottomRight, a.uvTopLeft, a.uvTopRight}) {
        EXPECT_GE(uv.x, 0);
        EXPECT_LE(uv.x, 1);
        EXPECT_GE(uv.y, 0);
        EXPECT_LE(uv.y, 1);
    }
    EXPECT_LT(a.uvBottomLeft.x, a.uvTopRight.x);
    EXPECT_LT(a.uvBottomLeft.y, a.uvTopRight.y);
    EXPECT_GT(InkUnder(*font, a), 0);

    // Both values are taken after the first look-up, so that the second look-up of the same key
    // has to leave them unchanged.
    const std::size_t glyphs = font->glyphCount();
    const auto version = font->texture().version();
    ASSERT_TRUE(font->GetCharacterInfo(U'A', again, 20));
    EXPECT_EQ(font->glyphCount(), glyphs) << "a second look-up must not rasterise again";
    EXPECT_EQ(font->texture().version(), version);
    EXPECT_EQ(again.uvBottomLeft, a.uvBottomLeft);
    EXPECT_EQ(again.uvTopRight, a.uvTopRight);

    ASSERT_TRUE(font->GetCharacterInfo(U'A', big, 40));
    ASSERT_TRUE(font->GetCharacterInfo(U'A', bold, 20, FontStyle::Bold));
    EXPECT_GT(big.glyphHeight(), a.glyphHeight());
    EXPECT_FALSE(bold.uvBottomLeft == a.uvBottomLeft) << "each size and style is its own glyph";
    // The count was taken with the size 20 A already in, so the size 40 one and the bold one add
    // exactly two.
    EXPECT_EQ(font->glyphCount(), glyphs + 2);
}

TEST_F(FontTest, RequestPutsEveryCharacterInOnce) {
    auto font = LoadDefault();
    font->RequestCharactersInTexture("hello", 16);
    EXPECT_EQ(font->glyphCount(), 4u);  // h e l o
    Font::Glyph g;
    EXPECT_TRUE(font->TryGetGlyph({U'l', 16, FontStyle::Normal}, g));
    // Size is part of the key, and TryGetGlyph only reports what is already there, so size 17
    // stays absent after a request for size 16.
    EXPECT_FALSE(font->TryGetGlyph({U'l', 17, FontStyle::Normal}, g));
}

TEST_F(FontTest, ThaiAndCjkComeFromTheFallbackFaces) {
    auto font = LoadDefault();
    // The machine must have all the fonts of the default chain installed; with fewer faces the
    // look-ups below would prove nothing.
    ASSERT_EQ(font->faceCount(), 3u);
    // Only the fallbacks map these: a glyph with ink proves they were used,
    // not the primary face's missing-glyph box.
    for (char32_t ch : {U'\u0E01' /* ko kai */, U'\u4E2D' /* zhong */, U'\u3042' /* hiragana a */}) {
        EXPECT_TRUE(font->HasCharacter(ch)) << static_cast<unsigned>(ch);
        CharacterInfo info;
        ASSERT_TRUE(font->GetCharacterInfo(ch, info, 24)) << static_cast<unsigned>(ch);
        EXPECT_GT(info.advance, 0);
        EXPECT_GT(InkUnder(*font, info), 0);
    }
    CharacterInfo notdef, cjk;
    ASSERT_TRUE(font->GetCharacterInfo(U'\U0010FFFD', notdef, 24));  // no face has it: a box, not a crash
    ASSERT_TRUE(font->GetCharacterInfo(U'\u4E2D', cjk, 24));
    // If the CJK character also came out as the missing-glyph box, the two widths would be equal.
    EXPECT_NE(notdef.glyphWidth(), cjk.glyphWidth());
}

TEST_F(FontTest, ThaiCombiningMarkHasNoAdvanceButInk) {
    auto font = LoadDefault();
    CharacterInfo mark;
    ASSERT_TRUE(font->GetCharacterInfo(U'\u0E34', mark, 24));  // sara i, sits above its consonant
    // With no advance the pen stays where it is, which is how the mark ends up drawn over the
    // consonant before it.
    EXPECT_EQ(mark.advance, 0);
    EXPECT_GT(InkUnder(*font, mark), 0);
}

TEST_F(FontTest, SynthesisedStylesChangeTheGlyph) {
    // The CJK face has no bold or italic file: both are synthesised.
    auto font = LoadDefault();
    CharacterInfo regular, bold, italic;
    ASSERT_TRUE(font->GetCharacterInfo(U'\u4E2D', regular, 32));
    ASSERT_TRUE(font->GetCharacterInfo(U'\u4E2D', bold, 32, FontStyle::Bold));
    ASSERT_TRUE(font->GetCharacterInfo(U'\u4E2D', italic, 32, FontStyle::Italic));
    // InkUnder reads earlier UVs against the current atlas size, so the atlas must not grow
    // between the look-ups. A side of 256 pixels has ample room for three glyphs of size 32.
    EXPECT_GT(InkUnder(*font, bold), InkUnder(*font, regular));
    EXPECT_GT(italic.glyphWidth(), regular.glyphWidth()) << "the slant widens the box";
}

TEST_F(FontTest, GrowingTheAtlasNotifiesAndKeepsGlyphs) {
    auto font = LoadDefault(64, 1024);
    int own = 0, global = 0;
    const int id = font->AddTextureRebuiltListener([&](Font&) { ++own; });
    Font::AddGlobalTextureRebuiltListener([&](Font& f) {
        EXPECT_EQ(&f, font.get());
        ++global;
    });
    // The counters already run here, so the single notification expected below also means that one
    // W of size 24 fits into 64 by 64 without a rebuild.
    CharacterInfo first;
    ASSERT_TRUE(font->GetCharacterInfo(U'W', first, 24));
    const auto generation = font->generation();
    // These 62 characters would have 4096 / 62, about 66 pixels each, in the starting atlas, which
    // is roughly 8 by 8 and far too little at size 24. However often the atlas has to grow within
    // the request, listeners hear of it once.
    font->RequestCharactersInTexture("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 24);
    EXPECT_GT(font->texture().width() * font->texture().height(), 64 * 64);
    EXPECT_GT(font->generation(), generation);
    EXPECT_EQ(own, 1) << "one notification per request";
    EXPECT_EQ(global, 1);
    // The glyph is looked up again because UVs are fractions of the atlas size: those in the first
    // result stopped matching when the atlas grew.
    CharacterInfo after;
    ASSERT_TRUE(font->GetCharacterInfo(U'W', after, 24));
    EXPECT_EQ(after.glyphWidth(), first.glyphWidth());
    EXPECT_GT(InkUnder(*font, after), 0) << "glyphs keep their pixels when the atlas grows";

    // Once removed by its id, the listener stays silent whatever the next request does to the
    // atlas, so its count remains 1.
    font->RemoveTextureRebuiltListener(id);
    font->RequestCharactersInTexture("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 48);
    EXPECT_EQ(own, 1);
}

TEST_F(FontTest, FullAtlasIsRebuiltWithTheLatestRequest) {
    // The limit of 128 is so small that the lower case letters at size 30 only fit once the
    // capitals have been thrown out.
    auto font = LoadDefault(64, 128);
    int rebuilt = 0;
    font->AddTextureRebuiltListener([&](Font&) { ++rebuilt; });
    font->RequestCharactersInTexture("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 30);
    // The first request may already have notified while growing from 64, so the count restarts to
    // cover the second request alone.
    rebuilt = 0;
    const std::string latest = "abcdefghijklmnopqrstuvwxyz";
    font->RequestCharactersInTexture(latest, 30);
    EXPECT_EQ(rebuilt, 1);
    // The side is still at its limit, so room was made by dropping glyphs and not by growing.
    EXPECT_EQ(font->texture().width(), 128);
    Font::Glyph g;
    for (char c : latest) EXPECT_TRUE(font->TryGetGlyph({static_cast<char32_t>(c), 30, FontStyle::Normal}, g)) << c;
    EXPECT_FALSE(font->TryGetGlyph({U'A', 30, FontStyle::Normal}, g)) << "older glyphs were dropped";
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', info, 30));  // and come back on request
    EXPECT_GT(InkUnder(*font, info), 0);
}

TEST_F(FontTest, GlyphLargerThanTheAtlasIsRefusedWithoutCrashing) {
    auto font = LoadDefault(16, 64);
    CharacterInfo info;
    // A glyph of size 200 cannot fit into 64 by 64, so the look-up returns false. The font stays
    // usable, as the look-up at size 12 shows.
    EXPECT_FALSE(font->GetCharacterInfo(U'M', info, 200));
    EXPECT_TRUE(font->GetCharacterInfo(U'M', info, 12));
}

TEST_F(FontTest, MissingFilesAreSkippedAndNoFaceMeansNoFont) {
    FontOptions o;
    o.faces.push_back({"does/not/exist.ttf", "", "", "", 0});
    EXPECT_EQ(Font::Load(o), nullptr);
    // The missing entry stays first in the list, so the count of 1 below covers opened faces and
    // not listed ones.
    o.faces.push_back(FontOptions::Defaults().faces[0]);
    auto font = Font::Load(o);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->faceCount(), 1u);
    CharacterInfo info;
    EXPECT_TRUE(font->GetCharacterInfo(U'x', info, 14));
}

TEST_F(FontTest, SizesAreClamped) {
    auto font = LoadDefault();
    CharacterInfo zero, huge;
    ASSERT_TRUE(font->GetCharacterInfo(U'a', zero, 0));
    EXPECT_EQ(zero.size, Font::kMinSize);
    // The request is for size 1073741824. A full stop needs little atlas room even at the largest
    // size, so the look-up can still succeed.
    ASSERT_TRUE(font->GetCharacterInfo(U'.', huge, 1 << 30));
    EXPECT_EQ(huge.size, Font::kMaxSize);
    const auto m = font->GetLineMetrics(20);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    // Descent is a positive distance below the baseline, so the sum is the full extent of the
    // glyphs, and lines at this height do not overlap.
    EXPECT_GE(m.lineHeight, m.ascent + m.descent);
}

// The layout's ASCII table must answer as the glyph map does, at every point:
// before a request, after one, after the atlas grew (new UVs) and after a rebuild.
TEST_F(FontTest, AsciiTableFollowsTheGlyphsAndTheAtlas) {
    auto font = LoadDefault(64, 256);
    const auto expectSameAsMap = [&](const char* when) {
        for (int size : {12, 30}) {
            const Font::AsciiGlyphs& table = font->AsciiGlyphsAt(size, FontStyle::Normal);
            // The scale from atlas pixels to UVs is read at each check, because growth changes the
            // atlas size and with it every UV.
            const float us = 1.0f / static_cast<float>(font->texture().width());
            const float vs = 1.0f / static_cast<float>(font->texture().height());
            for (char32_t ch = Font::AsciiGlyphs::kFirst; ch < Font::AsciiGlyphs::kEnd; ++ch) {
                Font::Glyph g;
                // TryGetGlyph draws nothing, so the check leaves the state it compares untouched.
                // The table is indexed by the character code itself, not by its offset from
                // kFirst.
                const bool inMap = font->TryGetGlyph({ch, size, FontStyle::Normal}, g);
                // A failed ASSERT leaves only this lambda, so the test still goes on to its later
                // stages.
                ASSERT_EQ((table.state[ch] & Font::AsciiGlyphs::kPresent) != 0, inMap) << when << " U+" << static_cast<unsigned>(ch);
                // A character without a glyph must read as a default entry, so boxes from before a
                // rebuild cannot linger in the table.
                const Font::LayoutGlyph want =
                    inMap ? Font::ToLayoutGlyph(g, static_cast<float>(g.advance), us, vs) : Font::LayoutGlyph{};
                const Font::LayoutGlyph& got = table.glyphs[ch];
                EXPECT_TRUE(got.advance == want.advance && got.minX == want.minX && got.maxX == want.maxX &&
                            got.minY == want.minY && got.maxY == want.maxY && got.u0 == want.u0 && got.u1 == want.u1 &&
                            got.v0 == want.v0 && got.v1 == want.v1)
                    << when << " U+" << static_cast<unsigned>(ch);
                EXPECT_EQ((table.state[ch] & Font::AsciiGlyphs::kNoAdvance) != 0, want.advance == 0) << when;
            }
        }
    };
    expectSameAsMap("empty");
    // Only size 12 gets glyphs here, so the size 30 table must still be empty at the next check.
    font->RequestCharactersInTexture("Hello", 12);
    expectSameAsMap("after a request");
    const auto generation = font->generation();
    font->RequestCharactersInTexture("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 30);
    EXPECT_GT(font->generation(), generation) << "the atlas grew";
    expectSameAsMap("after growing");
    // Eight requests, from size 40 to 180, press against the limit of 256. Glyphs of sizes 12 and
    // 30 may be dropped on the way, and the table must then show them as absent.
    for (int size = 40; size < 200; size += 20) font->RequestCharactersInTexture("WM@", size);
    expectSameAsMap("after more requests and rebuilds");
}
