/*
 * Answers the boot's two resource steps within the calls themselves: each does its work and then
 * sets the flag that the boot can query. A failed copy leaves the second flag unset.
 */
#include "StandInResources.h"

#include "engine/Debug.h"

namespace fs = std::filesystem;

void StandInResources::Initialize() {
    engine::Debug::Log("resources (stand-in): version check skipped, reporting success");
    initialized_ = true;
}

void StandInResources::UpdateLuaScripts() {
    std::error_code error;
    const fs::path target = data_ / "Lua";
    // Clears out files of an earlier copy, which overwriting alone would leave behind when the
    // build no longer has them.
    fs::remove_all(target, error);
    fs::create_directories(target, error);
    fs::copy(scripts_, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        engine::Debug::LogError("resources (stand-in): cannot copy the scripts from " + scripts_.string() + ": " +
                                error.message());
        return;  // luaInitialized stays false, as after a failed update
    }
    engine::Debug::Log("resources (stand-in): encrypted scripts copied to " + target.string());
    luaInitialized_ = true;
}
