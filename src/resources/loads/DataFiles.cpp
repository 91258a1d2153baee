/*
 * Reads, writes and removes script-named files in the persistent data folder. The operations here
 * first turn the name into a path through DataFilePath and stop when it gives none, so the name
 * rules sit in one place. The text functions build on the byte ones: ReadText drops the byte order
 * mark that WriteText puts in front.
 */
#include "resources/loads/DataFiles.h"

#include <filesystem>
#include <string_view>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Application.h"
#include "packs/EntryPath.h"
#include "resources/LocalFiles.h"
#include "resources/OrvResourceManager.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// Only the ends are trimmed: in " a.txt\n" the first kept index is 1 and the last 5, giving the 5
// characters "a.txt". Text of white space alone becomes empty.
std::string Trimmed(const std::string& text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

void Write(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    const std::optional<std::string> path = DataFilePath(fileName);
    if (!path) return;
    const std::string failure = WriteLocalFileWhole(*path, bytes);
    if (!failure.empty()) engine::Debug::LogError("Write " + *path + " Fail !! " + failure);
}

}  // namespace

// Checks twice: first the name as text, then the finished path against the folder, because a
// symbolic link shows only on the real path. Without a current engine there is no folder to check
// against, so the name is refused as well.
std::optional<std::string> DataFilePath(const std::string& fileName) {
    const std::string name = Trimmed(fileName);
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || !packs::IsSafeEntryName(name)) {
        engine::Debug::LogError("File name refused : \"" + name + "\"");
        return std::nullopt;
    }
    const std::string path = OrvResourceManager::GetResourceLocalPath(name);
    if (!packs::ResolvesInside(engine->application().persistentDataFolder(), path)) {
        engine::Debug::LogError("File name refused : \"" + name + "\"");
        return std::nullopt;
    }
    return path;
}

std::string DataFiles::ReadText(const std::string& fileName) {
    auto bytes = ReadByte(fileName);
    if (!bytes) return {};
    std::size_t start = 0;
    // The size test comes first so that shorter files are not indexed past their end. A file
    // holding only the mark reads as empty text, which a caller cannot tell from a missing file.
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) start = 3;
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(start), bytes->end());
}

void DataFiles::WriteText(const std::string& fileName, const std::string& text) {
    // Returns before the write, so an existing file keeps its content and cannot be emptied this
    // way.
    if (text.empty()) return;
    const std::string withMark = "\xEF\xBB\xBF" + text;
    Write(fileName, std::vector<std::uint8_t>(withMark.begin(), withMark.end()));
}

std::optional<std::vector<std::uint8_t>> DataFiles::ReadByte(const std::string& fileName) {
    const std::optional<std::string> path = DataFilePath(fileName);
    if (!path) return std::nullopt;
    std::error_code error;
    if (!fs::is_regular_file(*path, error)) return std::nullopt;
    return ReadLocalFile(*path);
}

void DataFiles::WriteByte(const std::string& fileName, const std::vector<std::uint8_t>& bytes) { Write(fileName, bytes); }

void DataFiles::WriteByteAtPackedLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    Write(fileName, bytes);
}

void DataFiles::RemoveFile(const std::string& fileName) {
    const std::optional<std::string> path = DataFilePath(fileName);
    if (!path) return;
    std::error_code error;
    // Only regular files are removed, so a name that leads to a directory leaves it in place. The
    // error_code overloads let a failure end in the log instead of an exception.
    if (fs::is_regular_file(*path, error)) fs::remove(*path, error);
    if (error) engine::Debug::LogError("Remove " + *path + " Fail !! " + error.message());
}

}  // namespace orv
