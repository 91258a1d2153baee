/*
 * Resolves references to palette entries as a shared table plus an index, looked up again on each
 * access. Scripts' arrays of references are turned into plain colours by Values, and results go
 * back through the same references by Store.
 */
#include "rolepic/KelColorRef.h"

#include <stdexcept>
#include <string>

namespace orv {

KelColorRef::KelColorRef() : table_(std::make_shared<ColorTable>(1)) {}

KelColorRef::KelColorRef(const KelColor& color) : table_(std::make_shared<ColorTable>(1, color)) {}

// Only the table is checked here; the index is tested on access, because the table can change its
// length later.
KelColorRef::KelColorRef(std::shared_ptr<ColorTable> table, std::size_t index)
    : table_(std::move(table)), index_(index) {
    if (!table_) throw std::invalid_argument("KelColor reference without a table");
}

KelColor& KelColorRef::get() const {
    if (index_ >= table_->size())
        throw std::out_of_range("KelColor entry " + std::to_string(index_) + " is no longer in its colour table (" +
                                std::to_string(table_->size()) + " entries)");
    return (*table_)[index_];
}

// Goes round get(), which would throw for an index past the end. If either entry is out of its
// table, only table and index are compared.
bool operator==(const KelColorRef& a, const KelColorRef& b) {
    const bool aIn = a.index_ < a.table_->size(), bIn = b.index_ < b.table_->size();
    if (aIn && bIn) return (*a.table_)[a.index_].data() == (*b.table_)[b.index_].data();
    return a.SameEntry(b);
}

std::vector<KelColorRef> KelColorRef::EntriesOf(const std::shared_ptr<ColorTable>& table) {
    std::vector<KelColorRef> out;
    out.reserve(table->size());
    for (std::size_t i = 0; i < table->size(); ++i) out.emplace_back(table, i);
    return out;
}

// The result is a copy, so later palette changes don't reach it. One entry outside its table makes
// the whole call throw.
ColorTable KelColorRef::Values(const std::vector<KelColorRef>& entries) {
    ColorTable out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.get());
    return out;
}

void KelColorRef::Store(const std::vector<KelColorRef>& entries, const ColorTable& values) {
    if (entries.size() != values.size())
        throw std::invalid_argument("colour table of " + std::to_string(entries.size()) + " entries cannot take " +
                                    std::to_string(values.size()) + " colours");
    // Writes run in order, so if two references name the same entry, the later value stays.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].get().data(values[i].data());
}

std::vector<KelColorRef> KelColorRef::Fresh(const ColorTable& values) {
    std::vector<KelColorRef> out;
    out.reserve(values.size());
    for (const auto& c : values) out.emplace_back(c);
    return out;
}

}  // namespace orv
