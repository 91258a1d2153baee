// What every orvtool command shares: how it reports progress and problems,
// how it prints names from files, and "-" for standard input and output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "packs/ByteStreams.h"

namespace orvtool {

// Wrong usage: main exits with 2 instead of 1.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exit codes, also listed in --help.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// A progress line on standard error, redrawn in place with "\r", only when
// standard error is a terminal; nothing at all goes into pipes and files.
// Redraws are limited to changes of the shown text.
class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& text);
    // Clears the line (before a summary or an error is printed).
    void Clear();
    bool enabled() const { return enabled_; }

private:
    bool enabled_;
    std::string shown_;
};

// "45%" of done/total; "100%" for total 0.
std::string Percent(uint64_t done, uint64_t total);

// The name with backslashes doubled and control characters (C0, DEL, C1)
// and bytes that are not valid UTF-8 written as \xNN, so that a name from a
// file can never move the cursor, clear the screen or hide in a listing.
std::string EscapeName(std::string_view name);

// True for "-": standard input or output.
inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// Why a file could not be written at `path`, found before writing: "folder
// does not exist", "it is a folder", ""; for the messages that name the file.
std::string OutputProblem(const std::string& path);

// Throws std::runtime_error "<what>: input and output are the same file"
// when both name one file (through any spelling or link).
void RefuseSameFile(const std::string& input, const std::string& output, const std::string& what);

// Standard input as a byte source: its length is unknown, so Remaining()
// tells the reader nothing and the reader's own length caps apply.
class StandardInputSource final : public orv::packs::ByteSource {
public:
    size_t Read(uint8_t* dst, size_t n) override;
    uint64_t Remaining() const override { return ended_ ? 0 : UINT64_MAX; }

private:
    bool ended_ = false;
};

// Standard output as a byte sink.
class StandardOutputSink final : public orv::packs::ByteSink {
public:
    void Write(const uint8_t* data, size_t n) override;
    uint64_t Position() const override { return position_; }
    void Flush() override;
    void Close() override { Flush(); }

private:
    uint64_t position_ = 0;
};

}  // namespace orvtool
