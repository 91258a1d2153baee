// The framework manager registered as "NetworkManager": a component on the
// object "GameManager" around the native core (NetworkManager), wired to the
// script host registered as "LuaManager". Its start calls Network.Start, its
// per-frame step hands socket events to "Network.OnSocket", its unload calls
// Network.Unload and closes the socket. Scripts reach it as NetworkManager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Base.h"
#include "framework/ScriptHost.h"
#include "net/NetworkManager.h"

namespace orv {

class NetworkManagerComponent : public Manager {
public:
    NetworkManagerComponent();
    ~NetworkManagerComponent() override;

    // Network.Start; the "Network.OnSocket" handle is fetched anew afterwards
    // (a restart brings a fresh Lua state).
    void StartNetwork();
    void Unload() override;

    void Connect(const std::string& address, int port) { core_->Connect(address, port); }
    void Send(const std::string& buffer) { core_->Send(buffer); }
    void Disconnect() { core_->Disconnect(); }
    static std::string ipAddress() { return NetworkManager::ipAddress(); }
    static void AddEvent(int code, std::vector<std::uint8_t> data = {}) { NetworkManager::AddEvent(code, std::move(data)); }

    NetworkManager& core() { return *core_; }

protected:
    void Update() override;

private:
    struct OnSocketSlot;
    std::shared_ptr<OnSocketSlot> onSocket_;
    std::unique_ptr<NetworkManager> core_;
};

}  // namespace orv
