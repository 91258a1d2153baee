// The boot state machine's resource seam served by the real resource
// manager: Initialize and initialized are OrvResourceManager's. The script
// update is the installer handed in (until the resource manager's own
// update routine takes over); it reports success by returning true, which
// sets OrvResourceManager.luaInitialized.
#pragma once

#include <functional>

#include "boot/sequence/ResourceBoot.h"

namespace orv {

class ResourceManagerBoot : public ResourceBoot {
public:
    using ScriptInstaller = std::function<bool()>;
    explicit ResourceManagerBoot(ScriptInstaller installScripts) : installScripts_(std::move(installScripts)) {}

    void Initialize() override;
    bool initialized() const override;
    void UpdateLuaScripts() override;
    bool luaInitialized() const override;

private:
    ScriptInstaller installScripts_;
};

}  // namespace orv
