// The boot state machine's resource seam served by the resource manager:
// the version check and the script update with their two flags.
#pragma once

#include "boot/sequence/ResourceBoot.h"

namespace orv {

class ResourceManagerBoot : public ResourceBoot {
public:
    void Initialize() override;
    bool initialized() const override;
    void UpdateLuaScripts() override;
    bool luaInitialized() const override;
};

}  // namespace orv
