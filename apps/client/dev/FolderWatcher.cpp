/*
 * Reduces the state of a folder tree to one 64-bit number and reports a change when that number
 * differs from the one kept in last_. The constructor takes the first number and each Poll takes a
 * new one, so a change is reported once.
 */
#include "dev/FolderWatcher.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

namespace dev {

namespace fs = std::filesystem;

namespace {

// FNV-1a over the listing; a collision would only miss one reload.
struct Hash {
    std::uint64_t value = 1469598103934665603ull;
    void Add(std::string_view bytes) {
        for (unsigned char c : bytes) value = (value ^ c) * 1099511628211ull;
    }
    // Hashes the raw bytes in the machine's own order, which is enough because values are compared
    // only within one run.
    void Add(std::uint64_t n) { Add(std::string_view(reinterpret_cast<const char*>(&n), sizeof n)); }
};

bool Skipped(const fs::path& name) {
    const std::string text = name.filename().string();
    return text.empty() || text.front() == '.' || text.back() == '~';
}

}  // namespace

FolderWatcher::FolderWatcher(std::string folder, std::string skip)
    : folder_(std::move(folder)), last_(0) {
    std::error_code ec;
    if (!skip.empty()) skip_ = fs::weakly_canonical(skip, ec).string();
    // Needs skip_ to be set already, or the first Poll would compare listings made under different
    // rules.
    last_ = Fingerprint();
}

bool FolderWatcher::Poll() {
    const std::uint64_t now = Fingerprint();
    if (now == last_) return false;
    last_ = now;
    return true;
}

std::uint64_t FolderWatcher::Fingerprint() const {
    struct Entry {
        std::string name;
        std::uint64_t size, time;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder_, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        if (Skipped(it->path())) {
            // The continue alone would drop just the folder's own entry; the iterator would still
            // go down into it.
            if (it->is_directory(fileError)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(fileError)) {
            // Both sides are canonical paths, so a differently spelled path to the same folder
            // still matches.
            if (!skip_.empty() && fs::weakly_canonical(it->path(), fileError).string() == skip_)
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(fileError)) continue;
        const auto size = it->file_size(fileError);
        const auto time = it->last_write_time(fileError);
        if (fileError) continue;  // removed while listing: the next poll sees it
        entries.push_back({it->path().string(), static_cast<std::uint64_t>(size),
                           static_cast<std::uint64_t>(time.time_since_epoch().count())});
    }
    // Directory iteration has no defined order; without sorting, an unchanged folder could hash
    // differently.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    Hash hash;
    for (const Entry& e : entries) {
        hash.Add(e.name);
        hash.Add(e.size);
        hash.Add(e.time);
    }
    return hash.value;
}

}  // namespace dev
