// Small text and byte files of the persistent data folder for the scripts.
// Names come from scripts: surrounding white space is trimmed, and a name
// that is empty, absolute, has ".." parts, backslashes, colons or NUL bytes,
// or reaches outside the folder through a symbolic link, is refused with a
// logged error and the operation's empty result. Writes replace a file
// whole through a temporary file and a rename. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class ByteStreamReader;

class DataFiles {
public:
    // The file's text (a leading UTF-8 byte order mark skipped), or empty.
    static std::string ReadText(const std::string& fileName);
    // Empty text does nothing; otherwise EF BB BF and the text.
    static void WriteText(const std::string& fileName, const std::string& text);
    static std::optional<std::vector<std::uint8_t>> ReadByte(const std::string& fileName);
    static void WriteByte(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
    static void WriteByteAtPackedLocal(const std::string& fileName, const std::vector<std::uint8_t>& bytes);
    static void RemoveFile(const std::string& fileName);

    // Calls `read` with a reader over the file (nothing without `read`). A
    // missing file throws std::runtime_error; an exception of `read` is logged.
    static void LoadResourcePackedData(const std::string& assetName,
                                       const std::function<void(const std::shared_ptr<ByteStreamReader>&)>& read);
};

// The file's path in the persistent data folder, or nullopt (logged) for a
// refused name.
std::optional<std::string> DataFilePath(const std::string& fileName);

}  // namespace orv
