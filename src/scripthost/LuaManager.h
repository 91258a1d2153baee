// The script host, registered as "LuaManager": one Lua state with the
// binding layer, the C modules the scripts require, the native classes bound
// for them, and a looper component that raises the per-frame Lua events.
//
// Scripts are read below "<persistent data folder>/Lua" and decrypted with
// the build's script key and vector before Lua sees them; a file that does
// not decrypt fails to load with an error naming it, and the host stays
// usable. A development run may replace that source with folders of plain
// scripts (UsePlainScriptFolders): searched in the order given, read as they
// are. pb.loadfile reads descriptor files below the same folders. Native code
// reaches the host through ScriptHost; the Lua state itself (for bindings
// and benchmarks) through state().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/Base.h"
#include "framework/ScriptHost.h"
#include "scripthost/LuaLooper.h"

namespace luabind {
class State;
}

namespace orv {

class ScriptHostLink;

class LuaManager : public Manager, public ScriptHost {
public:
    // Describes native classes for a fresh state. Subsystems add theirs once
    // at start (the boot sequence installs the game's set); each fresh
    // state runs them in the order added. Adding one twice keeps one.
    using Binder = void (*)(luabind::State&);
    static void AddBinder(Binder binder);
    static void ClearBinders();
    static const std::vector<Binder>& Binders();

    // Process-wide script source of every state made afterwards. Folders
    // must be full paths; an empty list goes back to the installed,
    // encrypted scripts of the persistent data folder.
    static void UsePlainScriptFolders(std::vector<std::string> folders);
    static const std::vector<std::string>& plainScriptFolders();

    LuaManager();
    ~LuaManager() override;

    void InitStart() override;
    bool IsOpen() const override;
    void DoFile(const std::string& name) override;
    bool CallFunction(std::string_view name) override;
    ScriptValues CallFunction(std::string_view name, const ScriptValues& args) override;
    ScriptFunction GetFunction(std::string_view name) override;
    void LuaGC() override;
    void Close() override;

    // The Lua state; null before InitStart and after Close.
    luabind::State* state() const { return lua_.get(); }
    LuaLooper* looper() const { return looper_.Get(); }

protected:
    // Closes the state, unless the game manager on this object is going away
    // too: it unloads the network manager (which still calls into Lua) and
    // closes the host after that.
    void OnDestroy() override;

private:
    std::unique_ptr<luabind::State> lua_;
    engine::Ref<LuaLooper> looper_;
    // Lets the helper library (Util.CallMethod, UI click sounds, ClearMemory)
    // reach this state while it is open.
    std::unique_ptr<ScriptHostLink> hostLink_;
};

}  // namespace orv
