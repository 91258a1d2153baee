/*
 * Writes one index record, its three fields in the order ZPackHeader::ReadInfos reads them.
 */
#include "packs/ZFileInfo.h"

#include "packs/ZlibFilesPack.h"

namespace orv {

void ZFileInfo::Save(packs::ByteSink& stream) const {
    ZlibFilesPack::writestr(stream, name);
    ZlibFilesPack::writeint(stream, cmpSize);
    ZlibFilesPack::writeint(stream, rawSize);
}

}  // namespace orv
