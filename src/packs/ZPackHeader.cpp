/*
 * Turns the head bytes of a pack into its entry records, telling an index that has not fully
 * arrived (nullopt) from one that can never be valid (PackError).
 */
#include "packs/ZPackHeader.h"

#include "packs/PackError.h"
#include "packs/ZlibFilesPack.h"

namespace orv {

std::optional<std::vector<ZFileInfo>> ZPackHeader::ReadInfos(std::span<const uint8_t> data, int64_t off,
                                                             int64_t len) {
    // Compared by subtraction, since off + len could overflow for large arguments.
    if (off < 0 || len < 8 || off > static_cast<int64_t>(data.size()) ||
        len > static_cast<int64_t>(data.size()) - off) {
        return std::nullopt;
    }
    auto index = data.subspan(static_cast<size_t>(off), static_cast<size_t>(len));
    // Both fields stay set when the result is nullopt for len < infosSize, so the caller can learn
    // how many bytes the index needs.
    infosSize = ZlibFilesPack::readint(index, 0);
    fileNum = ZlibFilesPack::readint(index, 4);
    if (infosSize < 8 || infosSize > ZlibFilesPack::MAX_INFO_SIZE || fileNum < 0) {
        throw PackError(pack_errors::kInfoError);
    }
    if (len < infosSize) return std::nullopt;

    // Records are read inside the index only; anything else is a broken pack.
    auto records = index.first(static_cast<size_t>(infosSize));
    std::vector<ZFileInfo> infos;
    size_t at = 8;
    try {
        // An inflated fileNum ends in a throw once the records run out.
        for (int32_t i = 0; i < fileNum; ++i) {
            ZFileInfo info;
            info.name = ZlibFilesPack::readstr(records, at);
            info.cmpSize = ZlibFilesPack::readint(records, at);
            info.rawSize = ZlibFilesPack::readint(records, at + 4);
            at += 8;
            if (info.cmpSize < 0) throw PackError(pack_errors::kInfoError);
            infos.push_back(std::move(info));
        }
    } catch (const PackError&) {
        throw PackError(pack_errors::kInfoError);
    }
    return infos;
}

}  // namespace orv
