/*
 * Checks how marked-up text turns into a flat list of elements, and how bytes turn into code
 * points. The helpers parse with a fixed base run and reduce the result to a string, so most cases
 * compare what is left once the tags are gone. Style, colour, size and index are then read from
 * single elements. A tag that is not understood must come out as ordinary characters, and broken
 * UTF-8 as replacement characters, so no input is lost or stops the reader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/RichTextParser.h"
#include "engine/text/Utf8.h"

using engine::Color32;
using engine::FontStyle;
using engine::RichTextParser;
using engine::TextElement;
using engine::TextRunBase;

namespace {

// The odd base colour 1, 2, 3, 4 cannot be mistaken for a named one, so an element that shows it
// has kept the base. The optional count receives the parser's return value, which includes the
// code points of markup.
std::vector<TextElement> Parse(const std::string& text, bool rich = true, int* codePoints = nullptr) {
    std::vector<TextElement> out;
    TextRunBase base;
    base.size = 20;
    base.color = Color32(1, 2, 3, 4);
    const int n = RichTextParser::Parse(text, rich, base, out);
    if (codePoints != nullptr) *codePoints = n;
    return out;
}

// A picture shows up as '#', so a '#' in an expected string can be either a picture or a typed
// character, as in the malformed colour tag below.
std::u32string Chars(const std::vector<TextElement>& elements) {
    std::u32string s;
    for (const TextElement& e : elements) s += e.kind == TextElement::Kind::Quad ? U'#' : e.ch;
    return s;
}

}  // namespace

TEST(RichTextParser, ColorValues) {
    struct Case {
        const char* value;
        bool ok;
        Color32 expected;
    };
    // Hex values need six or eight digits: 80 at the end is alpha 128, and without it alpha is
    // 255. Three, five or seven digits are refused. Names ignore case and may stand in quotes, but
    // must match whole, so "reddish" is no colour.
    const Case cases[] = {
        {"#ff0000", true, {255, 0, 0, 255}},   {"#00FF0080", true, {0, 255, 0, 128}},
        {"red", true, {255, 0, 0, 255}},       {"Yellow", true, {255, 255, 0, 255}},
        {"grey", true, {128, 128, 128, 255}},  {"gray", true, {128, 128, 128, 255}},
        {"\"blue\"", true, {0, 0, 255, 255}},  {"#fff", false, {}},
        {"#12345", false, {}},                 {"#gg0000", false, {}},
        {"#ff00001", false, {}},               {"reddish", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const auto color = RichTextParser::ParseColor(c.value);
        EXPECT_EQ(color.has_value(), c.ok) << c.value;
        // The value is tested again because a failed EXPECT does not stop the loop, and reading an
        // empty optional is undefined.
        if (c.ok && color) {
            EXPECT_EQ(*color, c.expected) << c.value;
        }
    }
}

TEST(RichTextParser, TagsLeaveOnlyTheirCharactersAndMalformedTagsAreText) {
    struct Case {
        const char* text;
        std::u32string chars;
    };
    // Tag names respect case, unlike colour names, and a size of 0 is refused. In the last case
    // the first '<' opens no known tag and stays as text, the <b> after it is consumed, and the
    // final '>' is text again.
    const Case cases[] = {
        {"<b>a</b><i>b</i>", U"ab"},
        {"<color=red>x</color>", U"x"},
        {"<size=30>x</size>", U"x"},
        {"</color></b></size>x", U"x"},  // closing with nothing open: still markup
        {"a<b", U"a<b"},
        {"<colour=red>", U"<colour=red>"},
        {"<color=#12>x", U"<color=#12>x"},
        {"<size=big>x", U"<size=big>x"},
        {"<size=0>x", U"<size=0>x"},
        {"<B>x", U"<B>x"},
        {"a<quad size=20/>b", U"a#b"},
        {"<quad a=icons s=coin size=24 h=24 c=1 o=2 />", U"#"},
        {"<quadrant>", U"<quadrant>"},
        {"<<b>>", U"<>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Chars(Parse(c.text)), c.chars) << c.text;
    EXPECT_EQ(Chars(Parse("<b>x</b>", false)), U"<b>x</b>");
    // A '<' whose '>' lies too far away is text, so a huge unterminated tag costs nothing.
    const std::string far = "<color=" + std::string(RichTextParser::kMaxTagLength, 'r') + ">";
    // The tag has 8 characters more than kMaxTagLength, all ASCII, so one element per byte means
    // that none of it was taken as markup.
    EXPECT_EQ(Parse(far).size(), far.size());
}

TEST(RichTextParser, StylesColoursAndSizesNest) {
    // The </b> closes bold while <i> is still open, so tags may overlap: c stays italic. Closing a
    // colour or size returns to the one around it, so g is red again after the green f, and k is
    // 40 again after the 8 of j.
    const auto e = Parse("<b>a<i>b</b>c</i>d<color=red>e<color=#00ff00>f</color>g</color>h<size=40>i<size=8>j</size>k</size>");
    // The indexes below reach e[10], so the test has to stop here if the count is wrong.
    ASSERT_EQ(Chars(e), U"abcdefghijk");
    EXPECT_EQ(e[0].style, FontStyle::Bold);
    EXPECT_EQ(e[1].style, FontStyle::BoldAndItalic);
    EXPECT_EQ(e[2].style, FontStyle::Italic);
    EXPECT_EQ(e[3].style, FontStyle::Normal);
    EXPECT_EQ(e[3].color, Color32(1, 2, 3, 4));
    EXPECT_EQ(e[4].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(e[5].color, Color32(0, 255, 0, 255));
    EXPECT_EQ(e[6].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(e[7].color, Color32(1, 2, 3, 4));
    EXPECT_EQ(e[8].size, 40);
    EXPECT_EQ(e[9].size, 8);
    EXPECT_EQ(e[10].size, 40);
    EXPECT_EQ(e[7].size, 20);
}

TEST(RichTextParser, QuadTakesSizeAndUvAttributesAndCodePointsAreCounted) {
    int codePoints = 0;
    const std::string text = "\u0E01<quad material=0 size=40 x=0.5 y=0.25 width=0.5 height=0.75/>z";
    const auto e = Parse(text, true, &codePoints);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].kind, TextElement::Kind::Quad);
    EXPECT_EQ(e[1].size, 40);
    EXPECT_FLOAT_EQ(e[1].quadUv.x, 0.5f);
    EXPECT_FLOAT_EQ(e[1].quadUv.y, 0.25f);
    EXPECT_FLOAT_EQ(e[1].quadUv.width, 0.5f);
    EXPECT_FLOAT_EQ(e[1].quadUv.height, 0.75f);
    // Indexes count code points of the source, so the picture sits at its '<', right after the one
    // Thai letter.
    EXPECT_EQ(e[1].charIndex, 1);
    EXPECT_EQ(codePoints, static_cast<int>(text.size()) - 2);  // the Thai letter is 3 bytes
    // The z comes last in the source, so its index is the total less one although only three
    // elements exist.
    EXPECT_EQ(e[2].charIndex, codePoints - 1);
    EXPECT_EQ(Parse("<quad/>")[0].size, 20) << "no size: the current font size";
    EXPECT_EQ(Parse("<quad size=99999999/>")[0].size, 512) << "sizes are clamped";
}

TEST(Utf8, MalformedBytesBecomeReplacementCharactersAndAlwaysProgress) {
    struct Case {
        std::string bytes;
        std::u32string decoded;
    };
    // Where a sequence is broken, each of its bytes gives its own U+FFFD. Decoded blindly, C0 AF
    // would be '/', ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000. The last literal
    // is split because 'a' would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"a\xC3\xA9z", U"a\u00E9z"},
        {"\xE0\xB8\x81", U"\u0E01"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\x80", U"\uFFFD"},                          // stray continuation
        {"\xC3", U"\uFFFD"},                          // truncated at the end
        {"\xE0\xB8", U"\uFFFD\uFFFD"},                // truncated three-byte sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},      // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xFF" "a", U"\uFFFDa"},
    };
    for (const Case& c : cases) {
        std::u32string out;
        // The loop ends only because each call moves pos by at least one byte; a call that stayed
        // put on a bad byte would hang the test.
        for (std::size_t pos = 0; pos < c.bytes.size();) out += engine::utf8::Next(c.bytes, pos);
        EXPECT_EQ(out, c.decoded) << c.bytes;
    }
}
