/*
 * Reads, digests and replaces local files for the update routines. Both digest paths, whole files
 * and streamed pieces, run through StreamMD5 and give the same upper-case text, which is compared
 * with listed digests. New content takes a staging name first and reaches its final name by a
 * rename in InstallStagedFile. Staging names follow one pattern, which the leftover cleanup
 * recognizes, so the two must change together.
 */
#include "resources/LocalFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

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

// ok_ starts true only if the context exists and is initialized. Any later failure clears it for
// good, so Add then does nothing and Finish returns nullopt.
StreamMD5::StreamMD5() : context_(EVP_MD_CTX_new()) {
    ok_ = context_ && EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_), EVP_md5(), nullptr) == 1;
}

StreamMD5::~StreamMD5() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_)); }

void StreamMD5::Add(const std::uint8_t* data, std::size_t size) {
    ok_ = ok_ && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), data, size) == 1;
}

namespace {

std::string DigestText(const std::uint8_t* digest) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (unsigned i = 0; i < 16; ++i) {
        // High half of the byte first: 0xA7 becomes "A7".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    return text;
}

// Digests an open file read in pieces into one buffer; closes it. The
// compare step of the updates runs this over every listed file.
std::optional<std::string> DigestOpenFile(int fd) {
    StreamMD5 digest;
    alignas(64) static thread_local std::uint8_t buffer[64 * 1024];
    // Reads up to the size the file has now: no extra read to find its end.
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::uint64_t total = 0;
    bool ok = true;
    // A regular file of 100000 bytes takes two reads, 65536 and 34464, and the loop ends without a
    // third. An empty one is never read and gives the digest of no bytes. Without a usable size,
    // the loop runs until read returns 0.
    while (!(sized && total >= static_cast<std::uint64_t>(info.st_size))) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero is the end of the file, also when it shrank after fstat, and still counts as
            // success; a negative result makes the digest nullopt.
            ok = got == 0;
            break;
        }
        total += static_cast<std::uint64_t>(got);
        digest.Add(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    auto text = digest.Finish();
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> StreamMD5::Finish() {
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // DigestText reads exactly 16 bytes, so any other length is treated as a failure.
    if (!ok_ || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest, &length) != 1 || length != 16) {
        ok_ = false;
        return std::nullopt;
    }
    ok_ = false;  // finished: a second Finish gives nothing
    return DigestText(digest);
}

std::optional<std::string> LocalFileMD5(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    return DigestOpenFile(fd);
}

LocalFileCheck CheckLocalFile(const fs::path& path, std::string_view listedDigest) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::error_code error;
        // errno is tested first, before the exists call can change it. A file that is present but
        // cannot be opened is Stale, not Missing.
        return errno == ENOENT || !fs::exists(path, error) ? LocalFileCheck::Missing : LocalFileCheck::Stale;
    }
    const auto digest = DigestOpenFile(fd);
    // A read failure leaves no digest and so counts as Stale too.
    return digest && *digest == listedDigest ? LocalFileCheck::Current : LocalFileCheck::Stale;
}

fs::path StagingPathFor(const fs::path& path) {
    // The counter is shared by all paths and threads and starts at 0 in each process: "a.lua" may
    // get "a.lua.download0" and the next call for it "a.lua.download1".
    static std::atomic<unsigned> next{0};
    fs::path staged = path;
    staged += ".download" + std::to_string(next.fetch_add(1));
    return staged;
}

std::size_t RemoveStagingLeftovers(const fs::path& folder) {
    auto isStaging = [](const std::string& name) {
        // a file writer's own temporary (".part") of a staging file or of any other file
        if (name.size() > 5 && name.ends_with(".part")) return true;
        const std::size_t at = name.rfind(".download");
        // ".download" has 9 characters, and both a name before it and digits after it are
        // required. In "a.lua.download12" it is found at 5 and the digits start at 14;
        // "a.download" and ".download3" are kept.
        if (at == std::string::npos || at == 0 || at + 9 == name.size()) return false;
        for (std::size_t i = at + 9; i < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    };
    // Paths are collected first and deleted afterwards, so the folder tree does not change while
    // it is being walked. An error ends the walk, but what was found until then is still removed.
    std::vector<fs::path> leftovers;
    std::error_code error;
    if (folder.empty()) return 0;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file(error) && isStaging(it->path().filename().string())) leftovers.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const fs::path& path : leftovers)
        if (fs::remove(path, error)) ++removed;
    return removed;
}

namespace {
std::function<void(const char*)>& StepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}
}  // namespace

void SetUpdateStepHook(std::function<void(const char* step)> hook) { StepHook() = std::move(hook); }

void UpdateStep(const char* step) {
    if (StepHook()) StepHook()(step);
}

std::string InstallStagedFile(const fs::path& staged, const fs::path& path) {
    // Reported before the rename, while path still has its old content or is absent; "installed"
    // follows only when the rename succeeded.
    UpdateStep("staged");
    std::error_code error;
    fs::rename(staged, path, error);
    if (!error) {
        UpdateStep("installed");
        return {};
    }
    fs::remove(staged, error);
    return "cannot move " + staged.string() + " into place: " + error.message();
}

std::string WriteLocalFileWhole(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path staged = StagingPathFor(path);
    std::FILE* file = std::fopen(staged.c_str(), "wb");
    if (!file) return "cannot write " + staged.string() + ": " + std::strerror(errno);
    // Empty input skips fwrite, since data() may then be null; the fopen has already created the
    // empty file.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept now because fflush and fclose can overwrite errno before the message is built.
    const int writeErrno = errno;
    const bool flushed = std::fflush(file) == 0;
    // Buffered bytes may fail to reach the disk only at flush or close, so all three results must
    // be good before the rename. The close runs even after a failed write, which releases the
    // handle.
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        return "cannot write " + staged.string() + ": " + std::strerror(written ? errno : writeErrno);
    }
    return InstallStagedFile(staged, path);
}

}  // namespace orv
