/*
 * Decodes the entry table at the head of an archive and converts between package numbers and
 * archive file names. ReadJmaIndex proves that the whole table is present before it decodes an
 * entry, which lets the byte reader work without checks of its own. The entries keep the part as
 * filed; IndexedPart works out the lookup part on demand.
 */
#include "rolepic/JmaIndex.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace orv {

namespace {

// Does no bounds check, so the caller must have compared the length first. The lowest byte comes
// first: 04 0D gives 0x0D04, which is 3332.
uint32_t ReadLE(std::span<const uint8_t> bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
    return v;
}

}  // namespace

ERolePart JmaIndexEntry::IndexedPart() const {
    if (rolePart == ERolePart::Clothes && std::find(std::begin(CAPE_PIC_IDS), std::end(CAPE_PIC_IDS), picId) !=
                                              std::end(CAPE_PIC_IDS))
        return ERolePart::Cape;
    return rolePart;
}

std::vector<JmaIndexEntry> ReadJmaIndex(std::span<const uint8_t> head, uint64_t archiveSize,
                                        std::optional<uint16_t> ownPackageId) {
    if (archiveSize < head.size()) throw std::runtime_error("archive size is smaller than its head");
    if (head.size() < 2) throw std::runtime_error("archive is shorter than its entry count");
    const size_t count = ReadLE(head, 0, 2);
    // Must come before the allocation and the loop. Two entries need 2 + 2 * 93 = 188 bytes, and
    // entry 1 then starts at byte 95.
    if (head.size() < JmaIndexSize(count))
        throw std::runtime_error("archive index of " + std::to_string(count) + " entries runs past the end (" +
                                 std::to_string(head.size()) + " bytes)");
    std::vector<JmaIndexEntry> entries(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t at = 2 + JMA_INDEX_ENTRY_SIZE * k;
        JmaIndexEntry& e = entries[k];
        e.rolePart = static_cast<ERolePart>(head[at]);
        e.picId = static_cast<uint16_t>(ReadLE(head, at + 1, 2));
        e.packageId = static_cast<uint16_t>(ReadLE(head, at + 3, 2));
        e.address = static_cast<int32_t>(ReadLE(head, at + 5, 4));
        e.size = static_cast<int32_t>(ReadLE(head, at + 9, 4));
        std::copy_n(head.begin() + static_cast<std::ptrdiff_t>(at + 13), JMA_JXT_SIZE, e.jxtData.begin());
        // The sign test has to precede the casts to uint64_t below, where a negative value would
        // turn into a huge one.
        if (e.address < 0 || e.size < 0)
            throw std::runtime_error("archive entry " + std::to_string(k) + " has a negative address or size");
        // Package 0 is the packaged first pack, never a file of the folder.
        if (ownPackageId && e.packageId == *ownPackageId && e.packageId != 0 &&
            static_cast<uint64_t>(e.address) + static_cast<uint64_t>(e.size) > archiveSize)
            throw std::runtime_error("archive entry " + std::to_string(k) + " points past the end of its archive");
    }
    return entries;
}

std::string JmaFileName(uint16_t packageId) {
    char name[32];
    std::snprintf(name, sizeof name, "JMA_%05u.jmxa", static_cast<unsigned>(packageId));
    return name;
}

std::optional<uint16_t> JmaPackageIdOf(const std::string& fileName) {
    if (fileName.size() != 14 || fileName.compare(0, 4, "JMA_") != 0 || fileName.compare(9, 5, ".jmxa") != 0)
        return std::nullopt;
    uint32_t v = 0;
    for (size_t i = 4; i < 9; ++i) {
        if (fileName[i] < '0' || fileName[i] > '9') return std::nullopt;
        v = v * 10 + static_cast<uint32_t>(fileName[i] - '0');
    }
    // Five digits reach 99999, more than a package number can hold, so JMA_70000.jmxa gives none
    // while JMA_00007.jmxa gives 7.
    if (v > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(v);
}

}  // namespace orv
