// One file to pack: its entry name (no extension), contents, and the LZ4
// chunk stream of the contents once compress() has run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packs/ZFileInfo.h"

namespace orv {

struct ZSourceData {
    std::string name;
    std::vector<uint8_t> data;
    std::vector<uint8_t> cmpdata;

    // Fills cmpdata (1 MiB blocks, high-compression encoder).
    void compress();
    // Record for the index; throws PackError for sizes beyond 32 bits.
    ZFileInfo getinfo() const;
};

}  // namespace orv
