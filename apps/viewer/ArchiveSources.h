// Where the viewer reads role pictures from. Archives named on the command
// line (files, or folders holding them directly or in a "Jma" folder) are
// linked into a private folder laid out as a persistent data folder, so the
// archive registry reads exactly those; without any, the installed "Jma"
// folder of the data folder is used. The first pack (package 0) is the file
// given, or "FirstPack/JMA_FIRSTPACK" beside a named folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace viewer {

class ArchiveSources {
public:
    // Links the named archives (none: nothing to link). Problems (missing
    // files, names that are no archives) are kept for the status line.
    ArchiveSources(const std::vector<std::string>& sources, std::filesystem::path dataFolder,
                   std::optional<std::filesystem::path> firstPack);
    ~ArchiveSources();
    ArchiveSources(const ArchiveSources&) = delete;
    ArchiveSources& operator=(const ArchiveSources&) = delete;

    // Installs the folder and the first-pack reader into the registry.
    void Install() const;

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    const std::vector<std::string>& problems() const { return problems_; }
    size_t linkedCount() const { return linked_; }

private:
    void Add(const std::filesystem::path& source);
    void Link(const std::filesystem::path& archive);

    std::filesystem::path dataFolder_;
    std::optional<std::filesystem::path> stage_;
    std::optional<std::filesystem::path> firstPack_;
    std::vector<std::string> problems_;
    size_t linked_ = 0;
};

}  // namespace viewer
