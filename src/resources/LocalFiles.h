// Files of the persistent data folder as the update routines handle them.
// A file is only ever replaced whole: new bytes go to a temporary file
// beside the final name, which is renamed into place once complete, so a
// crash or a full disk never leaves a half-written file under a listed name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The whole file, or nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadLocalFile(const std::filesystem::path& path);
// ExtensionUtil.MD5 of the file's bytes; nullopt when it cannot be read.
std::optional<std::string> LocalFileMD5(const std::filesystem::path& path);

// ExtensionUtil.MD5 of bytes fed in pieces (a download as it streams).
class StreamMD5 {
public:
    StreamMD5();
    ~StreamMD5();
    StreamMD5(const StreamMD5&) = delete;
    StreamMD5& operator=(const StreamMD5&) = delete;
    void Add(const std::uint8_t* data, std::size_t size);
    // The digest text of everything added; nullopt if the digest failed.
    std::optional<std::string> Finish();

private:
    void* context_;  // EVP_MD_CTX
    bool ok_;
};

// The compare step of the updates: whether the file is there and, if so,
// whether its digest equals the listed one exactly.
enum class LocalFileCheck { Missing, Current, Stale };
LocalFileCheck CheckLocalFile(const std::filesystem::path& path, std::string_view listedDigest);

// Where a download or a new version of `path` is written before it is
// renamed into place: a new name beside it on every call, so two runs that
// fetch the same file never write into one staging file.
std::filesystem::path StagingPathFor(const std::filesystem::path& path);

// Removes the staging files (StagingPathFor's names, and the ".part" files
// the file writers and downloads write first) an interrupted run left
// anywhere below the folder; returns how many went. A run that is killed
// between writing a staging file and renaming it would otherwise leave it
// behind for good.
std::size_t RemoveStagingLeftovers(const std::filesystem::path& folder);

// Writes the bytes to the staging path and renames it onto path. On failure
// the staging file is removed, path keeps its old content, and the text of
// the failure is returned (empty on success).
std::string WriteLocalFileWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Renames a complete staging file onto path; the error text, or empty.
std::string InstallStagedFile(const std::filesystem::path& staged, const std::filesystem::path& path);

// A seam for the crash tests: called at each step of an update where a
// kill matters (a staging file complete, a file renamed into place, an
// unpack done, a record written). No hook: nothing happens.
void SetUpdateStepHook(std::function<void(const char* step)> hook);
void UpdateStep(const char* step);

}  // namespace orv
