// The client's script update until the resource manager fetches scripts
// itself: copies the build's encrypted scripts into the persistent data
// folder's "Lua" folder. True when they are in place.
#pragma once

#include <filesystem>

bool InstallBuiltScripts(const std::filesystem::path& scripts, const std::filesystem::path& dataFolder);
