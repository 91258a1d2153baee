// Picture archive (".jmg" / ".pmg") over arbitrary bytes: the index read
// from the head and from an open archive, then every indexed entry read,
// decoded and loaded into a texture, as TextureManager does it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/Texture2D.h"
#include "rolepic/ArchiveStream.h"
#include "rolepic/images/ImageArchiveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::vector<orv::ImageInfo> infos;
    try {
        infos = orv::ReadImageIndex(bytes, size, "fuzz.jmg");
    } catch (const std::runtime_error&) {
        infos.clear();
    }
    orv::MemoryArchive archive(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    std::vector<orv::ImageInfo> again;
    try {
        again = orv::ReadImageIndex(archive, "fuzz.jmg");
    } catch (const std::runtime_error&) {
    }
    if (again.size() != infos.size()) __builtin_trap();  // both readers must agree
    for (const auto& info : infos) {
        try {
            const std::vector<uint8_t> entryBytes = orv::ReadImageEntryBytes(archive, info);
            const orv::ImageEntry entry = orv::DecodeImageEntry(entryBytes);
            engine::Texture2D texture(entry.width, entry.height, entry.format, false);
            if (!texture.LoadRawTextureData(entry.data)) __builtin_trap();  // checked sizes always fit
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}
