// KelColor for the scripts. Colour tables are arrays of KelColor (entry
// i + 1 is palette value i); the operations that change a table in place
// natively return the changed table to Lua.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "luabind/State.h"
#include "rolepic/KelColor.h"
#include "rolepic/RolepicBindings.h"

namespace orv {

namespace {

std::vector<int> DataOf(const KelColor& c) { return {c.r(), c.g(), c.b()}; }

void SetData(KelColor& c, const std::vector<int>& bytes) {
    if (bytes.size() != 3) throw std::invalid_argument("KelColor.data takes 3 bytes, got " + std::to_string(bytes.size()));
    std::array<uint8_t, 3> raw{};
    for (size_t i = 0; i < 3; ++i) {
        if (bytes[i] < 0 || bytes[i] > 255) throw std::invalid_argument("KelColor.data: byte out of range");
        raw[i] = static_cast<uint8_t>(bytes[i]);
    }
    c.data(raw);
}

std::string KelColorText(const void* p) {
    const auto& c = *static_cast<const KelColor*>(p);
    return "KelColor(" + std::to_string(c.r()) + ", " + std::to_string(c.g()) + ", " + std::to_string(c.b()) + ")";
}

}  // namespace

void RegisterKelColorBindings(luabind::State& lua) {
    lua.Class<KelColor>("KelColor")
        .ValueType()
        .ToString(&KelColorText)
        /// @lua KelColor.New() -> KelColor -- (8, 8, 8); also KelColor()
        .Constructor<>()
        /// @lua KelColor.New(r, g, b) -> KelColor -- a zero channel is stored as 8
        .Constructor<uint8_t, uint8_t, uint8_t>()
        /// @lua KelColor.r -- red 0..255, read and write; writing 0 stores 8
        .Property("r", [](const KelColor& c) { return c.r(); }, [](KelColor& c, uint8_t v) { c.r(v); })
        /// @lua KelColor.g -- green, as r
        .Property("g", [](const KelColor& c) { return c.g(); }, [](KelColor& c, uint8_t v) { c.g(v); })
        /// @lua KelColor.b -- blue, as r
        .Property("b", [](const KelColor& c) { return c.b(); }, [](KelColor& c, uint8_t v) { c.b(v); })
        /// @lua KelColor.data -- {r, g, b}; writing stores the bytes unchanged (no zero-to-8 rule)
        .Property("data", &DataOf, &SetData)
        /// @lua KelColor.Copy(sourceTable, destTable) -> destTable
        /// Copies every entry's bytes; destTable (nil allowed) is remade when its length differs.
        .Static("Copy",
                [](const ColorTable& source, std::optional<ColorTable> dest) {
                    ColorTable out = dest ? std::move(*dest) : ColorTable{};
                    KelColor::Copy(source, out);
                    return out;
                })
        /// @lua KelColor.Tint(destTable, sourceTable, colorPart, tintR, tintG, tintB) -> destTable
        /// Entries 16*colorPart .. +15: channel = clamp(source + 25*tint - 100, 5, 250).
        .Static("Tint",
                [](ColorTable dest, const ColorTable& source, int colorPart, int r, int g, int b) {
                    KelColor::Tint(dest, source, colorPart, r, g, b);
                    return dest;
                })
        /// @lua KelColor.Tint(colorTable, colorPart, colorTint1, colorTint2, colorTint3, colorTint4, colorTint5) -> colorTable
        /// The same in place, with the shifts taken from the decimal digits of the tint codes (EColorPart colorPart).
        .Static("Tint",
                [](ColorTable table, EColorPart part, int t1, int t2, int t3, int t4, int t5) {
                    KelColor::Tint(table, part, t1, t2, t3, t4, t5);
                    return table;
                })
        /// @lua KelColor.COLOR_TABLE_SIZE -- 256
        .Constant("COLOR_TABLE_SIZE", KelColor::COLOR_TABLE_SIZE)
        /// @lua KelColor.COLOR_BASE -- 25, one tint step
        .Constant("COLOR_BASE", KelColor::COLOR_BASE)
        /// @lua KelColor.COLOR_PART_SIZE -- 16 entries per colour part
        .Constant("COLOR_PART_SIZE", KelColor::COLOR_PART_SIZE);
}

}  // namespace orv
