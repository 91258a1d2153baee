/*
 * Turns loose picture files into archive entries and checks finished archives by decoding them.
 * ReadRolePictureFolder picks the folder, parses and sorts the names, then loads each picture with
 * its table. VerifyArchive goes the other way, from archive bytes through the index to a Jmp
 * object per blob. Problems surface as exceptions, so a caller gets either a complete result or
 * none.
 */
#include "rolepic/RolePictureFolder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "rolepic/JmaIndex.h"
#include "rolepic/Jmp.h"

namespace orv::tools {

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HasPictures(const fs::path& folder) {
    if (!fs::is_directory(folder)) return false;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().extension() == ".jmp") return true;
    return false;
}

}  // namespace

std::optional<LoosePictureName> ParseLoosePictureName(const std::string& baseName) {
    const size_t cut = baseName.rfind('_');
    // The id needs one to five digits, which keeps stoul below from overflowing; the digit test
    // after it keeps stoul from throwing on other text.
    if (cut == std::string::npos || cut + 1 >= baseName.size() || baseName.size() - cut - 1 > 5) return std::nullopt;
    const std::string partName = baseName.substr(0, cut), idText = baseName.substr(cut + 1);
    if (!std::all_of(idText.begin(), idText.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const unsigned long id = std::stoul(idText);
    // Five digits can still exceed the 16-bit id, so 65535 passes and 65536 does not.
    if (id == 0 || id > 0xFFFF) return std::nullopt;
    for (int part = 1; part < ROLE_PART_COUNT; ++part)
        if (RolePartName(static_cast<ERolePart>(part)) == partName)
            return LoosePictureName{static_cast<ERolePart>(part), static_cast<uint16_t>(id)};
    return std::nullopt;
}

std::vector<JmxaEntry> ReadRolePictureFolder(const fs::path& folder) {
    const fs::path from = HasPictures(folder) ? folder : folder / "jmp";
    if (!HasPictures(from)) throw std::runtime_error("no .jmp pictures in " + folder.string());
    std::vector<std::pair<LoosePictureName, fs::path>> found;
    for (const auto& item : fs::directory_iterator(from)) {
        if (item.path().extension() != ".jmp") continue;
        auto name = ParseLoosePictureName(item.path().stem().string());
        if (!name) throw std::runtime_error("not a <Part>_<id>.jmp name: " + item.path().filename().string());
        found.emplace_back(*name, item.path());
    }
    // Directory order is unspecified, so sorting makes the same folder give the same archive.
    // Capes are sorted under their own part here, before they are refiled as Clothes.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.part, a.first.picId) < std::pair(b.first.part, b.first.picId);
    });
    std::vector<JmxaEntry> entries;
    for (const auto& [name, path] : found) {
        fs::path table = path;
        table.replace_extension(".jxt");
        if (!fs::exists(table)) throw std::runtime_error("missing frame-count table " + table.string());
        const ERolePart filed = name.part == ERolePart::Cape ? ERolePart::Clothes : name.part;
        entries.push_back({filed, name.picId, ReadAll(path), ReadAll(table)});
    }
    return entries;
}

ArchiveCheck VerifyArchive(const fs::path& archive) {
    const auto bytes = ReadAll(archive);
    const auto own = JmaPackageIdOf(archive.filename().string());
    ArchiveCheck check;
    const auto entries = ReadJmaIndex(bytes, bytes.size(), own);
    check.entries = entries.size();
    for (const auto& e : entries) {
        // Only blobs stored in this archive can be decoded from its bytes. Entries of other
        // packages and of package 0 count in entries but not in picturesRead, and without a
        // package id in the file name no blob is read.
        if (!own || e.packageId != *own || e.packageId == 0) continue;
        // subspan checks no bounds, so address and size must already lie within the bytes here.
        const auto blob = std::span<const uint8_t>(bytes).subspan(static_cast<size_t>(e.address),
                                                                  static_cast<size_t>(e.size));
        try {
            // Constructing the picture is the whole test; the object is dropped, and an exception
            // is rethrown with the part and id in front.
            Jmp jmp(e.picId, e.IndexedPart(), blob, e.jxtData, std::nullopt);
        } catch (const std::exception& error) {
            throw std::runtime_error(RolePartName(e.IndexedPart()) + " " + std::to_string(e.picId) + ": " + error.what());
        }
        ++check.picturesRead;
    }
    return check;
}

}  // namespace orv::tools
