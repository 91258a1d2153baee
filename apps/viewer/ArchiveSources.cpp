/*
 * Gathers named archives as symbolic links in a temporary folder of this process and points the
 * role picture registry at it. The constructor builds the stage and passes each source to Add,
 * which tells folders from files and hands archives to Link; the destructor removes the stage.
 * With no sources there is no stage and dataFolder_ stays as given. Install is a separate step for
 * when all sources are in, and since the registry then holds a path into the stage, this object
 * has to outlive its reads.
 */
#include "ArchiveSources.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/assets/Resources.h"
#include "rolepic/RolePicManager.h"

namespace fs = std::filesystem;

namespace viewer {

namespace {

// The comparison is case-sensitive, so "a.JMXA" does not count as an archive.
bool IsArchive(const fs::path& path) { return path.extension() == ".jmxa"; }

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ArchiveSources::ArchiveSources(const std::vector<std::string>& sources, fs::path dataFolder,
                               std::optional<fs::path> firstPack)
    : dataFolder_(std::move(dataFolder)), firstPack_(std::move(firstPack)) {
    // Leaving stage_ empty here is what tells the destructor that there is nothing to delete.
    if (sources.empty()) return;
    stage_ = fs::temp_directory_path() / ("orv-viewer-" + std::to_string(::getpid()));
    std::error_code ec;
    // Process ids are reused, so a folder left by an earlier run could otherwise mix its links
    // into this one.
    fs::remove_all(*stage_, ec);
    fs::create_directories(*stage_ / orv::RolePicManager::kFolderName);
    dataFolder_ = *stage_;
    for (const auto& source : sources) Add(source);
}

ArchiveSources::~ArchiveSources() {
    if (!stage_) return;
    std::error_code ec;
    // Deleting the tree removes the links themselves, not the archives they point to.
    fs::remove_all(*stage_, ec);
}

void ArchiveSources::Add(const fs::path& source) {
    std::error_code ec;
    if (fs::is_directory(source, ec)) {
        size_t before = linked_;
        // Looks in the folder and its archive subfolder only, without descending further.
        for (const fs::path& folder : {source, source / orv::RolePicManager::kFolderName}) {
            if (!fs::is_directory(folder, ec)) continue;
            for (const auto& item : fs::directory_iterator(folder, ec))
                if (item.is_regular_file(ec) && IsArchive(item.path())) Link(item.path());
        }
        if (linked_ == before) problems_.push_back(source.string() + " holds no .jmxa archive");
        // A pack given to the constructor or found by an earlier source wins over this folder's.
        if (!firstPack_) {
            for (const fs::path& pack : {source / "FirstPack" / "JMA_FIRSTPACK",
                                         source.parent_path() / "FirstPack" / "JMA_FIRSTPACK"}) {
                if (fs::is_regular_file(pack, ec)) {
                    firstPack_ = pack;
                    break;
                }
            }
        }
        return;
    }
    if (!fs::is_regular_file(source, ec)) {
        problems_.push_back(source.string() + " does not exist");
    } else if (!IsArchive(source)) {
        problems_.push_back(source.string() + " is not a .jmxa archive");
    } else {
        Link(source);
    }
}

// Package numbers come from the archive's name, so the link keeps it.
void ArchiveSources::Link(const fs::path& archive) {
    const fs::path link = *stage_ / orv::RolePicManager::kFolderName / archive.filename();
    std::error_code ec;
    // symlink_status examines the link itself, so a link whose target has gone is found too. The
    // later archive replaces the earlier one.
    if (fs::exists(fs::symlink_status(link, ec))) {
        problems_.push_back(archive.filename().string() + " named twice; " + archive.string() + " is used");
        fs::remove(link, ec);
    }
    // A relative target would be resolved from the stage folder instead of the working directory,
    // hence the absolute path.
    fs::create_symlink(fs::absolute(archive), link, ec);
    if (ec) {
        problems_.push_back("cannot use " + archive.string() + ": " + ec.message());
        return;
    }
    ++linked_;
}

void ArchiveSources::Install() const {
    orv::RolePicManager::SetPersistentDataPath(dataFolder_);
    if (firstPack_) {
        // The reader captures its own copy of the path, so it does not refer back to this object.
        const fs::path pack = *firstPack_;
        orv::RolePicManager::SetPackagedFileReader([pack](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            if (name != orv::RolePicManager::kFirstPackName) return std::nullopt;
            return ReadWholeFile(pack);
        });
    } else {
        orv::RolePicManager::SetPackagedFileReader(
            [](const std::string& name) { return engine::Resources::ReadPackagedFile(name); });
    }
}

}  // namespace viewer
