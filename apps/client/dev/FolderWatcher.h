// Notices changes below a script folder by comparing the names, sizes and
// modification times of its files between two polls (no platform watch
// API: a folder of scripts is small, and polling works on every system).
#pragma once

#include <cstdint>
#include <string>

namespace dev {

class FolderWatcher {
public:
    // Takes the folder's current state as the starting point.
    explicit FolderWatcher(std::string folder);
    // True when a file was added, removed or changed since the last poll.
    bool Poll();
    const std::string& folder() const { return folder_; }

private:
    std::uint64_t Fingerprint() const;
    std::string folder_;
    std::uint64_t last_;
};

}  // namespace dev
