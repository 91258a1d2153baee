// KelColor for the scripts. A script's KelColor is a reference to one entry
// of a colour table (KelColorRef): entries read from a picture's colorTable
// change that picture's palette, and the operations that change a table in
// place write through the entries they were given. Colour tables are arrays
// of KelColor (entry i + 1 is palette value i).
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "luabind/State.h"
#include "rolepic/KelColor.h"
#include "rolepic/KelColorRef.h"
#include "rolepic/RolepicBindings.h"

namespace orv {

namespace {

using Entries = std::vector<KelColorRef>;

std::vector<int> DataOf(const KelColorRef& c) {
    const auto& d = c.get().data();
    return {d[0], d[1], d[2]};
}

void SetData(KelColorRef& c, const std::vector<int>& bytes) {
    if (bytes.size() != 3) throw std::invalid_argument("KelColor.data takes 3 bytes, got " + std::to_string(bytes.size()));
    std::array<uint8_t, 3> raw{};
    for (size_t i = 0; i < 3; ++i) {
        if (bytes[i] < 0 || bytes[i] > 255) throw std::invalid_argument("KelColor.data: byte out of range");
        raw[i] = static_cast<uint8_t>(bytes[i]);
    }
    c.get().data(raw);
}

std::string KelColorText(const void* p) {
    const auto& ref = *static_cast<const KelColorRef*>(p);
    try {
        const KelColor& c = ref.get();
        return "KelColor(" + std::to_string(c.r()) + ", " + std::to_string(c.g()) + ", " + std::to_string(c.b()) + ")";
    } catch (const std::out_of_range&) {
        return "KelColor(no longer in its table)";
    }
}

// KelColor.Copy: dest keeps its entries for the overlap (they receive the
// bytes); a longer source adds new entries, a shorter one drops the rest.
Entries CopyInto(const Entries& source, std::optional<Entries> dest) {
    const ColorTable values = KelColorRef::Values(source);
    Entries out = dest ? std::move(*dest) : Entries{};
    if (out.size() > values.size()) out.resize(values.size());
    while (out.size() < values.size()) out.emplace_back();
    KelColorRef::Store(out, values);
    return out;
}

}  // namespace

void RegisterKelColorBindings(luabind::State& lua) {
    lua.Class<KelColorRef>("KelColor")
        .ValueType()
        .ToString(&KelColorText)
        /// @lua KelColor.New() -> KelColor -- (8, 8, 8); also KelColor()
        .Constructor<>()
        /// @lua KelColor.New(r, g, b) -> KelColor -- a zero channel is stored as 8
        .Factory([](uint8_t r, uint8_t g, uint8_t b) { return KelColorRef(KelColor(r, g, b)); })
        /// @lua KelColor.r -- red 0..255, read and write; writing 0 stores 8
        /// A KelColor taken from a table (a picture's colorTable included) refers to that entry: writes change
        /// the table. Two KelColor compare equal (==) when their colours are the same.
        .Property("r", [](const KelColorRef& c) { return c.get().r(); }, [](KelColorRef& c, uint8_t v) { c.get().r(v); })
        /// @lua KelColor.g -- green, as r
        .Property("g", [](const KelColorRef& c) { return c.get().g(); }, [](KelColorRef& c, uint8_t v) { c.get().g(v); })
        /// @lua KelColor.b -- blue, as r
        .Property("b", [](const KelColorRef& c) { return c.get().b(); }, [](KelColorRef& c, uint8_t v) { c.get().b(v); })
        /// @lua KelColor.data -- {r, g, b}; writing stores the bytes unchanged (no zero-to-8 rule)
        .Property("data", &DataOf, &SetData)
        /// @lua KelColor.Copy(sourceTable, destTable) -> destTable
        /// Copies every entry's bytes into the entries of destTable; when the lengths differ the result has the
        /// source's length (destTable's entries first, then new ones), and nil makes a new table.
        .Static("Copy", &CopyInto)
        /// @lua KelColor.Tint(destTable, sourceTable, colorPart, tintR, tintG, tintB) -> destTable
        /// Entries 16*colorPart .. +15: channel = clamp(source + 25*tint - 100, 5, 250), written into destTable's
        /// entries in place.
        .Static("Tint",
                [](const Entries& dest, const Entries& source, int colorPart, int r, int g, int b) {
                    ColorTable values = KelColorRef::Values(dest);
                    KelColor::Tint(values, KelColorRef::Values(source), colorPart, r, g, b);
                    KelColorRef::Store(dest, values);
                    return dest;
                })
        /// @lua KelColor.Tint(colorTable, colorPart, colorTint1, colorTint2, colorTint3, colorTint4, colorTint5) -> colorTable
        /// The same in place, with the shifts taken from the decimal digits of the tint codes (EColorPart colorPart);
        /// `KelColor.Tint(jmp.colorTable, ...)` recolours the picture itself.
        .Static("Tint",
                [](const Entries& table, EColorPart part, int t1, int t2, int t3, int t4, int t5) {
                    ColorTable values = KelColorRef::Values(table);
                    KelColor::Tint(values, part, t1, t2, t3, t4, t5);
                    KelColorRef::Store(table, values);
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
