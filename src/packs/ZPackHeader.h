// The head of a pack: the index size (these 8 bytes included) and the
// number of entries, and the parser of the whole index.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "packs/ZFileInfo.h"

namespace orv {

struct ZPackHeader {
    int32_t infosSize = 0;
    int32_t fileNum = 0;

    // Parses the index from data[off, off + len). No records (nullopt) when
    // off is negative, len < 8, data is shorter than off + len, or len is
    // less than infosSize (the index is not complete yet). An index that can
    // never be valid (infosSize under 8 or over 10,240, a negative count or
    // size, records running past infosSize) throws "ReadInfos Info Error".
    std::optional<std::vector<ZFileInfo>> ReadInfos(std::span<const uint8_t> data, int64_t off, int64_t len);
};

}  // namespace orv
