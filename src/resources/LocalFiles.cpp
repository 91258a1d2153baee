#include "resources/LocalFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "boot/ExtensionUtil.h"

namespace orv {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> ReadLocalFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> LocalFileMD5(const fs::path& path) {
    auto bytes = ReadLocalFile(path);
    if (!bytes) return std::nullopt;
    return ExtensionUtil::MD5(*bytes);
}

fs::path StagingPathFor(const fs::path& path) {
    static std::atomic<unsigned> next{0};
    fs::path staged = path;
    staged += ".download" + std::to_string(next.fetch_add(1));
    return staged;
}

std::string InstallStagedFile(const fs::path& staged, const fs::path& path) {
    std::error_code error;
    fs::rename(staged, path, error);
    if (!error) return {};
    fs::remove(staged, error);
    return "cannot move " + staged.string() + " into place: " + error.message();
}

std::string WriteLocalFileWhole(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path staged = StagingPathFor(path);
    std::FILE* file = std::fopen(staged.c_str(), "wb");
    if (!file) return "cannot write " + staged.string() + ": " + std::strerror(errno);
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeErrno = errno;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        return "cannot write " + staged.string() + ": " + std::strerror(written ? errno : writeErrno);
    }
    return InstallStagedFile(staged, path);
}

}  // namespace orv
