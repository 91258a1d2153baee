// The engine's layout against the plain reference layout: on a table of texts
// and settings, the same vertices (bit for bit), lines, characters and sizes,
// with the atlas cold (glyphs requested on the way), warm, and rebuilt.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ReferenceTextLayout.h"
#include "engine/text/TextGenerator.h"

using namespace engine;

namespace {

// Compares floats by representation, which is stricter than ==: 0.0 and -0.0 come out different,
// and a NaN matches a NaN with the same bits, so one stray sign or rounding step shows up.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Built on the first call and shared afterwards by reference. The failure trace names a text by
// its index here, so inserting an entry in the middle renumbers the later ones.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = {
        "",
        "sword of the north g",
        "Hello, world! 0123456789 ~`!@#$%^&*()_+-=[]{}|;':\",./<>?",
        "   leading and trailing   ",
        "tab\tseparated\tcolumns and\nnew\n\nlines\r\n",
        "control \x01\x02\x1f and \x7f delete",
        "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5 \xe0\xb8\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb8\x9a"
        "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb9\x89",  // Thai with marks
        "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf"
        "\xec\x95\x88\xeb\x85\x95\xef\xbc\x81",  // CJK, kana, Hangul, full-width
        "mixed \xe4\xbd\xa0\xe5\xa5\xbd abc \xe0\xb8\xaa\xe0\xb8\xa7 caf\xc3\xa9 \xe2\x80\x94 \xc2\xa0nbsp\xe2\x80\x83" "em",
        "bad utf8 \xff\xfe \xc3 \xe4\xbd end \xed\xa0\x80 surrogate",
        "emoji \xf0\x9f\x98\x80 and rare \xf0\xa0\x80\x80",
        "<color=#ffcc00>sword of t</color>he north g",
        "<b>bold</b> <i>italic</i> <b><i>both</i></b> </b> stray </color> closes",
        "<size=30>big</size><size=10>small</size><size=0.2>bad</size> <size=24.6>round</size>",
        "<color=red>red <color=#00ff0080>half</color> back</color> <color=nope>text</color>",
        "pic <quad size=24 x=0.5 y=0.25 width=0.25 height=0.5/> and <quad/> <quad name=a size=40.5/> end",
        "named <quad name=\xe5\x90\x8d\xe5\xad\x97 size=20/> pic, <color=\"red\">quoted</color> <size='24'>x</size>"
        " <color=\xe7\xba\xa2>not a tag</color> <COLOR=Red>upper</color> <color=ReD>mixed</color>",
        "<unknown>tag</unknown> <b unclosed <size=20 <color=#12345>",
        "a<quad size=30/>b<quad size=30/>c<quad size=30/>d<quad size=30/>e<quad size=30/>f<quad size=30/>",
        "word word word word word word word word word word word word word word word word word word word",
        "averyveryverylongwordwithoutanyspacethatmustbreakinthemiddlebecauseitistoolong",
        "<size=40>Big</size> small text that wraps over <b>several</b> lines <color=#ff0000ff>in red</color> "
        "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c and more",
        "\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb9\x89\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb9\x88"
        "\xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb9\x89\xe0\xb8\x81\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb9\x89",
        "line one\nline two is a good deal longer than the first\nthree",
        "<b>x</b>\n<size=50>tall line</size>\n<quad size=60/>\n\n",
    };
    return texts;
}

// Rows are made by changing one running variable and pushing a copy, so a value set for one row
// stays in force for the following ones until s is assigned from table[1] again. Reordering rows
// therefore changes their contents, and index 1 has to remain the wrapping row.
std::vector<TextGenerationSettings> SettingsTable(Font* font) {
    std::vector<TextGenerationSettings> table;
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = 20;
    s.generationExtents = {300, 40};
    s.textAnchor = Alignment::CenterLeft;
    table.push_back(s);  // the benchmark's settings
    s.generationExtents = {120, 200};
    s.textAnchor = Alignment::TopLeft;
    table.push_back(s);  // wrapping
    // Only what is assigned here differs from the wrapping row; the 120 by 200 extents and font
    // size 20 carry over.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.textAnchor = Alignment::BottomRight;
    s.lineSpacing = 1.5f;
    table.push_back(s);
    // The line spacing of 1.5 from the previous row still applies here, so truncation is tested
    // together with wider lines.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Truncate;
    s.textAnchor = Alignment::Center;
    s.generationExtents = {57.5f, 31};
    s.pivot = {0.3f, 0.7f};
    table.push_back(s);  // truncated, odd pivot
    // Going back to the wrapping row drops the pivot, overflow modes and line spacing gathered so
    // far, leaving only the changes below to tell the rows apart.
    s = table[1];
    s.richText = false;
    s.fontStyle = FontStyle::Bold;
    s.color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    table.push_back(s);  // markup as text
    s = table[1];
    s.fontStyle = FontStyle::Italic;
    s.fontSize = 13;
    s.lineSpacing = -0.5f;
    s.generationExtents = {0, 0};
    table.push_back(s);  // no room at all
    s = table[1];
    // The range of 8 to 36 lies on both sides of the font size 20, so best fit has room to go
    // smaller or larger than the plain size.
    s.resizeTextForBestFit = true;
    s.resizeTextMinSize = 8;
    s.resizeTextMaxSize = 36;
    table.push_back(s);
    return table;
}

// An ASSERT_ leaves only this helper, not the test, so the caller has to ask for fatal failures
// itself. Sizes are asserted before each loop because the loops index both outputs by the length
// of the first; with unequal counts they would read past the shorter one.
void ExpectSameOutput(const TextGenerator& g, const reference::ReferenceTextLayout& r, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(g.verts().size(), r.verts().size());
    for (std::size_t i = 0; i < g.verts().size(); ++i) {
        const UIVertex &a = g.verts()[i], &b = r.verts()[i];
        ASSERT_EQ(Bits(a.position.x), Bits(b.position.x)) << "vertex " << i;
        ASSERT_EQ(Bits(a.position.y), Bits(b.position.y)) << "vertex " << i;
        ASSERT_EQ(Bits(a.position.z), Bits(b.position.z)) << "vertex " << i;
        ASSERT_EQ(Bits(a.uv0.x), Bits(b.uv0.x)) << "vertex " << i;
        ASSERT_EQ(Bits(a.uv0.y), Bits(b.uv0.y)) << "vertex " << i;
        ASSERT_TRUE(a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
                    a.color.a == b.color.a)
            << "vertex " << i;
    }
    ASSERT_EQ(g.lines().size(), r.lines().size());
    for (std::size_t i = 0; i < g.lines().size(); ++i) {
        // Lines use EXPECT_ so that one run reports every differing line, which helps when a
        // single wrong break shifts those after it. Vertices and characters stop at the first
        // difference to keep the log short.
        EXPECT_EQ(g.lines()[i].startCharIdx, r.lines()[i].startCharIdx) << "line " << i;
        EXPECT_EQ(g.lines()[i].height, r.lines()[i].height) << "line " << i;
        EXPECT_EQ(Bits(g.lines()[i].topY), Bits(r.lines()[i].topY)) << "line " << i;
        EXPECT_EQ(Bits(g.lines()[i].leading), Bits(r.lines()[i].leading)) << "line " << i;
    }
    ASSERT_EQ(g.characters().size(), r.characters().size());
    for (std::size_t i = 0; i < g.characters().size(); ++i) {
        ASSERT_EQ(Bits(g.characters()[i].cursorPos.x), Bits(r.characters()[i].cursorPos.x)) << "character " << i;
        ASSERT_EQ(Bits(g.characters()[i].cursorPos.y), Bits(r.characters()[i].cursorPos.y)) << "character " << i;
        ASSERT_EQ(Bits(g.characters()[i].charWidth), Bits(r.characters()[i].charWidth)) << "character " << i;
    }
    EXPECT_EQ(Bits(g.preferredWidth()), Bits(r.preferredWidth()));
    EXPECT_EQ(Bits(g.preferredHeight()), Bits(r.preferredHeight()));
    EXPECT_EQ(g.fontSizeUsedForBestFit(), r.fontSizeUsedForBestFit());
}

// Two fonts given the same requests in the same order hold the same atlas, so
// each layout runs on its own font and sees every glyph missing first.
// Returns the atlas generation reached.
std::uint64_t CompareOnFreshFonts(const FontOptions& options, const std::string& label,
                                  const std::vector<std::string>& texts = Texts()) {
    std::unique_ptr<Font> mine = Font::Load(options), theirs = Font::Load(options);
    if (!mine || !theirs) {
        // A fatal assertion expands to a plain return, which a function with a return value can't
        // contain. Hence the non-fatal failure and the explicit return, which also keeps the null
        // font from being used below.
        ADD_FAILURE() << "no font";
        return 0;
    }
    // The two tables differ only in the font pointer, so index k picks the same row for both
    // layouts.
    const auto mineSettings = SettingsTable(mine.get()), theirSettings = SettingsTable(theirs.get());
    TextGenerator g;  // one generator reused, as texts reuse theirs
    reference::ReferenceTextLayout r;
    for (int pass = 0; pass < 2; ++pass) {  // cold atlas, then warm
        for (std::size_t t = 0; t < texts.size(); ++t) {
            for (std::size_t k = 0; k < mineSettings.size(); ++k) {
                const std::string& text = texts[t];
                // Each layout is populated exactly once per step. An extra Populate on one side,
                // for instance while debugging, could request glyphs in another order and make the
                // atlases, and with them the uvs, drift apart.
                EXPECT_EQ(g.Populate(text, mineSettings[k]), r.Populate(text, theirSettings[k]));
                // A trace such as "default pass 1 text 4 settings 1" means the second pass over
                // the tab-separated text in the wrapping row. Both layout objects are reused, so a
                // failure may depend on the texts before it.
                ExpectSameOutput(g, r, label + " pass " + std::to_string(pass) + " text " + std::to_string(t) +
                                           " settings " + std::to_string(k));
                // Stops at the first fatal mismatch, since later ones would mostly repeat it. The
                // 0 returned here also fails a caller that expects a minimum generation.
                if (::testing::Test::HasFatalFailure()) return 0;
            }
        }
    }
    // Equal counters confirm that both fonts went through the same rebuilds and hold equally many
    // glyphs, which the uv comparison above relies on.
    EXPECT_EQ(mine->generation(), theirs->generation());
    EXPECT_EQ(mine->glyphCount(), theirs->glyphCount());
    return mine->generation();
}

// Texts made of pieces that meet at every kind of boundary: runs of every
// length next to tags, line breaks, blanks at line ends, bytes that are no
// UTF-8, and lengths on both sides of the reader's 16-byte look-ahead.
std::vector<std::string> PieceTexts(int count) {
    // Neighbouring pieces can join into something new: "<", "a" and ">" in a row read as "<a>",
    // and a lone lead byte may meet any following byte. Closing tags can also turn up with nothing
    // open.
    static const char* const pieces[] = {
        "word", " ", "  ", "\n", "\t", "<b>", "</b>", "<i>", "</i>", "<color=#ffcc00>", "</color>", "<color=red>",
        "<color=#12>", "<size=30>", "<size=8>", "</size>", "<quad size=20/>", "<quad/>", "<", ">", "a", "W", ".",
        "sword of the", "\xe4\xbd\xa0\xe5\xa5\xbd", "\xe0\xb8\xaa\xe0\xb8\xb5\xe0\xb9\x89", "\xc3\xa9", "\xff", "\xc3",
        "\x01", "\x7f", "\r\n", "\xc2\xa0", "\xe3\x80\x80", "\xf0\x9f\x98\x80",
    };
    std::vector<std::string> texts;
    // The fixed seed gives the same texts on every run, so a reported index can be reproduced. A
    // shorter list is also a prefix of a longer one: the 300 texts for layout are the first 300 of
    // the 2000 for markup.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits by definition. The upper half is returned because
        // the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int t = 0; t < count; ++t) {
        std::string text;
        // The count is drawn once, before the pieces, and ranges from 0 to 23; 0 yields an empty
        // text. Adding or removing a draw changes all the texts that follow.
        for (std::uint32_t k = 0, n = next() % 24; k < n; ++k) text += pieces[next() % std::size(pieces)];
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

TEST(TextLayoutReferenceTest, SameOutputOnTextsOfMixedPieces) {
    // With seven settings rows and two passes, 300 texts make 4200 comparisons.
    CompareOnFreshFonts(FontOptions::Defaults(), "pieces", PieceTexts(300));
}

TEST(TextLayoutReferenceTest, SameOutputAsThePlainLayout) { CompareOnFreshFonts(FontOptions::Defaults(), "default"); }

TEST(TextLayoutReferenceTest, SameOutputWhenTheAtlasGrowsAndIsRebuilt) {
    FontOptions small = FontOptions::Defaults();
    small.atlasInitialSize = 64;
    small.atlasMaxSize = 128;  // far too small for the table: rebuilt over and over
    // Without this check the test could pass on an atlas that was hardly ever rebuilt.
    EXPECT_GT(CompareOnFreshFonts(small, "small atlas"), 3u) << "the atlas grew and was rebuilt";
}

// Compares the parsers alone, without a font, so a markup difference is found here before it shows
// as misplaced vertices. The base style has unusual values and four different colour channels, so
// an element that fails to inherit them, or swaps two channels, is noticed.
TEST(TextLayoutReferenceTest, SameMarkupElementsAsThePlainReader) {
    TextRunBase base;
    base.size = 17;
    base.style = FontStyle::Italic;
    base.color = Color32(10, 20, 30, 40);
    // A copy, because the shared table must not grow by the pieces appended next.
    std::vector<std::string> texts = Texts();
    for (std::string& text : PieceTexts(2000)) texts.push_back(std::move(text));
    for (const std::string& text : texts) {
        for (bool rich : {true, false}) {
            // Fresh vectors for each parse, so that elements from the previous text can't hide or
            // cause a difference.
            std::vector<TextElement> mine, theirs;
            ASSERT_EQ(RichTextParser::Parse(text, rich, base, mine), reference::ReferenceParse(text, rich, base, theirs));
            ASSERT_EQ(mine.size(), theirs.size()) << text;
            for (std::size_t i = 0; i < mine.size(); ++i) {
                const TextElement &a = mine[i], &b = theirs[i];
                EXPECT_TRUE(a.kind == b.kind && a.style == b.style && a.ch == b.ch && a.size == b.size &&
                            a.charIndex == b.charIndex && a.color.r == b.color.r && a.color.g == b.color.g &&
                            a.color.b == b.color.b && a.color.a == b.color.a && Bits(a.quadUv.x) == Bits(b.quadUv.x) &&
                            Bits(a.quadUv.y) == Bits(b.quadUv.y) && Bits(a.quadUv.width) == Bits(b.quadUv.width) &&
                            Bits(a.quadUv.height) == Bits(b.quadUv.height))
                    << text << " element " << i;
            }
        }
    }
}
