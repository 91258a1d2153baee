// The commands the facade runs for "StartUp" and "DispatchMessage".
#pragma once

#include "framework/Notification.h"

namespace orv {

// Registers the socket command for "DispatchMessage", then the managers
// "LuaManager", "NetworkManager", "ObjectPoolManager" and "GameManager", in
// that order, on the object "GameManager". Names already registered keep
// their managers, so a second start-up makes nothing new.
class StartUpCommand : public ICommand {
public:
    void Execute(const Notification& notification) override;
};

// Registered for "DispatchMessage"; the game sends no such notification, so
// it only hands the body on to whoever listens (nobody, today).
class SocketCommand : public ICommand {
public:
    void Execute(const Notification& notification) override;
};

}  // namespace orv
