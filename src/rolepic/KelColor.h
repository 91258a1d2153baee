// One colour table entry of a role picture, and the copy and tint rules that
// recolour a palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rolepic/RolePart.h"

namespace orv {

class KelColor {
public:
    static constexpr int COLOR_TABLE_SIZE = 256;
    static constexpr int COLOR_BASE = 25;  // one tint step
    static constexpr int COLOR_PART_SIZE = 16;

    KelColor() = default;  // (8, 8, 8)
    KelColor(uint8_t r, uint8_t g, uint8_t b);

    // Every write through r/g/b (and the three-channel constructor) stores 8
    // in place of 0, so colours read from pictures never have a zero channel.
    uint8_t r() const { return data_[0]; }
    uint8_t g() const { return data_[1]; }
    uint8_t b() const { return data_[2]; }
    void r(uint8_t v) { data_[0] = NonZero(v); }
    void g(uint8_t v) { data_[1] = NonZero(v); }
    void b(uint8_t v) { data_[2] = NonZero(v); }

    // Red, green, blue; replacing the whole array stores the bytes unchanged.
    const std::array<uint8_t, 3>& data() const { return data_; }
    void data(const std::array<uint8_t, 3>& bytes) { data_ = bytes; }

    friend bool operator==(const KelColor&, const KelColor&) = default;

    // Resizes destTable to the source's length when it differs, then copies
    // every entry's bytes (no zero-to-8 rule).
    static void Copy(const std::vector<KelColor>& sourceTable, std::vector<KelColor>& destTable);

    // Entries 16*colorPart .. +15: channel = clamp(source + 25*tint - 100, 5, 250).
    // Throws std::out_of_range when either table is shorter than those entries.
    static void Tint(std::vector<KelColor>& destTable, const std::vector<KelColor>& sourceTable, int colorPart,
                     int tintR, int tintG, int tintB);

    // In place, with the red/green/blue shift digits taken from the decimal
    // digits of one of the five codes (see the colour part table in the docs).
    static void Tint(std::vector<KelColor>& colorTable, EColorPart colorPart, int colorTint1, int colorTint2,
                     int colorTint3, int colorTint4, int colorTint5);

private:
    static constexpr uint8_t NonZero(uint8_t v) { return v == 0 ? 8 : v; }
    std::array<uint8_t, 3> data_{8, 8, 8};
};

using ColorTable = std::vector<KelColor>;

// A table of COLOR_TABLE_SIZE default colours.
inline ColorTable MakeDefaultColorTable() { return ColorTable(KelColor::COLOR_TABLE_SIZE); }

}  // namespace orv
