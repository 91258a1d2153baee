// The framework's bases and managers for the scripts.
#include "engine/ComponentTypes_lua.h"
#include "engine/GameObject.h"
#include "framework/Facade.h"
#include "framework/LuaBehaviour.h"
#include "framework/NotiConst.h"
#include "framework/ObjectPoolManager.h"
#include "framework/ThreadManager.h"
#include "framework/TimerManager.h"
#include "luabind/State.h"

namespace orv {

void RegisterFrameworkClasses(luabind::State& lua) {
    lua.Class<Base>("Base").Inherits<engine::Component>();
    lua.Class<Manager>("Manager").Inherits<Base>();
    lua.Class<View>("View").Inherits<Base>();
    lua.Class<LuaBehaviour>("LuaBehaviour").Inherits<View>();

    lua.Class<Facade>("Facade")
        /// @lua Facade.GetManager(name) -> Manager|nil -- nil for managers never made
        .Static("GetManager", [](std::string name) { return Facade::Instance().GetManager(name); })
        /// @lua Facade.SendMessageCommand(name) -- runs the command registered for the notification
        .Static("SendMessageCommand", [](std::string name) { Facade::Instance().SendMessageCommand(name); });

    lua.Class<NotiConst>("NotiConst")
        /// @lua NotiConst.START_UP, DISPATCH_MESSAGE, UPDATE_MESSAGE, UPDATE_EXTRACT, UPDATE_DOWNLOAD, UPDATE_PROGRESS
        .Constant("START_UP", std::string(NotiConst::START_UP))
        .Constant("DISPATCH_MESSAGE", std::string(NotiConst::DISPATCH_MESSAGE))
        .Constant("UPDATE_MESSAGE", std::string(NotiConst::UPDATE_MESSAGE))
        .Constant("UPDATE_EXTRACT", std::string(NotiConst::UPDATE_EXTRACT))
        .Constant("UPDATE_DOWNLOAD", std::string(NotiConst::UPDATE_DOWNLOAD))
        .Constant("UPDATE_PROGRESS", std::string(NotiConst::UPDATE_PROGRESS));

    lua.Class<ObjectPoolManager>("ObjectPoolManager")
        .Inherits<Manager>()
        /// @lua ObjectPoolManager:CreatePool(poolName, maxSize) -- new objects are empty ones named poolName
        .Method("CreatePool", [](ObjectPoolManager& m, std::string name, int max) { m.CreatePool(name, max); })
        /// @lua ObjectPoolManager:Get(poolName) -> GameObject|nil
        .Method("Get", &ObjectPoolManager::Get)
        /// @lua ObjectPoolManager:Release(poolName, gameObject) -> boolean
        .Method("Release", &ObjectPoolManager::Release);

    lua.Class<TimerManager>("TimerManager")
        .Inherits<Manager>()
        /// @lua TimerManager:AddTimerEvent(interval, repeat, fn) -> id -- repeat <= 0: for ever
        .Method("AddTimerEvent", [](TimerManager& m, double interval, int repeat, luabind::LuaFunction fn) {
            return static_cast<double>(m.AddTimerEvent(interval, repeat, [fn] { fn.Call(); }));
        })
        /// @lua TimerManager:RemoveTimerEvent(id); TimerManager:StopTimer(); TimerManager:ResumeTimer()
        .Method("RemoveTimerEvent", [](TimerManager& m, double id) { m.RemoveTimerEvent(static_cast<std::uint64_t>(id)); })
        .Method("StopTimer", &TimerManager::StopTimer)
        .Method("ResumeTimer", &TimerManager::ResumeTimer);

    lua.Class<ThreadManager>("ThreadManager")
        .Inherits<Manager>()
        /// @lua ThreadManager:Pending() -> number -- background work not yet completed
        .Method("Pending", [](const ThreadManager& m) { return static_cast<double>(m.Pending()); });

    namespace types = engine::luatypes;
    types::Add<Base>("Base");
    types::Add<Manager>("Manager");
    types::Add<View>("View");
    types::Add<LuaBehaviour>("LuaBehaviour");
    types::Add<ObjectPoolManager>("ObjectPoolManager");
    types::Add<TimerManager>("TimerManager");
    types::Add<ThreadManager>("ThreadManager");
}

}  // namespace orv
