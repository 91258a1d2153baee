// Notices changes below a script folder by comparing the names, sizes and
// modification times of its files between two polls (no platform watch
// API: a folder of scripts is small, and polling works on every system).
// Hidden files and folders (".git", an editor's ".x.swp") and backups
// ending in '~' are not looked at, nor a folder given to skip (the run's
// data folder, whose log grows every frame, may lie below the scripts).
#pragma once

#include <cstdint>
#include <string>

namespace dev {

class FolderWatcher {
public:
    // Takes the folder's current state as the starting point.
    explicit FolderWatcher(std::string folder, std::string skip = {});
    // True when a file was added, removed or changed since the last poll.
    bool Poll();
    const std::string& folder() const { return folder_; }

private:
    std::uint64_t Fingerprint() const;
    std::string folder_;
    std::string skip_;
    std::uint64_t last_;
};

}  // namespace dev
