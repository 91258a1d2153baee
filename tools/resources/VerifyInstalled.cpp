/*
 * Compares an installed data folder with the lists and packages of one served version and gathers
 * every difference as a line in a report. VerifyInstalled settles the version, then runs the
 * checks of one InstalledChecker in turn: line lists, bundles, packages, leftover files. A failed
 * check adds a problem and the run goes on with what can still be checked. Bundles has to run
 * before Packages, because it stores the served bundle list that decides which package entries are
 * compared.
 */
#include "resources/VerifyInstalled.h"

#include <optional>
#include <regex>
#include <set>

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

class InstalledChecker {
public:
    InstalledChecker(const fs::path& data, InstalledReport& report) : data_(data), report_(report) {}

    void Problem(const std::string& where, const std::string& what) { report_.problems.push_back(where + ": " + what); }

    // A served list; a missing one is a problem of the tree, reported too.
    std::optional<std::string> ServedList(const fs::path& path) {
        auto bytes = orv::ReadLocalFile(path);
        if (!bytes) {
            Problem(path.string(), "the served list is missing");
            return std::nullopt;
        }
        return Text(*bytes);
    }

    // The installed file below the data folder, counted; none (reported) when missing.
    std::optional<std::vector<std::uint8_t>> Installed(const std::string& name, const std::string& listedBy) {
        // The name comes from a list and is checked before it is joined to data_: an absolute path
        // on the right of operator/ would replace data_, and ".." would climb out of it.
        if (!orv::packs::IsSafeEntryName(name)) {
            Problem(listedBy, "the name \"" + name + "\" would leave the data folder");
            return std::nullopt;
        }
        auto bytes = orv::ReadLocalFile(data_ / name);
        // Only files that were found raise filesChecked; a missing one shows up as a problem
        // alone.
        if (!bytes) Problem(name, "missing (listed in " + listedBy + ")");
        else ++report_.filesChecked;
        return bytes;
    }

    // Both values are compared as text after trimming, so a malformed listed size is a mismatch
    // rather than a parse error. The digest and the size are judged separately, and one file can
    // yield two problems.
    void DigestAndSize(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string_view digest,
                       std::optional<std::string_view> size, const std::string& listedBy) {
        const std::string actual = orv::ExtensionUtil::MD5(bytes);
        if (actual != orv::Trim(digest))
            Problem(name, "digest " + actual + ", " + listedBy + " lists " + std::string(orv::Trim(digest)));
        if (size && std::to_string(bytes.size()) != orv::Trim(*size))
            Problem(name, "size " + std::to_string(bytes.size()) + ", " + listedBy + " lists " +
                              std::string(orv::Trim(*size)));
    }

    // "name|MD5" (scripts), "name|MD5|size" (data), "name|MD5|size|packed size" (images):
    // the installed file is the unpacked one in every case.
    void LineList(const fs::path& listPath, const std::string& listedBy) {
        const auto text = ServedList(listPath);
        if (!text) return;
        for (std::string_view line : orv::SplitLines(*text)) {
            if (orv::IsBlankLine(line)) continue;
            const auto fields = orv::SplitFields(line);
            if (fields.size() < 2) {
                Problem(listPath.string(), "line without a digest: " + std::string(line));
                continue;
            }
            const std::string name(orv::Trim(fields[0]));
            // A third field is the size of the unpacked file, and a fourth is ignored: for
            // "a/b.png|<MD5>|5000|3200" the installed file must have 5000 bytes, while 3200
            // describes the served packed file. Script lines have no size, so only their digest is
            // compared.
            if (const auto bytes = Installed(name, listedBy))
                DigestAndSize(name, *bytes, fields[1], fields.size() >= 3 ? std::optional(fields[2]) : std::nullopt,
                              listedBy);
        }
    }

    void PackedLists(const fs::path& folder) {
        std::error_code error;
        // A version without packed resources has no such folder, which is not a problem.
        if (!fs::is_directory(folder, error)) return;
        // The set puts the lists in path order, so the problems come out in the same order on each
        // run.
        std::set<fs::path> lists;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".dat") lists.insert(entry.path());
        for (const fs::path& list : lists) LineList(list, list.filename().string());
    }

    // Reads either a served list or the client's own copy; the flag only chooses how a problem is
    // worded, with the full path for a served list and the bare file name for a local one. An
    // empty result has already been reported.
    std::optional<orv::BundleContainer> List(const fs::path& path, bool served) {
        const auto bytes = orv::ReadLocalFile(path);
        if (!bytes) {
            Problem(served ? path.string() : path.filename().string(), served ? "the served list is missing" : "missing");
            return std::nullopt;
        }
        std::string error;
        auto list = orv::ParseBundleContainer(Text(*bytes), &error);
        if (!list)
            Problem(served ? path.string() : path.filename().string(),
                    "not a bundle list: " + (error.empty() ? std::string("empty") : error));
        return list;
    }

    // The local list records every served entry with the served CRC.
    void Recorded(const orv::BundleContainer& served, const std::optional<orv::BundleContainer>& local,
                  const std::string& localName) {
        // List has already reported an absent or unreadable local list; going on would add one
        // more problem for each served entry.
        if (!local) return;
        // The comparison runs from served to local only, so entries that just the local list holds
        // are not reported.
        for (const auto& [key, info] : served.bundles) {
            const auto found = local->bundles.find(info.name);
            if (found == local->bundles.end()) Problem(localName, "does not record " + info.name);
            else if (found->second.crc != info.crc)
                Problem(localName, "records " + info.name + " with CRC " + std::to_string(found->second.crc) +
                                       ", the served list has " + std::to_string(info.crc));
        }
    }

    void Bundles(const fs::path& servedList) {
        const auto served = List(servedList, true);
        if (!served) return;
        // Kept for PackEntries. When the served list cannot be read this stays empty, and every
        // bundle in a package is then compared with the package's copy.
        servedBundles_ = *served;
        Recorded(*served, List(data_ / "ResourceList.dat", false), "ResourceList.dat");
        for (const auto& [key, info] : served->bundles) {
            const std::string name = info.name + ".bnd3d";
            const auto bytes = Installed(name, "ResourceList.dat");
            // The CRC is taken over the installed file as it is, because the listed CRC belongs to
            // the unpacked bundle. The listed size is that of the packed file, so it is not
            // compared here.
            if (bytes && Crc32(*bytes) != static_cast<std::uint32_t>(info.crc))
                Problem(name, "CRC " + std::to_string(Crc32(*bytes)) + ", ResourceList.dat lists " + std::to_string(info.crc));
        }
    }

    // Packages: recorded in the local "BasePackageList.dat" (patches too),
    // and each bundle a package holds installed as the package holds it
    // (those the bundle list names are checked by their CRC above).
    void Packages(const fs::path& servedList, const fs::path& packFolder, const std::optional<orv::BundleContainer>& local) {
        std::error_code error;
        // A version may come without base packages or patches, so an absent list ends the check
        // quietly; one that exists but cannot be parsed is reported.
        if (!fs::exists(servedList, error)) return;
        const auto served = List(servedList, true);
        if (!served) return;
        Recorded(*served, local, "BasePackageList.dat");
        for (const auto& [key, info] : served->bundles) {
            if (!orv::packs::IsSafeEntryName(info.name)) continue;
            // The pack is read from the served tree, since a finished install keeps no .zfp file
            // in the data folder.
            const auto pack = orv::ReadLocalFile(packFolder / (info.name + ".zfp"));
            if (!pack) {
                Problem((packFolder / (info.name + ".zfp")).string(), "the served package is missing");
                continue;
            }
            PackEntries(info.name, *pack, servedList.filename().string());
        }
    }

    // Walks the pack's index and cuts out each entry's compressed stream. The streams follow the
    // index back to back in index order: with infosSize 64 and entries of 100 and 50 bytes, they
    // cover offsets 64 to 163 and 164 to 213.
    void PackEntries(const std::string& package, const std::vector<std::uint8_t>& bytes, const std::string& listedBy) {
        try {
            orv::ZPackHeader header;
            const auto entries = header.ReadInfos(bytes, 0, static_cast<std::int64_t>(bytes.size()));
            if (!entries) {
                Problem(package + ".zfp", "the served package is shorter than its index");
                return;
            }
            std::size_t offset = static_cast<std::size_t>(header.infosSize);
            for (const auto& entry : *entries) {
                const auto size = static_cast<std::size_t>(entry.cmpSize);
                // The bounds are tested before the slice is made, because iterators past the end
                // would be undefined behaviour. The walk stops here, as the offsets of all later
                // entries depend on this size.
                if (entry.cmpSize < 0 || offset + size > bytes.size()) {
                    Problem(package + ".zfp", "the served package ends inside entry \"" + entry.name + "\"");
                    return;
                }
                const std::vector<std::uint8_t> stream(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
                // Advanced before the skip below, so that entries which are not compared still
                // move the offset past their data.
                offset += size;
                // "ResourceList" is the package's own listing, not a bundle. A bundle the served
                // list names must match that list's CRC instead; if the package held a different
                // copy, comparing the two would report a correct install.
                if (entry.name == "ResourceList" || servedBundles_.bundles.count(entry.name)) continue;
                const std::string name = entry.name + ".bnd3d";
                const auto installed = Installed(name, listedBy + " (package " + package + ")");
                // An exception from decoding is caught below and ends the check of this package
                // only; the remaining packages are still checked.
                if (installed && *installed != orv::CompressManager::Decompress(stream))
                    Problem(name, "differs from the entry of package " + package);
            }
        } catch (const std::exception& e) {
            Problem(package + ".zfp", std::string("the served package cannot be read: ") + e.what());
        }
    }

    // Files an interrupted download or unpack leaves, which a completed
    // install has removed or renamed into place.
    void NoStagingFiles() {
        // The whole file name has to match: "a.dat.part" and "a.dat.download2" do,
        // "a.dat.download" without a number does not.
        static const std::regex staging(R"(.*\.(part|download[0-9]+|lz4|zfp)$)");
        std::error_code error;
        // The error_code forms keep an unreadable folder from throwing; the loop ends at the first
        // error, which is reported after it.
        for (auto it = fs::recursive_directory_iterator(data_, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            if (!it->is_regular_file()) continue;
            const std::string name = it->path().filename().string();
            if (std::regex_match(name, staging))
                Problem(fs::relative(it->path(), data_).generic_string(), "a staging file left by an unfinished download or unpack");
        }
        if (error) Problem(data_.string(), "cannot be listed: " + error.message());
    }

private:
    fs::path data_;
    // Refers to the caller's report, which must outlive the checker.
    InstalledReport& report_;
    orv::BundleContainer servedBundles_;
};

// The one version the version file names, or the given one.
std::optional<std::string> ChooseVersion(const fs::path& versionsPath, const std::string& wanted, InstalledChecker& check) {
    // A given version bypasses the version file, so a tree that names several versions can still
    // be checked one at a time.
    if (!wanted.empty()) return wanted;
    const auto bytes = orv::ReadLocalFile(versionsPath);
    if (!bytes) {
        check.Problem(versionsPath.string(), "missing");
        return std::nullopt;
    }
    std::vector<std::string> versions;
    try {
        // An entry without a textual "DataVer" makes at or get throw, which is reported as a bad
        // version file.
        for (const auto& entry : nlohmann::json::parse(Text(*bytes))) versions.push_back(entry.at("DataVer").get<std::string>());
    } catch (const std::exception& e) {
        check.Problem(versionsPath.string(), std::string("not a version file: ") + e.what());
        return std::nullopt;
    }
    // Entries are counted, not distinct names, so an empty array is refused and so is the same
    // version listed twice.
    if (versions.size() != 1) {
        check.Problem(versionsPath.string(), "names " + std::to_string(versions.size()) + " versions; choose one with --version");
        return std::nullopt;
    }
    return versions.front();
}

}  // namespace

InstalledReport VerifyInstalled(const fs::path& data, const fs::path& served, const std::string& version) {
    InstalledReport report;
    InstalledChecker check(data, report);
    std::error_code error;
    if (!fs::is_directory(data, error)) {
        check.Problem(data.string(), "is no folder");
        return report;
    }
    const auto chosen = ChooseVersion(served / "live" / "ResourcePath_ANDROID.dat", version, check);
    if (!chosen) return report;
    // The version may come from the caller or from the version file; either way it becomes part of
    // the paths below, so it is checked first.
    if (!orv::packs::IsSafeEntryName(*chosen)) {
        check.Problem(*chosen, "is no version folder name");
        return report;
    }
    const fs::path folder = served / "live" / *chosen;
    check.LineList(folder / "LuaScripts" / "LuaScripts.dat", "LuaScripts.dat");
    check.PackedLists(folder / "ResourcesPacked");
    check.Bundles(folder / "Android" / "Resources" / "ResourceList.dat");
    // Read once for both calls below, so a missing local list is reported a single time.
    const auto localPackages = check.List(data / "BasePackageList.dat", false);
    check.Packages(folder / "Android" / "BasePackage" / "BasePackageList.dat", folder / "Android" / "BasePackage", localPackages);
    // Patch packages have a list of their own, but their .zfp files are looked up in the
    // BasePackage folder too.
    check.Packages(folder / "Android" / "PatchData" / "PatchDataList.dat", folder / "Android" / "BasePackage", localPackages);
    check.NoStagingFiles();
    return report;
}

}  // namespace orvtool
