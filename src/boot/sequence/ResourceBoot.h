// What the boot state machine needs of the resource manager
// (OrvResourceManager): the blocking version check with its result flag, and
// the script update with its flag. Main calls it through this seam; tests
// and the desktop client give their own, the resource manager plugs in
// later without changes to Main.
#pragma once

namespace orv {

class ResourceBoot {
public:
    virtual ~ResourceBoot() = default;
    // OrvResourceManager.Initialize(): version check; blocks until done.
    virtual void Initialize() = 0;
    // OrvResourceManager.initialized
    virtual bool initialized() const = 0;
    // OrvResourceManager.UpdateLuaScripts(): starts the script update.
    virtual void UpdateLuaScripts() = 0;
    // OrvResourceManager.luaInitialized
    virtual bool luaInitialized() const = 0;
};

}  // namespace orv
