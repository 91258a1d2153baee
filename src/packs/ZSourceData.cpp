/*
 * Compresses one entry in memory and describes it for the index; compress() must run before
 * getinfo(), or cmpSize is 0.
 */
#include "packs/ZSourceData.h"

#include <cstdint>

#include "packs/LZ4ChunkWriter.h"
#include "packs/PackError.h"

namespace orv {

void ZSourceData::compress() {
    cmpdata = packs::EncodeChunkStream(data.data(), data.size());
}

ZFileInfo ZSourceData::getinfo() const {
    // Checked before the casts below, which would otherwise drop high bits.
    if (data.size() > INT32_MAX || cmpdata.size() > INT32_MAX) {
        throw PackError("Pack entry \"" + name + "\" is larger than 2 GiB");
    }
    return ZFileInfo{name, static_cast<int32_t>(cmpdata.size()), static_cast<int32_t>(data.size())};
}

}  // namespace orv
