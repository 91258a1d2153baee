// What the scripts hold as a KelColor: a reference to one entry of a shared
// colour table. An entry read from a picture's colorTable refers into that
// picture's palette, so setting its r, g, b or data recolours the picture;
// a colour made on its own refers into a one-entry table of its own. Copies
// refer to the same entry.
//
// Colour tables cross to the scripts as arrays of such references; the
// operations that change a table in place (Copy, both Tint forms) write the
// new bytes through the references they were given.
//
// The table is reached through its owner on every access, so an entry whose
// table shrank since fails with std::out_of_range instead of touching freed
// memory. Main thread only, like everything that scripts call.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "rolepic/KelColor.h"

namespace orv {

class KelColorRef {
public:
    KelColorRef();  // a colour of its own, (8, 8, 8)
    explicit KelColorRef(const KelColor& color);
    KelColorRef(std::shared_ptr<ColorTable> table, std::size_t index);

    // The entry itself; throws std::out_of_range when it is no longer in its table.
    KelColor& get() const;

    // One reference per entry of the table, in order.
    static std::vector<KelColorRef> EntriesOf(const std::shared_ptr<ColorTable>& table);
    // The colours the references stand for, read now.
    static ColorTable Values(const std::vector<KelColorRef>& entries);
    // Writes values[i] (all three bytes, unchanged) through entries[i].
    static void Store(const std::vector<KelColorRef>& entries, const ColorTable& values);
    // References to the colours, each in a new table of its own.
    static std::vector<KelColorRef> Fresh(const ColorTable& values);

    // Equal when both stand for the same colour bytes now (an entry that
    // left its table equals only a reference to the same place). Never throws.
    friend bool operator==(const KelColorRef& a, const KelColorRef& b);
    // The same entry of the same table.
    bool SameEntry(const KelColorRef& other) const { return table_ == other.table_ && index_ == other.index_; }

private:
    std::shared_ptr<ColorTable> table_;
    std::size_t index_ = 0;
};

}  // namespace orv
