/*
 * Tints and copies palette entries by writing their bytes directly, without the zero-to-8 rule of
 * the setters. The tint by colour part picks one of five decimal codes, cuts three digits out of
 * it and hands them as channel shifts to the tint by index, which checks the range and rewrites 16
 * entries.
 */
#include "rolepic/KelColor.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orv {

KelColor::KelColor(uint8_t r, uint8_t g, uint8_t b) : data_{NonZero(r), NonZero(g), NonZero(b)} {}

void KelColor::Copy(const ColorTable& sourceTable, ColorTable& destTable) {
    if (destTable.size() != sourceTable.size()) destTable = ColorTable(sourceTable.size());
    for (size_t i = 0; i < sourceTable.size(); ++i) destTable[i].data_ = sourceTable[i].data_;
}

namespace {

// Tint 4 is neutral, since 25 * 4 - 100 = 0, though the clamp still applies. Channel 200 with tint
// 7 gives 200 + 175 - 100 = 275, stored as 250. The lower bound of 5 also keeps a tinted channel
// from becoming zero.
uint8_t Shift(uint8_t channel, int tint) {
    // 64-bit so that extreme tint codes cannot overflow before the clamp.
    long long v = static_cast<long long>(channel) + static_cast<long long>(KelColor::COLOR_BASE) * tint - 100;
    return static_cast<uint8_t>(std::clamp<long long>(v, 5, 250));
}

// Digit k of a code, truncating towards zero (a negative code gives 0..-9).
int Digit(int code, int k) {
    long long c = code;
    for (int i = 0; i < k; ++i) c /= 10;
    return static_cast<int>(c % 10);
}

}  // namespace

void KelColor::Tint(ColorTable& destTable, const ColorTable& sourceTable, int colorPart, int tintR, int tintG,
                    int tintB) {
    long long first = static_cast<long long>(colorPart) * COLOR_PART_SIZE;
    long long last = first + COLOR_PART_SIZE - 1;
    // Both tables are checked before the first write, so a throw leaves destTable untouched.
    if (first < 0 || last >= static_cast<long long>(destTable.size()) ||
        last >= static_cast<long long>(sourceTable.size())) {
        throw std::out_of_range("colour part " + std::to_string(colorPart) + " lies outside the colour table");
    }
    for (auto i = static_cast<size_t>(first); i <= static_cast<size_t>(last); ++i) {
        const auto& src = sourceTable[i].data_;
        // The three shifts are computed before the assignment, so destTable and sourceTable may be
        // the same table.
        destTable[i].data_ = {Shift(src[0], tintR), Shift(src[1], tintG), Shift(src[2], tintB)};
    }
}

void KelColor::Tint(ColorTable& colorTable, EColorPart colorPart, int colorTint1, int colorTint2, int colorTint3,
                    int colorTint4, int colorTint5) {
    int code = 0;
    int highDigit = -1;  // -1: no code, every shift is 4
    // A code holds up to three parts, each as red, green, blue from its high digit down: digits 8
    // to 6, 5 to 3 and 2 to 0. With colorTint2 = 444744444, Orna1 starts at digit 5 and gets 7, 4,
    // 4, so red rises by 75.
    switch (colorPart) {
        case EColorPart::Helm: code = colorTint1; highDigit = 8; break;
        case EColorPart::Hair: code = colorTint1; highDigit = 5; break;
        case EColorPart::Skin: code = colorTint1; highDigit = 2; break;
        case EColorPart::Clothes: code = colorTint2; highDigit = 8; break;
        case EColorPart::Orna1: code = colorTint2; highDigit = 5; break;
        case EColorPart::Orna2: code = colorTint2; highDigit = 2; break;
        case EColorPart::Orna3: code = colorTint3; highDigit = 8; break;
        case EColorPart::Orna4: code = colorTint3; highDigit = 5; break;
        case EColorPart::Boots: code = colorTint3; highDigit = 2; break;
        case EColorPart::Weapon: code = colorTint4; highDigit = 8; break;
        case EColorPart::WeaponOrna: code = colorTint4; highDigit = 5; break;
        case EColorPart::Wrist: code = colorTint4; highDigit = 2; break;
        case EColorPart::Cape: code = colorTint5; highDigit = 2; break;
        default: break;
    }
    int r = 4, g = 4, b = 4;
    if (highDigit >= 0) {
        r = Digit(code, highDigit);
        g = Digit(code, highDigit - 1);
        b = Digit(code, highDigit - 2);
    }
    // The table is its own source, so repeated calls add up instead of starting from the original
    // colours.
    Tint(colorTable, colorTable, static_cast<int>(colorPart), r, g, b);
}

}  // namespace orv
