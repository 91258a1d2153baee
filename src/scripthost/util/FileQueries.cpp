/*
 * Lists and reads files, reports free disk space and tells the time through the standard library
 * and statvfs. GetDirectoryFiles filters each file name with MatchesSearchPattern, which looks at
 * text alone and never touches the disk. Nothing is kept between calls, and failures surface as
 * exceptions.
 */
#include "scripthost/util/FileQueries.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orv::files {

namespace fs = std::filesystem;

bool MatchesSearchPattern(std::string_view name, std::string_view pattern) {
    // Iterative wildcard match with one back-tracking point.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // A star first matches nothing; each later mismatch returns here and lets it take one
            // more character. For "ab.txt" against "*.txt" it grows to "a", then "ab", and the
            // rest fits. Remembering the latest star is enough, as earlier ones have already
            // matched as little as they could.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over after the stars means the name was too short: "a" matches "a*" but not
    // "a?".
    return p == pattern.size();
}

std::vector<std::string> GetDirectoryFiles(const std::string& folder, std::string_view pattern) {
    if (!fs::is_directory(folder)) throw std::runtime_error("Could not find a part of the path '" + folder + "'.");
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Links are followed, so a link to a regular file is listed too.
        if (!entry.is_regular_file()) continue;
        if (MatchesSearchPattern(entry.path().filename().string(), pattern))
            found.push_back(fs::absolute(entry.path()).string());
    }
    // Directory iteration has no defined order. The sort compares bytes, which puts upper case
    // before lower case.
    std::sort(found.begin(), found.end());
    return found;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not find file '" + path + "'.");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::int64_t AvailableBytes(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) throw std::runtime_error("cannot query the free space of " + path);
    // f_bavail counts blocks of f_frsize bytes; both are widened before multiplying.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::int64_t MillisecondsSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace orv::files
