// Names of the facade's notifications and of the framework's managers.
#pragma once

namespace orv {

struct NotiConst {
    static constexpr const char* START_UP = "StartUp";  // runs the start-up command
    static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
    static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
    static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};

// Registry names of the managers. The start-up command creates the first
// four; the others are defined for scripts but not created.
struct ManagerName {
    static constexpr const char* Lua = "LuaManager";
    static constexpr const char* Game = "GameManager";
    static constexpr const char* Network = "NetworkManager";
    static constexpr const char* ObjectPool = "ObjectPoolManager";
    static constexpr const char* Timer = "TimeManager";
    static constexpr const char* Sound = "SoundManager";
    static constexpr const char* Panel = "PanelManager";
    static constexpr const char* Resource = "ResourceManager";
    static constexpr const char* Thread = "ThreadManager";
};

}  // namespace orv
