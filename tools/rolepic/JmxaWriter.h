// Writes a role picture archive (".jmxa"): a count E (uint16), E index
// entries of 93 bytes (role part, picture id, package id, address, size, the
// 80-byte frame-count table), then the picture blobs at their addresses.
#pragma once

#include <cstdint>
#include <vector>

#include "rolepic/RolePart.h"

namespace orv::tools {

struct JmxaEntry {
    ERolePart filedPart = ERolePart::None;  // capes are filed under Clothes
    uint16_t picId = 0;
    std::vector<uint8_t> jmpData;
    std::vector<uint8_t> jxtData;  // padded or cut to 80 bytes
};

constexpr int JMXA_ENTRY_SIZE = 93;
constexpr int JMXA_JXT_SIZE = 80;

// Every entry's blob is stored in this archive, numbered packageId.
std::vector<uint8_t> WriteJmxa(uint16_t packageId, const std::vector<JmxaEntry>& entries);

}  // namespace orv::tools
