// The host framework's facade: one per process, made on first use. It owns
// the registry of named managers (components on the scene object
// "GameManager", kept across scene loads) and the notification commands.
//
// Managers of layers above the framework are made through factories that
// those layers install (SetManagerFactory); the start-up command asks for
// them by name. A name already registered keeps its manager.
//
// Main thread only. Reset() gives tests a clean facade.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "framework/Base.h"
#include "framework/Notification.h"

namespace engine {
class GameObject;
}

namespace orv {

class Facade {
public:
    static Facade& Instance();
    // Forgets every command, manager and factory (test fixtures).
    static void Reset();

    using CommandFactory = std::function<std::unique_ptr<ICommand>()>;
    void RegisterCommand(const std::string& name, CommandFactory factory);
    void RemoveCommand(const std::string& name);
    bool HasCommand(const std::string& name) const;
    // Runs the command registered for name (if any) with the body.
    void SendMessageCommand(const std::string& name, std::any body = {});

    // Sends "StartUp": registers the managers of the running game.
    void StartUp();

    // The object "GameManager" that holds the managers (made when missing).
    engine::GameObject* HostObject();

    using ManagerFactory = std::function<Manager*(engine::GameObject& host)>;
    void SetManagerFactory(const std::string& name, ManagerFactory factory);
    bool HasManagerFactory(const std::string& name) const;

    // Registers manager under name unless the name is taken; returns the
    // manager registered under name afterwards.
    Manager* AddManager(const std::string& name, Manager* manager);
    // Makes the manager with its factory unless the name is registered;
    // null (and an error line) without a factory.
    Manager* AddManager(const std::string& name);
    template <class T>
    T* AddManager(const std::string& name);

    // The manager registered under name, or null (unknown name, or its
    // component is gone). A manager being destroyed at the end of this frame
    // is still found, so managers can shut each other down in OnDestroy.
    Manager* GetManager(const std::string& name) const;
    template <class T>
    T* GetManager(const std::string& name) const {
        return dynamic_cast<T*>(GetManager(name));
    }
    void RemoveManager(const std::string& name);
    std::size_t ManagerCount() const;

private:
    Facade();
    std::map<std::string, CommandFactory> commands_;
    std::map<std::string, engine::Ref<Manager>> managers_;
    std::map<std::string, ManagerFactory> factories_;
    engine::Ref<engine::GameObject> host_;
};

}  // namespace orv

#include "engine/GameObject.h"

template <class T>
T* orv::Facade::AddManager(const std::string& name) {
    if (Manager* existing = GetManager(name)) return dynamic_cast<T*>(existing);
    return dynamic_cast<T*>(AddManager(name, HostObject()->AddComponent<T>()));
}
