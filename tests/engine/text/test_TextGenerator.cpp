/*
 * Checks the layout by reading back the quads, lines and character records that Populate leaves in
 * the generator. Settings come from a helper whose origin is the top-left corner of the rectangle,
 * so expected positions can be worked out from glyph metrics. Quads exist only for what is drawn,
 * while character records also cover spaces and markup, so the two are indexed differently. The
 * tests share one font and therefore its atlas, except the one that forces a rebuild with a small
 * atlas of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/text/TextGenerator.h"

using engine::Color32;
using engine::Font;
using engine::FontOptions;
using engine::HorizontalWrapMode;
using engine::Alignment;
using engine::TextGenerationSettings;
using engine::TextGenerator;
using engine::UIVertex;
using engine::VerticalWrapMode;

namespace {

// The font is loaded once for the whole suite, so glyphs drawn by one test are still in the atlas
// for the next. No test here may count on an empty atlas.
class TextGeneratorTest : public ::testing::Test {
protected:
    // The suite takes over ownership through a raw pointer, and the teardown below deletes it.
    static void SetUpTestSuite() { font_ = Font::Load(FontOptions::Defaults()).release(); }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }

    // A wide rectangle with its pivot at the top-left corner, so positions read
    // as offsets from the corner (x right, y up, so lines go negative).
    static TextGenerationSettings Settings(float width = 1000, float height = 1000) {
        TextGenerationSettings s;
        s.font = font_;
        s.fontSize = 20;
        s.generationExtents = {width, height};
        s.pivot = {0, 1};
        return s;
    }

    // The rectangle is large enough that none of the short texts wraps or is cut, so the count
    // depends on the characters alone.
    static int Quads(const std::string& text, bool rich = true) {
        TextGenerator gen;
        auto s = Settings();
        s.richText = rich;
        EXPECT_TRUE(gen.Populate(text, s));
        EXPECT_EQ(gen.vertexCount() % 4, 0);
        return gen.vertexCount() / 4;
    }

    // Corners run top-left, top-right, bottom-right, bottom-left, so these helpers read vertices
    // 0, 1 and 3. The index counts drawn quads and not characters: in "a  b" the b is quad 1. It
    // is not range-checked, so the tests need to know the quad count first.
    static float Left(const TextGenerator& g, int quad) { return g.verts()[quad * 4].position.x; }
    static float Right(const TextGenerator& g, int quad) { return g.verts()[quad * 4 + 1].position.x; }
    static float Top(const TextGenerator& g, int quad) { return g.verts()[quad * 4].position.y; }
    static float Bottom(const TextGenerator& g, int quad) { return g.verts()[quad * 4 + 3].position.y; }

    static Font* font_;
};

Font* TextGeneratorTest::font_ = nullptr;

}  // namespace

TEST_F(TextGeneratorTest, OneQuadPerVisibleCharacterAndPictureTagOnly) {
    struct Case {
        const char* text;
        int quads;
    };
    // Text that is no valid tag is drawn letter by letter: "<unknown>" has 9 characters, which
    // with a and b makes 11, and "<colour=red>" has 12, which with x makes 13. Spaces, line breaks
    // and tabs get no quad.
    const Case cases[] = {
        {"Hello", 5},
        {"a b", 2},
        {"a\nb", 2},
        {"a\r\n\tb", 2},
        {"   ", 0},
        {"", 0},
        {"<color=red></color>", 0},
        {"<b><i></i></b><size=30></size>", 0},
        {"<color=#ff0000>Go</color>", 2},
        {"AB<quad a=icons s=coin size=24 h=24 c=1 o=2 />", 3},
        {"<quad size=20/><quad size=20/>", 2},
        {"a<unknown>b", 11},
        {"<colour=red>x", 13},
        {"\xff\xfe", 2},                                  // replacement characters are drawn
        {"\xE0\xB8\x81\xE0\xB8\xB4", 2},                  // Thai consonant + combining mark
        {"\xE4\xB8\xAD\xE6\x96\x87 \xE0\xB8\xAA", 3},     // CJK, space, Thai
        {"a\xC2\xA0" "b", 2},                             // no-break space
    };
    for (const Case& c : cases) EXPECT_EQ(Quads(c.text), c.quads) << c.text;
    // With rich text off the tags are drawn too: 3 + 1 + 4 characters.
    EXPECT_EQ(Quads("<b>x</b>", false), 8);
}

TEST_F(TextGeneratorTest, QuadsRunLeftToRightInCornerOrderWithGlyphUvs) {
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("Hi!", Settings()));
    ASSERT_EQ(gen.vertexCount(), 12);
    // The atlas size is read after Populate, because drawing new glyphs may have made the atlas
    // grow.
    const auto& atlas = font_->texture();
    for (int q = 0; q < 3; ++q) {
        const UIVertex* v = &gen.verts()[q * 4];
        EXPECT_EQ(v[0].position.y, v[1].position.y);  // top-left, top-right
        EXPECT_EQ(v[1].position.x, v[2].position.x);  // top-right, bottom-right
        EXPECT_EQ(v[2].position.y, v[3].position.y);  // bottom-right, bottom-left
        EXPECT_EQ(v[3].position.x, v[0].position.x);
        EXPECT_GT(v[1].position.x, v[0].position.x);
        EXPECT_GT(v[0].position.y, v[3].position.y);
        EXPECT_GT(v[0].uv0.y, v[3].uv0.y) << "uv origin is bottom-left";
        // The quad's size in pixels is the uv box's size in atlas pixels.
        EXPECT_NEAR((v[1].uv0.x - v[0].uv0.x) * atlas.width(), v[1].position.x - v[0].position.x, 1e-3);
        EXPECT_NEAR((v[0].uv0.y - v[3].uv0.y) * atlas.height(), v[0].position.y - v[3].position.y, 1e-3);
        EXPECT_EQ(v[0].color, Color32(255, 255, 255, 255));
        if (q > 0) {
            // An ink box may reach a little past its advance, so neighbours are allowed to overlap
            // by up to 2 pixels.
            EXPECT_GE(Left(gen, q), Right(gen, q - 1) - 2);
        }
    }
    // With the pivot at the top-left corner the rectangle extends right and down from 0, so x must
    // not be negative and y must not be positive.
    EXPECT_GE(Left(gen, 0), 0);
    EXPECT_LE(Top(gen, 0), 0);
}

TEST_F(TextGeneratorTest, SpacesAdvanceThePenWithoutAQuad) {
    TextGenerator joined, spaced;
    ASSERT_TRUE(joined.Populate("ab", Settings()));
    ASSERT_TRUE(spaced.Populate("a  b", Settings()));
    engine::CharacterInfo space;
    ASSERT_TRUE(font_->GetCharacterInfo(U' ', space, 20));
    // Quad 1 is the b in both layouts, so the widths of a and the left bearing of b cancel out and
    // just the two spaces remain.
    EXPECT_FLOAT_EQ(Left(spaced, 1) - Left(joined, 1), 2.0f * space.advance);
    EXPECT_EQ(spaced.characterCount(), 4);
    // Character records include the spaces, so index 2 is the second space although it has no
    // quad.
    EXPECT_FLOAT_EQ(spaced.characters()[2].charWidth, static_cast<float>(space.advance));
}

TEST_F(TextGeneratorTest, ColourTagsColourTheirVertices) {
    auto s = Settings();
    s.color = engine::Color(0, 0, 1, 1);
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("a<color=#ff000080>b<color=green>c</color>d</color>e<color=nope>", s));
    ASSERT_EQ(gen.vertexCount(), (5 + 12) * 4);  // the bad tag is shown as its 12 characters
    // There is one colour per quad for a to e, and the sixth is the '<' of the bad tag, which must
    // keep the base colour. The hex alpha 80 becomes 128, and d is back to the translucent red
    // after the inner green closes.
    const Color32 expected[] = {{0, 0, 255, 255}, {255, 0, 0, 128}, {0, 128, 0, 255}, {255, 0, 0, 128},
                                {0, 0, 255, 255}, {0, 0, 255, 255}};
    for (int q = 0; q < 6; ++q) {
        for (int v = 0; v < 4; ++v) EXPECT_EQ(gen.verts()[q * 4 + v].color, expected[q]) << q;
    }
}

TEST_F(TextGeneratorTest, PictureTagReservesASquareOnTheBaseline) {
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("AB<quad a=icons s=coin size=24 h=24 c=1 o=2 />C", Settings()));
    ASSERT_EQ(gen.vertexCount(), 16);
    engine::CharacterInfo b;
    ASSERT_TRUE(font_->GetCharacterInfo(U'B', b, 20));
    // A quad's left edge is the pen plus the glyph's minX. Taking minX off gives the pen before B,
    // and the advance moves it to where the picture must start.
    const float penAfterB = Left(gen, 1) - b.minX + b.advance;
    EXPECT_FLOAT_EQ(Left(gen, 2), penAfterB);
    EXPECT_FLOAT_EQ(Right(gen, 2) - Left(gen, 2), 24);
    EXPECT_FLOAT_EQ(Top(gen, 2) - Bottom(gen, 2), 24);
    // This compares ink edges, so it needs a letter without a descender.
    EXPECT_FLOAT_EQ(Bottom(gen, 2), Bottom(gen, 1)) << "B sits on the baseline, like the picture";
    EXPECT_GE(Left(gen, 3), Right(gen, 2)) << "the next character follows the picture";
    EXPECT_LE(Top(gen, 2), gen.lines()[0].topY) << "the line is tall enough for the picture";
}

TEST_F(TextGeneratorTest, BigPictureMakesItsLineTaller) {
    TextGenerator plain, pictured;
    ASSERT_TRUE(plain.Populate("a\nb", Settings()));
    ASSERT_TRUE(pictured.Populate("a<quad size=60/>\nb", Settings()));
    // The picture stands on the baseline, so its 60 pixels must fit into the line, which would
    // otherwise have the height of size 20 text.
    EXPECT_GE(pictured.lines()[0].height, 60);
    EXPECT_GT(pictured.lines()[0].height, plain.lines()[0].height);
    EXPECT_LT(pictured.lines()[1].topY, plain.lines()[1].topY);
}

TEST_F(TextGeneratorTest, LineBreaksAndWrappingMakeLines) {
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("a\n\nb\n", Settings()));
    // The lines are "a", an empty one, "b" and another empty one after the final break. The
    // characters before b are a and two breaks, so its line starts at index 3.
    ASSERT_EQ(gen.lineCount(), 4);
    EXPECT_EQ(gen.lines()[2].startCharIdx, 3);
    EXPECT_LT(gen.lines()[1].topY, gen.lines()[0].topY);
    // At the default spacing, lines follow each other at exactly the height of the upper one.
    EXPECT_FLOAT_EQ(gen.lines()[0].topY - gen.lines()[1].topY, static_cast<float>(gen.lines()[0].height));

    // Words move whole to the next line; the space before them stays behind.
    TextGenerator one;
    ASSERT_TRUE(one.Populate("aaa bbb", Settings()));
    const float wordsWidth = one.preferredWidth();
    // The rectangle is one pixel wider than the first two words, so they fit and the third must
    // wrap. "aaa bbb " has 8 characters, hence the start index 8 below.
    ASSERT_TRUE(gen.Populate("aaa bbb ccc", Settings(wordsWidth + 1, 1000)));
    ASSERT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.lines()[1].startCharIdx, 8);
    EXPECT_EQ(gen.vertexCount(), 9 * 4);
    // Quad 6 is the first c, since spaces have no quads. Ink edges are compared, so this relies on
    // a and c having the same left bearing at this size.
    EXPECT_FLOAT_EQ(Left(gen, 6), Left(gen, 0)) << "ccc starts at the left edge";
    EXPECT_LT(Top(gen, 6), Bottom(gen, 0));
    // The preferred width ignores wrapping, so the narrow rectangle must give the same value as
    // the wide one.
    EXPECT_FLOAT_EQ(gen.preferredWidth(), TextGenerator().GetPreferredWidth("aaa bbb ccc", Settings()));

    // A word wider than the rectangle breaks between characters; ideographs break anywhere.
    ASSERT_TRUE(gen.Populate("abcdefghij", Settings(45, 1000)));
    EXPECT_GT(gen.lineCount(), 2);
    // The wrap width is 45, and one more pixel is allowed for ink that reaches past the advance.
    for (int q = 0; q < gen.vertexCount() / 4; ++q) EXPECT_LE(Right(gen, q), 46);
    // An ideograph is about as wide as the font size, so two take about 40 of the 45 pixels and a
    // third would reach 60. Four of them make two lines.
    ASSERT_TRUE(gen.Populate("\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87", Settings(45, 1000)));
    EXPECT_EQ(gen.lineCount(), 2);

    // Overflow keeps one line.
    auto s = Settings(45, 1000);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate("aaa bbb ccc", s));
    EXPECT_EQ(gen.lineCount(), 1);
}

TEST_F(TextGeneratorTest, ThaiMarksStayWithTheirConsonantWhenWrapping) {
    // sa wo wa + mai han akat, sa, do + sara ii: "sawatdi" without spaces.
    const std::string thai = "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5";
    TextGenerator gen;
    // A width of 12 has no room for two consonants of size 20, so the layout has to break wherever
    // it is allowed to.
    ASSERT_TRUE(gen.Populate(thai, Settings(12, 1000)));
    // The 18 bytes are six code points, and the marks get quads of their own.
    EXPECT_EQ(gen.vertexCount(), 6 * 4);
    // The mark after wo wa (quad 2) shares its line, i.e. sits level with it.
    EXPECT_GT(Bottom(gen, 2), Bottom(gen, 1) - 1);
    // The mark starts left of its consonant's right edge, so it is drawn over it and does not
    // follow it.
    EXPECT_LT(Left(gen, 2), Right(gen, 1));
}

TEST_F(TextGeneratorTest, VerticalTruncationDropsLinesThatDoNotFit) {
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("a", Settings()));
    const float lineHeight = static_cast<float>(gen.lines()[0].height);
    // The lines end at 1, 2 and 3 line heights, so with room for two and one pixel to spare the
    // third does not fit.
    ASSERT_TRUE(gen.Populate("a\nb\nc", Settings(1000, lineHeight * 2 + 1)));
    EXPECT_EQ(gen.lineCount(), 2);
    EXPECT_EQ(gen.vertexCount(), 8);
    // The four are a, break, b, break: the break that ends the last kept line still counts.
    EXPECT_EQ(gen.characterCount(), 4) << "characters of dropped lines are gone too";
    // The preferred height is that of the whole text, including the dropped line, so a caller can
    // learn how much room would be enough.
    EXPECT_FLOAT_EQ(gen.preferredHeight(), 3 * lineHeight);
    auto s = Settings(1000, lineHeight * 2 + 1);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate("a\nb\nc", s));
    EXPECT_EQ(gen.lineCount(), 3);
    EXPECT_EQ(gen.vertexCount(), 12);
}

TEST_F(TextGeneratorTest, AnchorsPlaceTheBlockInsideTheRectangle) {
    // A 200 x 100 rectangle centred on its pivot spans x -100..100, y -50..50.
    TextGenerator gen;
    // The number encodes the anchor: a % 3 is the column from left to right and a / 3 the row from
    // top to bottom, so 5 is right in the middle row. This relies on the order of the Alignment
    // values.
    for (int a = 0; a < 9; ++a) {
        auto s = Settings(200, 100);
        s.pivot = {0.5f, 0.5f};
        s.textAnchor = static_cast<Alignment>(a);
        ASSERT_TRUE(gen.Populate("Ab", s));
        const auto& line = gen.lines()[0];
        // Pen positions are compared and not ink, so bearings play no part and the left column
        // must match exactly. The centred and far edges get one pixel of tolerance.
        const float left = gen.characters()[0].cursorPos.x;
        const float right = gen.characters()[1].cursorPos.x + gen.characters()[1].charWidth;
        const float top = line.topY, bottom = line.topY - static_cast<float>(line.height);
        switch (a % 3) {
            case 0: EXPECT_FLOAT_EQ(left, -100) << a; break;
            case 1: EXPECT_NEAR((left + right) / 2, 0, 1) << a; break;
            default: EXPECT_NEAR(right, 100, 1) << a; break;
        }
        switch (a / 3) {
            case 0: EXPECT_FLOAT_EQ(top, 50) << a; break;
            case 1: EXPECT_NEAR((top + bottom) / 2, 0, 1) << a; break;
            default: EXPECT_NEAR(bottom, -50, 1) << a; break;
        }
        // The extents are those of the rectangle and not of the text, so they are the same for all
        // nine anchors: a pivot of 0.5 puts the left edge at -0.5 * 200.
        EXPECT_EQ(gen.rectExtents(), engine::Rect(-100, -50, 200, 100));
    }
}

TEST_F(TextGeneratorTest, CharacterInfosCoverMarkupWithZeroWidth) {
    TextGenerator gen;
    const std::string text = "a<b>c</b>";
    ASSERT_TRUE(gen.Populate(text, Settings()));
    ASSERT_EQ(gen.characterCount(), static_cast<int>(text.size()));
    EXPECT_GT(gen.characters()[0].charWidth, 0);
    // Indexes 1 to 3 are the characters of <b>, and index 4 is the c.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(gen.characters()[i].charWidth, 0) << i;
    EXPECT_GT(gen.characters()[4].charWidth, 0);
    // Markup does not move the pen, so c stands where the first character of its tag is recorded.
    EXPECT_FLOAT_EQ(gen.characters()[4].cursorPos.x, gen.characters()[1].cursorPos.x);
}

TEST_F(TextGeneratorTest, BestFitPicksTheLargestSizeThatFits) {
    auto s = Settings(120, 60);
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 6;
    s.resizeTextMaxSize = 60;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("a rather long sentence that must shrink", s));
    const int used = gen.fontSizeUsedForBestFit();
    // A result strictly between the two limits shows that the size was found by fitting and not
    // just taken from a limit.
    EXPECT_LT(used, 60);
    EXPECT_GT(used, 6);
    EXPECT_LE(gen.preferredHeight(), 60.5f);
    // To show that the size is the largest one, the same text is laid out one size up with best
    // fit off. Vertical overflow keeps all lines, and the height must now exceed the 60 pixel
    // rectangle, with half a pixel allowed on both sides of the comparison.
    auto bigger = s;
    bigger.resizeTextForBestFit = false;
    bigger.fontSize = used + 1;
    bigger.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate("a rather long sentence that must shrink", bigger));
    EXPECT_GT(gen.preferredHeight(), 60.5f) << "one size up would not fit";

    // A short text must be enlarged well beyond the base size of 20, yet never past the maximum of
    // 60.
    ASSERT_TRUE(gen.Populate("ok", s));
    EXPECT_LE(gen.fontSizeUsedForBestFit(), 60);
    EXPECT_GT(gen.fontSizeUsedForBestFit(), 30);
}

TEST_F(TextGeneratorTest, TextStaysWholeWhenItsGlyphsForceAnAtlasRebuild) {
    FontOptions o = FontOptions::Defaults();
    o.atlasInitialSize = 64;
    o.atlasMaxSize = 128;
    auto small = Font::Load(o);
    // The capitals are put in first so that the lower case letters no longer fit into the 128 by
    // 128 limit. The listener is added afterwards, so it counts only what Populate causes.
    small->RequestCharactersInTexture("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 28);
    int rebuilt = 0;
    small->AddTextureRebuiltListener([&](Font&) { ++rebuilt; });
    auto s = Settings();
    s.font = small.get();
    s.fontSize = 28;
    TextGenerator gen;
    ASSERT_TRUE(gen.Populate("abcdefghijklmnopqrstuvwxyz", s));
    // The rebuild happens in the middle of the layout and drops or moves glyphs, so UVs taken
    // before it would point at the wrong cells. One rebuild must be enough to hold all 26 letters.
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(gen.vertexCount(), 26 * 4);
    const auto& atlas = small->texture();
    for (int q = 0; q < 26; ++q) {
        const UIVertex* v = &gen.verts()[q * 4];
        int ink = 0;
        // Vertex 3 is a bottom corner and vertex 0 a top one, and v grows upwards, so the rows run
        // from v[3] to v[0]. Adding 0.5 rounds to the nearest pixel edge.
        for (int y = static_cast<int>(v[3].uv0.y * atlas.height() + 0.5f);
             y < static_cast<int>(v[0].uv0.y * atlas.height() + 0.5f); ++y) {
            for (int x = static_cast<int>(v[0].uv0.x * atlas.width() + 0.5f);
                 x < static_cast<int>(v[1].uv0.x * atlas.width() + 0.5f); ++x) {
                ink += atlas.pixels()[static_cast<std::size_t>(y) * atlas.width() + x];
            }
        }
        EXPECT_GT(ink, 0) << "glyph " << q << " points at an empty atlas cell";
    }
}

TEST_F(TextGeneratorTest, NoFontGivesNothing) {
    TextGenerator gen;
    auto s = Settings();
    s.font = nullptr;
    // Without a font the call reports failure and leaves no vertices, so callers can draw the
    // result without a check.
    EXPECT_FALSE(gen.Populate("abc", s));
    EXPECT_EQ(gen.vertexCount(), 0);
}
