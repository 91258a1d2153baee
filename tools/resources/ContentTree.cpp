/*
 * Builds the update server's folder tree from a folder of source content. WriteContentTree runs
 * the stages in order: data files are copied, images and bundles are compressed, and package
 * folders become packs, each stage writing lists with checksums and sizes. The bundle stage has to
 * come before the packages, because its BundleContainer supplies the entries for the bundle list
 * inside a pack. Folder listings are sorted, so list order does not depend on the file system. An
 * exception ends the run and leaves the files already written in place.
 */
#include "resources/ContentTree.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "boot/ExtensionUtil.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetKind.h"
#include "packs/CompressManager.h"
#include "packs/EntryPath.h"
#include "packs/ZlibFilesPack.h"
#include "resources/BundleList.h"
#include "resources/Crc32.h"

namespace orvtool {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    const fs::path temp = path.string() + ".part";
    {
        // The inner scope closes the stream before the rename. If the open fails, the write does
        // nothing and the flush test reports it, so one test covers opening, writing and flushing.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

void CopyWhole(const fs::path& from, const fs::path& to) {
    const auto bytes = ReadBytes(from);
    WriteText(to, std::string(bytes.begin(), bytes.end()));
}

// One LZ4 chunk stream of the file, written beside `to` and renamed.
void PackStream(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    if (!orv::CompressManager::Compress(from.string(), to.string()))
        throw std::runtime_error("cannot pack " + from.string() + " into " + to.string());
}

// Returns the name so that the check can sit inside the expression using it; one refused name
// stops the whole run.
std::string Checked(const std::string& name) {
    if (!orv::packs::IsSafeEntryName(name))
        throw std::runtime_error("name \"" + name + "\" would leave the data folder");
    return name;
}

// Regular files below folder, sorted, as "/"-separated relative names.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(Checked(fs::relative(entry.path(), folder).generic_string()));
    std::sort(names.begin(), names.end());
    return names;
}

// A missing folder gives an empty list, which makes data, images, base and patch optional. Files
// lying directly in the folder are ignored.
std::vector<fs::path> SubFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return folders;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_directory()) folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string Md5(const std::vector<std::uint8_t>& bytes) { return orv::ExtensionUtil::MD5(bytes); }

void WriteDataLists(const fs::path& content, const fs::path& packed) {
    for (const fs::path& list : SubFolders(content / "data")) {
        std::string text;
        // The list folder's name is not part of the target path: data/main/a/b.txt is copied to
        // a/b.txt and listed in main.dat. Relative names therefore share one namespace across the
        // list folders.
        for (const std::string& name : FilesBelow(list)) {
            const auto bytes = ReadBytes(list / name);
            CopyWhole(list / name, packed / name);
            text += name + "|" + Md5(bytes) + "|" + std::to_string(bytes.size()) + "\n";
        }
        WriteText(packed / (Checked(list.filename().string()) + ".dat"), text);
    }
}

void WriteImageLists(const fs::path& content, const fs::path& packed) {
    for (const fs::path& list : SubFolders(content / "images")) {
        std::string text;
        for (const std::string& name : FilesBelow(list)) {
            const auto bytes = ReadBytes(list / name);
            const fs::path target = packed / (name + ".lz4");
            PackStream(list / name, target);
            // The digest and first size describe the plain file, the last size the compressed one,
            // so the line can only be built after PackStream. The listed name omits the added
            // ending: ui/logo.png stands for ui/logo.png.lz4.
            text += name + "|" + Md5(bytes) + "|" + std::to_string(bytes.size()) + "|" +
                    std::to_string(fs::file_size(target)) + "\n";
        }
        WriteText(packed / (Checked(list.filename().string()) + ".dat"), text);
    }
}

// The asset index keys a path by its file name without the last ending, so a
// bare entry name ("ui/Login") would have the empty key: list the entry name
// plus its kind ("ui/Login.prefab").
std::string AssetPath(const std::string& entryName, engine::AssetKind kind) {
    return entryName + "." + std::string(engine::AssetKindName(kind));
}

// One name per line. A missing file yields no lines, so a bundle without a .deps file has no
// dependencies.
std::vector<std::string> DependenciesOf(const fs::path& depsFile) {
    std::vector<std::string> names;
    std::ifstream in(depsFile);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) names.push_back(Checked(line));
    }
    return names;
}

orv::BundleContainer WriteBundles(const fs::path& content, const fs::path& resources, const std::string& version) {
    orv::BundleContainer list;
    list.version = version;
    const fs::path folder = content / "bundles";
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        for (const std::string& file : FilesBelow(folder)) {
            const fs::path source = folder / file;
            // The .deps files lie in the same folder; they are read along with their bundle below
            // and not shipped.
            if (source.extension() != ".bnd3d") continue;
            orv::BundleInfo info;
            info.name = Checked(fs::path(file).replace_extension().generic_string());
            info.path = "bundles/" + file;
            const fs::path target = resources / (info.name + ".bnd3d");
            PackStream(source, target);
            // The checksum covers the unpacked bundle, while the size is that of the compressed
            // file. For packages, both describe the pack itself.
            info.crc = FileCrc32(source);
            info.size = static_cast<std::int64_t>(fs::file_size(target));
            std::string bundleError;
            if (auto bundle = engine::AssetBundle::LoadFromFile(source, bundleError))
                for (const auto& entry : bundle->Entries())
                    info.assets.push_back(AssetPath(entry.name, entry.kind));
            info.dependencies = DependenciesOf(fs::path(source).replace_extension(".deps"));
            // std::move is only a cast, so info.name is still whole when the key is read; the
            // contents move in the assignment after that.
            list.bundles[info.name] = std::move(info);
        }
    }
    // Written even without a bundles folder; the list then has a version but no bundles.
    WriteText(resources / "ResourceList.dat", orv::WriteBundleContainer(list));
    return list;
}

// Every package folder as a pack in each of `targets`; the list in the first.
void WritePackages(const fs::path& folder, const std::vector<fs::path>& targets, const std::string& listName,
                   const std::string& version, const orv::BundleContainer& bundles) {
    orv::BundleContainer list;
    list.version = version;
    for (const fs::path& package : SubFolders(folder)) {
        const std::string name = Checked(package.filename().string());
        std::vector<orv::ZlibFilesPack::FileEntry> entries;
        orv::BundleContainer inside;
        for (const std::string& file : FilesBelow(package)) {
            // Dropping the ending gives the same form as the keys made by WriteBundles:
            // ui/login.bnd3d becomes ui/login. A bundle is recognised only if its path in the
            // package matches its path below bundles.
            const std::string entry = Checked(fs::path(file).replace_extension().generic_string());
            // This name is reserved for the list generated below, so a file of that name in the
            // package folder is left out.
            if (entry == "ResourceList") continue;
            entries.push_back({entry, (package / file).string()});
            if (const auto found = bundles.bundles.find(entry); found != bundles.bundles.end())
                inside.bundles[entry] = found->second;
        }
        // The client installs a package's "ResourceList" as its local bundle
        // list: a package without bundles (a patch of other files) carries
        // none, or it would leave the client a list of no bundles.
        const fs::path resourceList = targets.front() / (name + ".ResourceList.part");
        if (!inside.bundles.empty()) {
            WriteText(resourceList, orv::WriteBundleContainer(inside));
            entries.push_back({"ResourceList", resourceList.string()});
        }
        const fs::path pack = targets.front() / (name + ".zfp");
        orv::ZlibFilesPack::GeneratePackFromFiles(pack.string(), entries);
        // entries holds only the path of the temporary list, so it has to exist until the pack is
        // built. Without bundles there is nothing to remove, which is not an error.
        fs::remove(resourceList);
        // The pack is built once and copied, so the checksum taken below from the first target
        // fits the copies too.
        for (std::size_t i = 1; i < targets.size(); ++i) CopyWhole(pack, targets[i] / (name + ".zfp"));
        orv::BundleInfo info;
        info.name = name;
        info.path = folder.filename().string() + "/" + name;
        info.crc = FileCrc32(pack);
        info.size = static_cast<std::int64_t>(fs::file_size(pack));
        for (const auto& entry : entries) info.assets.push_back(entry.name);
        list.bundles[name] = std::move(info);
    }
    WriteText(targets.front() / listName, orv::WriteBundleContainer(list));
}

}  // namespace

void WriteContentTree(const fs::path& content, const fs::path& versionFolder, const std::string& listVersion) {
    if (!fs::is_directory(content)) throw std::runtime_error(content.string() + " is not a folder");
    const fs::path packed = versionFolder / "ResourcesPacked";
    WriteDataLists(content, packed);
    WriteImageLists(content, packed);
    const fs::path android = versionFolder / "Android";
    const orv::BundleContainer bundles = WriteBundles(content, android / "Resources", listVersion);
    // For a package without bundles the pack itself is the first file written, before any
    // WriteText call could create the folder.
    fs::create_directories(android / "BasePackage");
    fs::create_directories(android / "PatchData");
    WritePackages(content / "base", {android / "BasePackage"}, "BasePackageList.dat", listVersion, bundles);
    // Patch packs are also copied into BasePackage, but only PatchDataList.dat lists them.
    WritePackages(content / "patch", {android / "PatchData", android / "BasePackage"}, "PatchDataList.dat",
                  listVersion, bundles);
}

}  // namespace orvtool
