/*
 * Wires up the facade at start-up. DISPATCH_MESSAGE gets a factory rather than a command instance,
 * and only the object pool manager is added with an explicit type, the others by name alone.
 */
#include "framework/StartUpCommand.h"

#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/ObjectPoolManager.h"

namespace orv {

void StartUpCommand::Execute(const Notification&) {
    Facade& facade = Facade::Instance();
    facade.RegisterCommand(NotiConst::DISPATCH_MESSAGE, [] { return std::make_unique<SocketCommand>(); });
    facade.AddManager(ManagerName::Lua);
    facade.AddManager(ManagerName::Network);
    facade.AddManager<ObjectPoolManager>(ManagerName::ObjectPool);
    facade.AddManager(ManagerName::Game);
}

void SocketCommand::Execute(const Notification&) {}

}  // namespace orv
