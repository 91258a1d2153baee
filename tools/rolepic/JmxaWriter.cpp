/*
 * Serialises role picture archives as a fixed-size index followed by the blobs. JmxaRecords works
 * out where each blob will lie, WriteJmxaIndex stores those records, and WriteJmxa appends the
 * blobs in the same order, which is what makes the addresses true.
 */
#include "rolepic/JmxaWriter.h"

#include <stdexcept>

namespace orv::tools {

namespace {

void Put(std::vector<uint8_t>& out, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

size_t IndexSize(size_t count) {
    // The count is stored in two bytes, so a larger one would be cut silently.
    if (count > 0xFFFF) throw std::length_error("an archive indexes at most 65535 pictures");
    return 2 + JMXA_ENTRY_SIZE * count;
}

}  // namespace

std::vector<JmxaIndexRecord> JmxaRecords(uint16_t packageId, const std::vector<JmxaEntry>& entries) {
    std::vector<JmxaIndexRecord> records;
    // Addresses count from the start of the archive: with two entries the index takes 2 + 2 * 93 =
    // 188 bytes, so the first blob is at 188.
    size_t address = IndexSize(entries.size());
    for (const auto& e : entries) {
        // Checked before the casts below, since address and size are stored as signed 32-bit
        // values.
        if (address + e.jmpData.size() > 0x7FFFFFFF) throw std::length_error("archive larger than 2 GiB");
        records.push_back({e.filedPart, e.picId, packageId, static_cast<int32_t>(address),
                           static_cast<int32_t>(e.jmpData.size()), e.jxtData});
        address += e.jmpData.size();
    }
    return records;
}

std::vector<uint8_t> WriteJmxaIndex(const std::vector<JmxaIndexRecord>& records) {
    std::vector<uint8_t> out(IndexSize(records.size()), 0);
    Put(out, 0, records.size(), 2);
    for (size_t k = 0; k < records.size(); ++k) {
        const auto& r = records[k];
        const size_t at = 2 + JMXA_ENTRY_SIZE * k;
        Put(out, at, static_cast<uint8_t>(r.filedPart), 1);
        Put(out, at + 1, r.picId, 2);
        Put(out, at + 3, r.packageId, 2);
        Put(out, at + 5, static_cast<uint32_t>(r.address), 4);
        Put(out, at + 9, static_cast<uint32_t>(r.size), 4);
        for (size_t i = 0; i < JMXA_JXT_SIZE && i < r.jxtData.size(); ++i) out[at + 13 + i] = r.jxtData[i];
    }
    return out;
}

std::vector<uint8_t> WriteJmxa(uint16_t packageId, const std::vector<JmxaEntry>& entries) {
    std::vector<uint8_t> out = WriteJmxaIndex(JmxaRecords(packageId, entries));
    for (const auto& e : entries) out.insert(out.end(), e.jmpData.begin(), e.jmpData.end());
    return out;
}

FirstPack WriteFirstPack(const std::vector<JmxaEntry>& entries) {
    // Both results use the same entries, so the addresses in the index-only archive point into
    // packBytes, not into the index archive itself.
    return {WriteJmxa(0, entries), WriteJmxaIndex(JmxaRecords(0, entries))};
}

}  // namespace orv::tools
