// The index at the head of a role picture archive (".jmxa"): a count E
// (uint16), then E entries of 93 bytes: role part (uint8), picture id,
// package id (uint16), address, size (int32) and the 80-byte frame-count
// table. Little-endian.
//
// The reader checks everything against the bytes it is given before it
// reads: the count against the length, every address and size for sign,
// and, for an entry whose blob lives in this same archive, its blob against
// the archive's length. A malformed index throws std::runtime_error; nothing
// is allocated beyond what the archive holds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rolepic/RolePart.h"

namespace orv {

inline constexpr size_t JMA_INDEX_ENTRY_SIZE = 93;
inline constexpr size_t JMA_JXT_SIZE = 80;

// Picture ids of the capes, which archives file under Clothes.
inline constexpr uint16_t CAPE_PIC_IDS[] = {3332, 2324};

struct JmaIndexEntry {
    ERolePart rolePart = ERolePart::None;  // as filed (capes under Clothes)
    uint16_t picId = 0;
    uint16_t packageId = 0;
    int32_t address = 0;
    int32_t size = 0;
    std::array<uint8_t, JMA_JXT_SIZE> jxtData{};

    // The part it is looked up under: capes filed under Clothes become Cape.
    ERolePart IndexedPart() const;
};

// Bytes needed for an index of entryCount entries.
constexpr size_t JmaIndexSize(size_t entryCount) { return 2 + JMA_INDEX_ENTRY_SIZE * entryCount; }

// Reads the index from the first bytes of an archive. archiveSize is the
// whole archive's length (at least head.size()); ownPackageId, when known,
// is the package number of this archive, whose entries' blobs must lie
// inside it (package 0 excepted: its blobs are in the packaged first pack,
// whatever archive indexes them).
std::vector<JmaIndexEntry> ReadJmaIndex(std::span<const uint8_t> head, uint64_t archiveSize,
                                        std::optional<uint16_t> ownPackageId);

// "JMA_" + five digits + ".jmxa".
std::string JmaFileName(uint16_t packageId);
// The package number of a name made by JmaFileName, or none.
std::optional<uint16_t> JmaPackageIdOf(const std::string& fileName);

}  // namespace orv
