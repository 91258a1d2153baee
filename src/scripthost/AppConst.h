// Flags and constants of the host framework. AppName and ExtName are build
// settings (settings/build.json).
#pragma once

#include <string>

namespace orv {

struct AppConst {
    static constexpr bool DebugMode = true;
    static constexpr bool ExampleMode = true;
    static constexpr bool UpdateMode = false;
    static constexpr bool LuaByteMode = false;
    // false: scripts are loose files, never read from asset bundles.
    static constexpr bool LuaBundleMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 30;
    static constexpr const char* LuaTempDir = "Lua/";
    static constexpr const char* WebUrl = "http://localhost:6688/";

    static const std::string& AppName();
    static const std::string& AppPrefix();  // AppName + "_"
    static const std::string& ExtName();    // asset bundle file extension
    // Name of the packaged read-only resources folder.
    static const std::string& AssetDir();
    // The application's data folder + "/" + AppName, read anew each time.
    static std::string FrameworkRoot();
};

// Settings of the Lua host; none is read on the boot path except the two
// constants of the script pack.
struct LuaConst {
    static constexpr const char* osDir = "Android";
    static constexpr bool openLuaSocket = true;
    static constexpr bool openLuaDebugger = false;
    static constexpr const char* FileFtpPath = "LuaScripts/";
    static constexpr const char* FileName = "LuaScripts.dat";

    // Development script folders below the application's data folder.
    static std::string luaDir();
    static std::string devScriptDir();
    // persistent data folder + "/" + osDir + "/Lua"
    static std::string luaResDir();
    static std::string debuggerDir();  // debugger folder below luaResDir
};

}  // namespace orv
