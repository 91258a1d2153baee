/*
 * Checks a served update tree against its own lists, without an installed client. VerifyUpdateTree
 * reads the version file and, for each version it names, lets one Verifier follow the script,
 * data, image, bundle and package lists to the files they name. Stored files are compared with the
 * listed digests, sizes and CRCs, and packed ones are decoded where a listed value describes the
 * unpacked content. Problems are gathered in the report instead of thrown, so one bad file does
 * not hide the next.
 */
#include "resources/VerifyTree.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "boot/ExtensionUtil.h"
#include "packs/CompressManager.h"
#include "packs/EntryPath.h"
#include "packs/ZPackHeader.h"
#include "resources/BundleList.h"
#include "resources/Crc32.h"
#include "resources/LineList.h"
#include "resources/LocalFiles.h"

namespace orvtool {

namespace fs = std::filesystem;

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Holds the checks and adds to one shared report. Lists go through File just like the files they
// name, so they count in filesChecked as well.
class Verifier {
public:
    explicit Verifier(VerifyReport& report) : report_(report) {}

    void Problem(const fs::path& where, const std::string& what) {
        report_.problems.push_back(where.string() + ": " + what);
    }

    // The file, counted; none (reported) when missing.
    std::optional<std::vector<std::uint8_t>> File(const fs::path& path, const std::string& listedBy) {
        auto bytes = orv::ReadLocalFile(path);
        if (!bytes) Problem(path, "missing (listed in " + listedBy + ")");
        else ++report_.filesChecked;
        return bytes;
    }

    // Reports a refused name against the list that holds it; callers must then skip the name
    // before building a path from it.
    bool SafeName(std::string_view name, const fs::path& list) {
        if (orv::packs::IsSafeEntryName(name)) return true;
        Problem(list, "name \"" + std::string(name) + "\" would leave the data folder");
        return false;
    }

    // Turns a decoding exception into a problem line. An empty result has therefore been reported
    // already, and callers simply leave out the checks that need the content.
    std::optional<std::vector<std::uint8_t>> Decoded(const std::vector<std::uint8_t>& bytes, const fs::path& path) {
        try {
            return orv::CompressManager::Decompress(bytes);
        } catch (const std::exception& e) {
            Problem(path, std::string("does not decode: ") + e.what());
            return std::nullopt;
        }
    }

    void Scripts(const fs::path& folder) {
        const fs::path listPath = folder / "LuaScripts.dat";
        const auto list = File(listPath, "the tree");
        if (!list) return;
        const std::string text = Text(*list);
        for (std::string_view line : orv::SplitLines(text)) {
            if (orv::IsBlankLine(line)) continue;
            const auto fields = orv::SplitFields(line);
            const std::string name(orv::Trim(fields[0]));
            if (!SafeName(name, listPath)) continue;
            if (fields.size() < 2) {
                Problem(listPath, "line without a digest: " + std::string(line));
                continue;
            }
            // The digest is compared with the file as stored, so scripts are checked without being
            // decrypted.
            if (const auto bytes = File(folder / name, listPath.filename().string()))
                Digest(folder / name, *bytes, orv::Trim(fields[1]));
        }
    }

    // Compares the texts exactly. The callers trim the listed digest beforehand, unlike Size,
    // which trims its own argument.
    void Digest(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string_view listed) {
        const std::string actual = orv::ExtensionUtil::MD5(bytes);
        if (actual != listed) Problem(path, "digest " + actual + " but listed " + std::string(listed));
    }

    void Size(const fs::path& path, std::uint64_t actual, std::string_view listed, const char* what) {
        // Comparing decimal text needs no parsing: a listed "12a" is a plain mismatch and cannot
        // throw.
        if (std::to_string(actual) != orv::Trim(listed))
            Problem(path, std::string(what) + " " + std::to_string(actual) + " but listed " + std::string(orv::Trim(listed)));
    }

    // Data lists have three fields a line, image lists four.
    void PackedLists(const fs::path& folder) {
        std::error_code error;
        // A version without packed resources lacks this folder, and that is accepted.
        if (!fs::is_directory(folder, error)) return;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".dat") continue;
            const auto list = File(entry.path(), "the tree");
            if (!list) continue;
            const std::string text = Text(*list);
            for (std::string_view line : orv::SplitLines(text)) {
                if (orv::IsBlankLine(line)) continue;
                const auto fields = orv::SplitFields(line);
                const std::string name(orv::Trim(fields[0]));
                if (!SafeName(name, entry.path())) continue;
                // The field count of each line decides its kind: "a.bin|<MD5>|120" is stored as
                // a.bin, while "b.png|<MD5>|5000|3200" is stored as b.png.lz4. Any other count is
                // reported.
                if (fields.size() == 3) DataFile(folder / name, fields, entry.path());
                else if (fields.size() == 4) ImageFile(folder / (name + ".lz4"), fields, entry.path());
                else Problem(entry.path(), "line with " + std::to_string(fields.size()) + " fields: " + std::string(line));
            }
        }
    }

    void DataFile(const fs::path& path, const std::vector<std::string_view>& fields, const fs::path& list) {
        const auto bytes = File(path, list.filename().string());
        if (!bytes) return;
        Digest(path, *bytes, orv::Trim(fields[1]));
        Size(path, bytes->size(), fields[2], "size");
    }

    void ImageFile(const fs::path& path, const std::vector<std::string_view>& fields, const fs::path& list) {
        const auto bytes = File(path, list.filename().string());
        if (!bytes) return;
        // The packed size describes the stored file, so it is checked before decoding and is still
        // reported when the stream turns out to be damaged. The digest and the other size describe
        // the decoded image: with "b.png|<MD5>|5000|3200" the .lz4 file has 3200 bytes and decodes
        // to 5000.
        Size(path, bytes->size(), fields[3], "packed size");
        const auto decoded = Decoded(*bytes, path);
        if (!decoded) return;
        Digest(path, *decoded, orv::Trim(fields[1]));
        Size(path, decoded->size(), fields[2], "unpacked size");
    }

    std::optional<orv::BundleContainer> BundleList(const fs::path& path) {
        const auto bytes = File(path, "the tree");
        if (!bytes) return std::nullopt;
        std::string error;
        auto list = orv::ParseBundleContainer(Text(*bytes), &error);
        // The parser may fail without giving a message, in which case the problem says "empty".
        if (!list) Problem(path, "not a bundle list: " + (error.empty() ? std::string("empty") : error));
        return list;
    }

    void Bundles(const fs::path& folder) {
        const fs::path listPath = folder / "ResourceList.dat";
        const auto list = BundleList(listPath);
        if (!list) return;
        for (const auto& [key, info] : list->bundles) {
            if (!SafeName(info.name, listPath)) continue;
            const fs::path path = folder / (info.name + ".bnd3d");
            const auto bytes = File(path, "ResourceList.dat");
            if (!bytes) continue;
            // A bundle's two listed values cover different bytes: the size is that of the packed
            // file, the CRC that of the decoded bundle.
            Size(path, bytes->size(), std::to_string(info.size), "size");
            if (const auto decoded = Decoded(*bytes, path); decoded && Crc32(*decoded) != info.crc)
                Problem(path, "CRC " + std::to_string(Crc32(*decoded)) + " but listed " + std::to_string(info.crc));
        }
    }

    void Packages(const fs::path& listPath, const fs::path& packFolder) {
        std::error_code error;
        // Base packages and patches are optional, so a missing list is no problem here.
        if (!fs::exists(listPath, error)) return;
        const auto list = BundleList(listPath);
        if (!list) return;
        for (const auto& [key, info] : list->bundles) {
            if (!SafeName(info.name, listPath)) continue;
            const fs::path path = packFolder / (info.name + ".zfp");
            const auto bytes = File(path, listPath.filename().string());
            if (!bytes) continue;
            Size(path, bytes->size(), std::to_string(info.size), "size");
            // Unlike a bundle's, a package's CRC covers the stored .zfp itself, just as its size
            // does.
            if (Crc32(*bytes) != info.crc)
                Problem(path, "CRC " + std::to_string(Crc32(*bytes)) + " but listed " + std::to_string(info.crc));
            // Runs even after a size or CRC mismatch, so the report can also name the entry that
            // is damaged.
            Pack(path, *bytes);
        }
    }

    // Decodes every entry of a pack and compares its length with the index. The compressed streams
    // lie one after another behind the index, which takes infosSize bytes; each entry's place is
    // thus the sum of the sizes before it.
    void Pack(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        try {
            orv::ZPackHeader header;
            const auto entries = header.ReadInfos(bytes, 0, static_cast<std::int64_t>(bytes.size()));
            if (!entries) {
                Problem(path, "pack shorter than its index");
                return;
            }
            std::size_t offset = static_cast<std::size_t>(header.infosSize);
            for (const auto& entry : *entries) {
                // A refused name ends the check of this pack, not just of this entry.
                if (!SafeName(entry.name, path)) return;
                const auto size = static_cast<std::size_t>(entry.cmpSize);
                // A negative or too large size would put the slice below outside the buffer, and
                // no later entry could be located after it.
                if (entry.cmpSize < 0 || offset + size > bytes.size()) {
                    Problem(path, "pack data ends inside entry \"" + entry.name + "\"");
                    return;
                }
                const std::vector<std::uint8_t> stream(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
                // The joined path only labels the problem with the pack and its entry; no file of
                // that name is opened.
                if (const auto decoded = Decoded(stream, path.string() + ":" + entry.name);
                    decoded && static_cast<std::int64_t>(decoded->size()) != entry.rawSize)
                    Problem(path, "entry \"" + entry.name + "\" decodes to " + std::to_string(decoded->size()) +
                                      " bytes, its index says " + std::to_string(entry.rawSize));
                // Reached after a failed decode too, so the following entries are still read from
                // their right place.
                offset += size;
            }
        } catch (const std::exception& e) {
            // An index that cannot be read throws out of ReadInfos and becomes a single problem
            // for the whole pack.
            Problem(path, std::string("not a pack: ") + e.what());
        }
    }

private:
    VerifyReport& report_;
};

}  // namespace

VerifyReport VerifyUpdateTree(const fs::path& served) {
    VerifyReport report;
    Verifier check(report);
    const fs::path live = served / "live";
    const fs::path versionsPath = live / "ResourcePath_ANDROID.dat";
    const auto versions = check.File(versionsPath, "the tree");
    // Without the version file no version folder is known, and File has already reported it
    // missing.
    if (!versions) return report;
    std::vector<std::string> folders;
    try {
        // All names are collected before any folder is checked, so one malformed entry ends the
        // run with only that problem.
        for (const auto& entry : nlohmann::json::parse(Text(*versions)))
            folders.push_back(entry.at("DataVer").get<std::string>());
    } catch (const std::exception& e) {
        check.Problem(versionsPath, std::string("not a version file: ") + e.what());
        return report;
    }
    for (const std::string& version : folders) {
        // A refused version is skipped, and the other versions are still checked.
        if (!check.SafeName(version, versionsPath)) continue;
        const fs::path folder = live / version;
        check.Scripts(folder / "LuaScripts");
        check.PackedLists(folder / "ResourcesPacked");
        check.Bundles(folder / "Android" / "Resources");
        check.Packages(folder / "Android" / "BasePackage" / "BasePackageList.dat", folder / "Android" / "BasePackage");
        // Both lists point into the BasePackage folder. A package named in both is checked, and
        // counted, once for each list.
        check.Packages(folder / "Android" / "PatchData" / "PatchDataList.dat", folder / "Android" / "BasePackage");
    }
    return report;
}

}  // namespace orvtool
