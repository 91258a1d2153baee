/*
 * Checks the colour entry type and the palette tinting built on it, using plain tables without the
 * engine. A part owns sixteen consecutive entries starting at part * 16, and a channel moves by
 * (digit - 4) * 25 before it is clamped to 5..250. The cases run from single writes and raw copies
 * to digits picked out of packed decimal codes and tables too short for the part.
 */
#include <gtest/gtest.h>

#include "rolepic/KelColor.h"

using orv::ColorTable;
using orv::EColorPart;
using orv::KelColor;

TEST(KelColor, WritesStoreEightForZero) {
    EXPECT_EQ(KelColor().data(), (std::array<uint8_t, 3>{8, 8, 8}));
    EXPECT_EQ(KelColor(0, 7, 0).data(), (std::array<uint8_t, 3>{8, 7, 8}));
    KelColor c(1, 2, 3);
    c.g(0);
    EXPECT_EQ(c.g(), 8);
    c.data({0, 0, 0});  // replacing the array stores the bytes as they are
    EXPECT_EQ(c.r(), 0);
}

TEST(KelColor, CopyResizesAndCopiesBytes) {
    ColorTable source(4);
    // The array setter puts a real 0 in the entry; the constructor would store 8 and hide whether
    // Copy alters bytes.
    source[2].data({0, 1, 2});
    ColorTable dest(9, KelColor(50, 50, 50));
    KelColor::Copy(source, dest);
    ASSERT_EQ(dest.size(), 4u);
    EXPECT_EQ(dest[2].data(), (std::array<uint8_t, 3>{0, 1, 2}));  // no zero-to-8 rule
    EXPECT_EQ(dest[0], KelColor());
}

TEST(KelColor, ExplicitTintShiftsTheSixteenEntriesOfAPart) {
    ColorTable source = orv::MakeDefaultColorTable();
    for (int i = 0; i < 256; ++i) source[static_cast<size_t>(i)] = KelColor(100, 3, 252);
    ColorTable dest = orv::MakeDefaultColorTable();
    KelColor::Tint(dest, source, 2, 9, 4, 0);
    // Digits 9, 4, 0 shift by +125, 0 and -100: 100 becomes 225, 3 is raised to 5, 252 becomes
    // 152. The clamp follows the shift; clamping first would give 150.
    for (int i = 32; i < 48; ++i) EXPECT_EQ(dest[static_cast<size_t>(i)].data(), (std::array<uint8_t, 3>{225, 5, 152}));
    EXPECT_EQ(dest[31], KelColor());
    EXPECT_EQ(dest[48], KelColor());
}

TEST(KelColor, DigitTintUsesTheDigitsOfTheRightCode) {
    struct Case {
        EColorPart part;
        // Passed to Tint in this order. A shifted part reads three neighbouring decimal digits of
        // one code as red, green and blue.
        int codes[5];
        int first;
        std::array<uint8_t, 3> expected;  // from (100, 100, 100)
    };
    const Case cases[] = {
        {EColorPart::Hair, {0, 444444444, 444444444, 444444444, 444}, 32, {5, 5, 5}},                // all 0: -100, clamped
        {EColorPart::Hair, {999999999, 0, 0, 0, 0}, 32, {225, 225, 225}},                         // all 9: +125
        {EColorPart::Hair, {444444444, 0, 0, 0, 0}, 32, {100, 100, 100}},                         // all 4: unchanged
        {EColorPart::Helm, {987000000, 0, 0, 0, 0}, 16, {225, 200, 175}},                         // digits 8, 7, 6
        {EColorPart::Skin, {123, 0, 0, 0, 0}, 48, {25, 50, 75}},                                  // digits 2, 1, 0
        {EColorPart::Orna1, {0, 456000, 0, 0, 0}, 80, {100, 125, 150}},
        {EColorPart::Boots, {0, 0, 900, 0, 0}, 144, {225, 5, 5}},
        {EColorPart::WeaponOrna, {0, 0, 0, 5000, 0}, 176, {5, 5, 125}},
        {EColorPart::Cape, {0, 0, 0, 0, 999999654}, 224, {150, 125, 100}},                        // only the last three digits
        {EColorPart::Eye, {0, 0, 0, 0, 0}, 208, {100, 100, 100}},                                 // never shifted
        {EColorPart::Skin, {-999, 0, 0, 0, 0}, 48, {5, 5, 5}},                                   // negative code: digits 0, 0, -9
    };
    for (const auto& c : cases) {
        ColorTable table(256, KelColor(100, 100, 100));
        KelColor::Tint(table, c.part, c.codes[0], c.codes[1], c.codes[2], c.codes[3], c.codes[4]);
        for (int i = c.first; i < c.first + 16; ++i)
            EXPECT_EQ(table[static_cast<size_t>(i)].data(), c.expected) << orv::ColorPartName(c.part) << " entry " << i;
        // The run must not spill downwards; first is at least 16 in these cases, so the index
        // stays valid.
        EXPECT_EQ(table[static_cast<size_t>(c.first - 1)].data(), (std::array<uint8_t, 3>{100, 100, 100}));
    }
}

TEST(KelColor, ShiftFourStillClampsToFiveAndTwoFifty) {
    ColorTable table(256);
    table[40].data({0, 255, 251});
    table[41].data({4, 250, 5});
    KelColor::Tint(table, EColorPart::Hair, 444444444, 0, 0, 0, 0);
    EXPECT_EQ(table[40].data(), (std::array<uint8_t, 3>{5, 250, 250}));
    EXPECT_EQ(table[41].data(), (std::array<uint8_t, 3>{5, 250, 5}));
}

TEST(KelColor, ShortTablesAreIndexErrors) {
    ColorTable shortTable(40);
    // Hair covers entries 32..47, so a table of 40 ends inside its run.
    EXPECT_THROW(KelColor::Tint(shortTable, EColorPart::Hair, 0, 0, 0, 0, 0), std::out_of_range);
    ColorTable full(256);
    EXPECT_THROW(KelColor::Tint(full, shortTable, 2, 4, 4, 4), std::out_of_range);
    // Part 16 would start at entry 256, just past a full table.
    EXPECT_THROW(KelColor::Tint(full, full, 16, 4, 4, 4), std::out_of_range);
}
