/*
 * Keeps a registry of named managers and a map from notification names to command factories. The
 * constructor binds START_UP to StartUpCommand, so a facade made after Reset can start again.
 * Managers are held as references that read as null once the component is gone, and such a name
 * counts as free.
 */
#include "framework/Facade.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "framework/NotiConst.h"
#include "framework/StartUpCommand.h"

namespace orv {

namespace {
std::unique_ptr<Facade>& Slot() {
    static std::unique_ptr<Facade> facade;
    return facade;
}
}  // namespace

Facade& Facade::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new Facade());
    return *slot;
}

void Facade::Reset() { Slot().reset(); }

Facade::Facade() {
    RegisterCommand(NotiConst::START_UP, [] { return std::make_unique<StartUpCommand>(); });
}

void Facade::RegisterCommand(const std::string& name, CommandFactory factory) { commands_[name] = std::move(factory); }

void Facade::RemoveCommand(const std::string& name) { commands_.erase(name); }

bool Facade::HasCommand(const std::string& name) const { return commands_.count(name) != 0; }

void Facade::SendMessageCommand(const std::string& name, std::any body) {
    auto it = commands_.find(name);
    if (it == commands_.end()) return;
    // Each message gets a new command object, and the iterator is not used after this, so Execute
    // may change the command map.
    std::unique_ptr<ICommand> command = it->second();
    command->Execute(Notification{name, std::move(body), {}});
}

void Facade::StartUp() { SendMessageCommand(NotiConst::START_UP); }

engine::GameObject* Facade::HostObject() {
    // A host that is being destroyed is passed over, since managers added to it would go with it.
    if (engine::GameObject* host = host_.Get(); host && !host->IsDestroying()) return host;
    engine::GameObject* host = engine::GameObject::Find(ManagerName::Game);
    if (!host) host = engine::GameObject::Create(ManagerName::Game);
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossSceneLoads(host);
    host_ = host;
    return host;
}

void Facade::SetManagerFactory(const std::string& name, ManagerFactory factory) {
    factories_[name] = std::move(factory);
}

bool Facade::HasManagerFactory(const std::string& name) const { return factories_.count(name) != 0; }

Manager* Facade::AddManager(const std::string& name, Manager* manager) {
    // A live entry wins and the manager passed in is left unregistered; an entry whose component
    // is gone is overwritten.
    if (Manager* existing = GetManager(name)) return existing;
    if (manager) managers_[name] = manager;
    return manager;
}

Manager* Facade::AddManager(const std::string& name) {
    // Checked before the factory runs, so a taken name does not put a second component on the
    // host.
    if (Manager* existing = GetManager(name)) return existing;
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        engine::Debug::LogError("No factory for the manager " + name);
        return nullptr;
    }
    return AddManager(name, it->second(*HostObject()));
}

Manager* Facade::GetManager(const std::string& name) const {
    auto it = managers_.find(name);
    if (it == managers_.end()) return nullptr;
    return it->second.Get();
}

void Facade::RemoveManager(const std::string& name) { managers_.erase(name); }

std::size_t Facade::ManagerCount() const {
    std::size_t count = 0;
    // Entries whose component is gone stay in the map, so the count can be below its size.
    for (const auto& [name, ref] : managers_)
        if (ref) ++count;
    return count;
}

}  // namespace orv
