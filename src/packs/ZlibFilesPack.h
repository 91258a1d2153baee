// The pack writer and the little-endian primitives both sides of the pack
// format use. A pack is
//     infosSize int32 | fileNum int32 | fileNum ZFileInfo records | entry data
// where infosSize counts the whole index (at most MAX_INFO_SIZE bytes) and
// every entry's data is one LZ4 chunk stream of cmpSize bytes. Despite the
// name, nothing here is zlib.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "packs/ByteStreams.h"
#include "packs/ZSourceData.h"

namespace orv {

class ZlibFilesPack {
public:
    static constexpr int32_t MAX_INFO_SIZE = 10240;

    // Readers check bounds and throw PackError when the bytes run short.
    static uint16_t readword(std::span<const uint8_t> data, size_t off);
    static int32_t readint(std::span<const uint8_t> data, size_t off);
    // Reads a 16-bit byte count and that many UTF-8 bytes; advances off.
    static std::string readstr(std::span<const uint8_t> data, size_t& off);

    static void writeword(packs::ByteSink& stream, uint16_t wd);
    static void writeint(packs::ByteSink& stream, int32_t i);
    // Throws PackError for texts of 65,536 bytes or more.
    static void writestr(packs::ByteSink& stream, const std::string& s);

    // Compresses every source (filling cmpdata) and writes the pack to
    // savepath, entries in the given order. Returns the file's length.
    // An index over MAX_INFO_SIZE fails with "ZlibFilesPack infos size not
    // match" after the index was written; like every failure it leaves
    // savepath as it was (FileSink).
    static int64_t GeneratePack(const std::string& savepath, std::vector<ZSourceData>& zsrc);

    // One file on disk to pack under an entry name.
    struct FileEntry {
        std::string name;
        std::string path;
    };
    // Told the entry's position in the list and the bytes read from it so far.
    using Progress = std::function<void(size_t entry, uint64_t bytesRead)>;

    // The same pack from files on disk, each read and compressed as it goes,
    // so memory stays at one block whatever their sizes. The index is
    // checked against MAX_INFO_SIZE before anything is written, and the
    // pack appears under savepath only once it is complete.
    static int64_t GeneratePackFromFiles(const std::string& savepath, const std::vector<FileEntry>& files,
                                         const Progress& progress = {});
};

}  // namespace orv
