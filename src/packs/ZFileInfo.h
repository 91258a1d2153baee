// One entry record of a pack's index:
//     name length uint16 | name (UTF-8) | cmpSize int32 | rawSize int32
#pragma once

#include <cstdint>
#include <string>

#include "packs/ByteStreams.h"

namespace orv {

struct ZFileInfo {
    std::string name;
    int32_t cmpSize = 0;  // bytes of the entry's LZ4 chunk stream
    int32_t rawSize = 0;  // bytes once decoded; informational, never checked

    // Size of the record: the name's UTF-8 byte count + 10.
    int32_t getsavedsize() const { return static_cast<int32_t>(name.size()) + 10; }
    void Save(packs::ByteSink& stream) const;
};

}  // namespace orv
