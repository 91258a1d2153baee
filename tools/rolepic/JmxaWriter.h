// Writes role picture archives (".jmxa"): a count E (uint16), E index
// entries of 93 bytes (role part, picture id, package id, address, size, the
// 80-byte frame-count table), then the picture blobs at their addresses.
//
// The first pack (package 0) is packaged with the application; the game
// never reads its head as an index, so its entries are listed by an
// index-only archive in the "Jma" folder.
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

// One index record as stored.
struct JmxaIndexRecord {
    ERolePart filedPart = ERolePart::None;
    uint16_t picId = 0;
    uint16_t packageId = 0;
    int32_t address = 0;
    int32_t size = 0;
    std::vector<uint8_t> jxtData;  // padded or cut to 80 bytes
};

constexpr int JMXA_ENTRY_SIZE = 93;
constexpr int JMXA_JXT_SIZE = 80;

// Every entry's blob is stored in this archive, numbered packageId.
std::vector<uint8_t> WriteJmxa(uint16_t packageId, const std::vector<JmxaEntry>& entries);

// The records of an archive made by WriteJmxa, in entry order.
std::vector<JmxaIndexRecord> JmxaRecords(uint16_t packageId, const std::vector<JmxaEntry>& entries);

// An archive of index records only (blobs elsewhere).
std::vector<uint8_t> WriteJmxaIndex(const std::vector<JmxaIndexRecord>& records);

struct FirstPack {
    std::vector<uint8_t> packBytes;     // the packaged "FirstPack/JMA_FIRSTPACK"
    std::vector<uint8_t> indexArchive;  // its index for the "Jma" folder
};
FirstPack WriteFirstPack(const std::vector<JmxaEntry>& entries);

}  // namespace orv::tools
