/*
 * Implements the terminal, path and stream helpers that commands share. Progress text goes to
 * standard error and is overwritten in place, with shown_ recording what has to be erased. Names
 * are made printable one UTF-8 sequence at a time. The two stream classes adapt C stdio to the
 * byte source and sink interfaces and turn its errors into exceptions.
 */
#include "orvtool/ToolIO.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace orvtool {

namespace fs = std::filesystem;

ProgressLine::ProgressLine() : enabled_(::isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { Clear(); }

// The carriage return moves the cursor without erasing, so a shorter text needs blanks over the
// old tail: "pack 9" after "pack 10" gets one space.
void ProgressLine::Show(const std::string& text) {
    if (!enabled_ || text == shown_) return;
    std::string padding(shown_.size() > text.size() ? shown_.size() - text.size() : 0, ' ');
    std::cerr << "\r" << text << padding << std::flush;
    shown_ = text;
}

void ProgressLine::Clear() {
    if (!enabled_ || shown_.empty()) return;
    std::cerr << "\r" << std::string(shown_.size(), ' ') << "\r" << std::flush;
    shown_.clear();
}

// Rounds down, so 999 of 1000 gives 99%.
std::string Percent(uint64_t done, uint64_t total) {
    if (total == 0 || done >= total) return "100%";
    return std::to_string(done * 100 / total) + "%";
}

namespace {
// Length of the valid UTF-8 sequence at s[i] that is not a control
// character (C0, DEL or C1), or 0.
size_t PrintableSequence(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c >= 0x20 && c < 0x7F) return 1;
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (length == 0 || i + length > s.size()) return 0;
    // The lead byte keeps its low 5, 4 or 3 bits for lengths 2, 3 and 4, and each continuation
    // byte adds 6. E2 82 AC gives 2, then 0x82, then 0x20AC.
    uint32_t cp = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: a code point below its entry was encoded longer than necessary. E0 80 80
    // decodes to 0, below 0x800, and is refused.
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (cp >= 0x80 && cp <= 0x9F) return 0;
    return length;
}
}  // namespace

std::string EscapeName(std::string_view name) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < name.size();) {
        if (name[i] == '\\') {
            out += "\\\\";
            ++i;
        } else if (size_t n = PrintableSequence(name, i)) {
            out.append(name.substr(i, n));
            i += n;
        } else {
            // Consumes a single byte, so decoding resumes right after it and a valid character
            // behind a stray byte is still printed unchanged.
            auto c = static_cast<unsigned char>(name[i++]);
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string OutputProblem(const std::string& path) {
    std::error_code ec;
    fs::path target(path);
    if (fs::is_directory(target, ec)) return "it is a folder";
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::exists(folder, ec)) return "folder does not exist";
    if (!fs::is_directory(folder, ec)) return "\"" + folder.string() + "\" is not a folder";
    if (::access(folder.c_str(), W_OK) != 0) return "folder is not writable";
    return "";
}

void RefuseSameFile(const std::string& input, const std::string& output, const std::string& what) {
    if (IsStandardStream(input) || IsStandardStream(output)) return;
    std::error_code ec;
    // Compares the files themselves, not the spellings. An output that does not exist yet gives
    // false or an error code, and neither counts as the same file.
    if (fs::equivalent(input, output, ec) && !ec) {
        throw std::runtime_error(what + ": input and output are the same file");
    }
}

// A short count means end of input or an error, and ferror tells them apart. Reaching the end sets
// ended_, which turns Remaining() from UINT64_MAX to 0.
size_t StandardInputSource::Read(uint8_t* dst, size_t n) {
    size_t got = std::fread(dst, 1, n, stdin);
    if (got < n) {
        if (std::ferror(stdin)) throw std::runtime_error(std::string("cannot read standard input: ") + std::strerror(errno));
        ended_ = true;
    }
    return got;
}

void StandardOutputSink::Write(const uint8_t* data, size_t n) {
    if (n > 0 && std::fwrite(data, 1, n, stdout) != n) {
        throw std::runtime_error(std::string("cannot write standard output: ") + std::strerror(errno));
    }
    position_ += n;
}

// stdio buffers output, so data that fwrite accepted can still fail here; Close() goes through
// this check too.
void StandardOutputSink::Flush() {
    if (std::fflush(stdout) != 0) {
        throw std::runtime_error(std::string("cannot write standard output: ") + std::strerror(errno));
    }
}

}  // namespace orvtool
