// The desktop client's stand-in for the resource manager until it exists:
// the version check succeeds at once, and the script update copies the
// build's encrypted scripts into the persistent data folder's "Lua" folder.
#pragma once

#include <filesystem>

#include "boot/sequence/ResourceBoot.h"

class StandInResources : public orv::ResourceBoot {
public:
    StandInResources(std::filesystem::path scripts, std::filesystem::path dataFolder)
        : scripts_(std::move(scripts)), data_(std::move(dataFolder)) {}

    void Initialize() override;
    bool initialized() const override { return initialized_; }
    void UpdateLuaScripts() override;
    bool luaInitialized() const override { return luaInitialized_; }

private:
    std::filesystem::path scripts_, data_;
    bool initialized_ = false, luaInitialized_ = false;
};
