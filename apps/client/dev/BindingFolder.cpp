/*
 * Writes the two fallback scripts into a "dev-binding" folder below the given parent and returns
 * its absolute path.
 */
#include "dev/BindingFolder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dev {

namespace fs = std::filesystem;

namespace {

// A folder without a network side still gets the table the boot calls into.
constexpr const char* kEmptyNetwork = "-- Supplied by the client: the script folder has no Logic/Network.lua.\nNetwork = Network or {}\n";

void WriteText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Binary mode keeps the line ends as they are in the text, and truncating replaces the copy of
    // an earlier run.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, because buffered text may only fail to reach the disk at this
    // point.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::string WriteBindingFolder(const std::string& parent) {
    const fs::path folder = fs::absolute(fs::path(parent) / "dev-binding");
    WriteText(folder / "luabind" / "startup.lua", BindingStartupScript());
    WriteText(folder / "Logic" / "Network.lua", kEmptyNetwork);
    return folder.string();
}

}  // namespace dev
