// Role picture archive index over arbitrary bytes (as archive package 1),
// then every indexed blob that the archive holds read as a picture, as the
// registry reads it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "rolepic/JmaIndex.h"
#include "rolepic/Jmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> archive(data, size);
    std::vector<orv::JmaIndexEntry> entries;
    try {
        entries = orv::ReadJmaIndex(archive, size, uint16_t{1});
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const auto& e : entries) {
        (void)e.IndexedPart();
        if (e.packageId != 1) continue;  // blobs of other archives are not in this input
        const auto from = archive.subspan(static_cast<size_t>(e.address), static_cast<size_t>(e.size));
        try {
            orv::Jmp jmp(e.picId, e.IndexedPart(), from, e.jxtData, std::nullopt);
            (void)jmp.GetBmp(8, 0);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
