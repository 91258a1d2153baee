/*
 * Replaces the data folder's "Lua" folder with a fresh copy of the built scripts and reports
 * failure through the log and the return value, not by throwing.
 */
#include "ScriptInstall.h"

#include "engine/Debug.h"

namespace fs = std::filesystem;

bool InstallBuiltScripts(const fs::path& scripts, const fs::path& dataFolder) {
    std::error_code error;
    const fs::path target = dataFolder / "Lua";
    // Emptied first, since the copy only adds and overwrites: a script dropped from the build
    // would otherwise remain.
    fs::remove_all(target, error);
    fs::create_directories(target, error);
    fs::copy(scripts, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        engine::Debug::LogError("Scripts: cannot copy the built scripts from " + scripts.string() + ": " +
                                error.message());
        return false;  // luaInitialized stays false, as after a failed update
    }
    engine::Debug::Log("Scripts: encrypted scripts copied to " + target.string());
    return true;
}
