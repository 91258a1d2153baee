// Base of the framework's components: managers and views. Gives quick access
// to the facade's managers by name.
#pragma once

#include <string>

#include "engine/Component.h"

namespace orv {

class Facade;
class Manager;
class ScriptHost;

class Base : public engine::Component {
public:
    Facade& facade() const;
    // The manager registered under name, or null.
    Manager* GetManager(const std::string& name) const;
    // The script host registered as "LuaManager", or null.
    ScriptHost* LuaManager() const;
};

// A framework manager: a component on the object "GameManager" registered
// under its name in the facade.
class Manager : public Base {
public:
    // Releases what the manager holds when the game shuts down (the network
    // manager calls Network.Unload and closes its socket). Default: nothing.
    virtual void Unload() {}
};

// A view: a component that may receive the facade's notifications.
class View : public Base {
public:
    virtual void OnMessage(const struct Notification& /*notification*/) {}
};

}  // namespace orv
