/*
 * Encodes and decodes the index primitives and writes whole packs in two ways. GeneratePack
 * compresses every source in memory first, so the index is final when it is written ahead of the
 * data. GeneratePackFromFiles streams each file through one buffer, so it reserves the index,
 * writes the entries and then overwrites the reserved bytes. Both write to a FileSink and call
 * Close last, so a throw on the way abandons the new file.
 */
#include "packs/ZlibFilesPack.h"

#include "packs/LZ4ChunkWriter.h"
#include "packs/PackError.h"
#include "packs/ZPackHeader.h"

namespace orv {

namespace {
void Need(std::span<const uint8_t> data, size_t off, size_t n) {
    // Testing off first keeps the subtraction from wrapping below zero.
    if (off > data.size() || data.size() - off < n) throw PackError("Pack index is truncated");
}
}  // namespace

uint16_t ZlibFilesPack::readword(std::span<const uint8_t> data, size_t off) {
    Need(data, off, 2);
    return static_cast<uint16_t>(data[off] | (data[off + 1] << 8));
}

int32_t ZlibFilesPack::readint(std::span<const uint8_t> data, size_t off) {
    Need(data, off, 4);
    // Each byte is widened to unsigned before its shift, as a top byte of 0x80 or more would not
    // fit a signed int. FF FF FF FF reads as -1, which is why callers check for negative values.
    uint32_t v = static_cast<uint32_t>(data[off]) | (static_cast<uint32_t>(data[off + 1]) << 8) |
                 (static_cast<uint32_t>(data[off + 2]) << 16) | (static_cast<uint32_t>(data[off + 3]) << 24);
    return static_cast<int32_t>(v);
}

std::string ZlibFilesPack::readstr(std::span<const uint8_t> data, size_t& off) {
    uint16_t n = readword(data, off);
    // off moves only after both checks pass, so a throw leaves it at the start of the text. The
    // bytes are not checked to be valid UTF-8.
    Need(data, off + 2, n);
    std::string s(reinterpret_cast<const char*>(data.data() + off + 2), n);
    off += 2 + static_cast<size_t>(n);
    return s;
}

void ZlibFilesPack::writeword(packs::ByteSink& stream, uint16_t wd) {
    uint8_t b[2] = {static_cast<uint8_t>(wd & 0xFF), static_cast<uint8_t>(wd >> 8)};
    stream.Write(b, 2);
}

void ZlibFilesPack::writeint(packs::ByteSink& stream, int32_t i) {
    uint32_t v = static_cast<uint32_t>(i);
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    stream.Write(b, 4);
}

void ZlibFilesPack::writestr(packs::ByteSink& stream, const std::string& s) {
    // The count must fit the 16-bit prefix; a longer text would be cut to a wrong length and every
    // later record misread.
    if (s.size() > UINT16_MAX)
        throw PackError("Text of " + std::to_string(s.size()) + " bytes is too long for a pack");
    writeword(stream, static_cast<uint16_t>(s.size()));
    stream.Write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

int64_t ZlibFilesPack::GeneratePack(const std::string& savepath, std::vector<ZSourceData>& zsrc) {
    ZPackHeader header;
    header.fileNum = static_cast<int32_t>(zsrc.size());
    int64_t infosSize = 8;
    std::vector<ZFileInfo> infos;
    infos.reserve(zsrc.size());
    for (ZSourceData& source : zsrc) {
        // getinfo() takes cmpSize from cmpdata, so compression comes first.
        source.compress();
        infos.push_back(source.getinfo());
        // One entry named "ab" takes 2 + 2 + 4 + 4 = 12 bytes, giving an index of 20.
        infosSize += infos.back().getsavedsize();
    }
    // Clamped only so the cast is valid; the limit check below uses the unclamped 64-bit sum.
    header.infosSize = static_cast<int32_t>(std::min<int64_t>(infosSize, INT32_MAX));

    packs::FileSink file(savepath);
    writeint(file, header.infosSize);
    writeint(file, header.fileNum);
    for (const ZFileInfo& info : infos) info.Save(file);
    // Thrown before Close: the unfinished file is dropped and an older one
    // at savepath stays.
    if (infosSize > MAX_INFO_SIZE || static_cast<int64_t>(file.Position()) != infosSize) {
        throw PackError(pack_errors::kInfosSizeNotMatch);
    }
    for (const ZSourceData& source : zsrc) file.Write(source.cmpdata.data(), source.cmpdata.size());
    auto length = static_cast<int64_t>(file.Position());
    file.Close();
    return length;
}

int64_t ZlibFilesPack::GeneratePackFromFiles(const std::string& savepath, const std::vector<FileEntry>& files,
                                             const Progress& progress) {
    if (files.size() > static_cast<size_t>(INT32_MAX)) throw PackError(pack_errors::kInfosSizeNotMatch);
    int64_t infosSize = 8;
    // Same sum as getsavedsize(), needed here before any ZFileInfo exists. Its limit also keeps
    // every name short enough for writestr.
    for (const FileEntry& entry : files) infosSize += static_cast<int64_t>(entry.name.size()) + 10;
    if (infosSize > MAX_INFO_SIZE) throw PackError(pack_errors::kInfosSizeNotMatch);

    packs::FileSink file(savepath);
    // The index goes first but its sizes are known only at the end: room
    // for it now, the records once every entry is written.
    std::vector<uint8_t> index(static_cast<size_t>(infosSize), 0);
    file.Write(index.data(), index.size());
    std::vector<ZFileInfo> infos;
    infos.reserve(files.size());
    std::vector<uint8_t> buffer(packs::LZ4ChunkWriter::kDefaultBlockSize);
    for (size_t i = 0; i < files.size(); ++i) {
        // Opened one at a time, so a file that fails to open stops the run after earlier entries
        // were already written.
        packs::FileSource source(files[i].path);
        const uint64_t start = file.Position();
        uint64_t rawSize = 0;
        packs::LZ4ChunkWriter writer(file);
        while (size_t n = source.Read(buffer.data(), buffer.size())) {
            writer.Write(buffer.data(), n);
            rawSize += n;
            if (progress) progress(i, rawSize);
        }
        // Must come before the position is read, so that bytes still held by the writer count
        // towards cmpSize.
        writer.Flush();
        const uint64_t cmpSize = file.Position() - start;
        if (rawSize > INT32_MAX || cmpSize > INT32_MAX) {
            throw PackError("Pack entry \"" + files[i].name + "\" is larger than 2 GiB");
        }
        infos.push_back(ZFileInfo{files[i].name, static_cast<int32_t>(cmpSize), static_cast<int32_t>(rawSize)});
    }

    // The zero-filled placeholder is emptied and reused for the real records.
    index.clear();
    packs::MemorySink records(index);
    writeint(records, static_cast<int32_t>(infosSize));
    writeint(records, static_cast<int32_t>(files.size()));
    for (const ZFileInfo& info : infos) info.Save(records);
    // The records must fill the reserved space exactly: longer ones would overwrite the first
    // entry's data, shorter ones would leave zeros before it.
    if (static_cast<int64_t>(index.size()) != infosSize) throw PackError(pack_errors::kInfosSizeNotMatch);
    file.Rewrite(0, index.data(), index.size());
    auto length = static_cast<int64_t>(file.Position());
    file.Close();
    return length;
}

}  // namespace orv
