// The boot's resource step in a development run: there is no update server
// and nothing to install (the scripts are read from the folder as they
// are), so the version check and the script update are done at once and
// the boot goes through its usual states to the scripts.
#pragma once

#include "boot/sequence/ResourceBoot.h"

namespace dev {

class DevResourceBoot : public orv::ResourceBoot {
public:
    void Initialize() override {}
    bool initialized() const override { return true; }
    void UpdateLuaScripts() override {}
    bool luaInitialized() const override { return true; }
};

}  // namespace dev
