// Runs orvtool in a temporary folder and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/TempDir.h"

namespace tools_test {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `orvtool args...` with `dir` as the working folder; standard input
// from the file stdinFile when given, else empty.
inline ToolRun RunTool(const testing_support::TempDir& dir, const std::vector<std::string>& args,
                       const std::string& stdinFile = "") {
    std::string command = "cd " + Quote(dir.path().string()) + " && " + Quote(ORVTOOL_PATH);
    for (const auto& arg : args) command += " " + Quote(arg);
    command += " < " + (stdinFile.empty() ? std::string("/dev/null") : Quote(stdinFile));
    command += " > .tool-out 2> .tool-err";
    ToolRun run;
    int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(dir / ".tool-out");
    run.err = Slurp(dir / ".tool-err");
    std::filesystem::remove(dir / ".tool-out");
    std::filesystem::remove(dir / ".tool-err");
    return run;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace tools_test
