#include "net/NetworkManagerComponent.h"

#include <stdexcept>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"

namespace orv {

namespace {
// The socket limits from the engine's settings ("network.sendQueueLimitBytes",
// "network.sendStallSeconds"); missing or out-of-range values keep the defaults.
SocketSettings SocketSettingsFromEngine() {
    SocketSettings out;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return out;
    const engine::Settings& s = e->settings();
    if (s.Has("network.sendQueueLimitBytes")) {
        const std::int64_t bytes = s.GetInt("network.sendQueueLimitBytes", -1);
        if (bytes >= 0) out.maxQueuedSendBytes = static_cast<std::size_t>(bytes);
    }
    if (s.Has("network.sendStallSeconds")) {
        const double seconds = s.GetDouble("network.sendStallSeconds", -1);
        if (seconds >= 0 && seconds <= 86400) out.sendStallTimeoutMs = static_cast<int>(seconds * 1000);
    }
    return out;
}

ScriptHost* Host() {
    auto* host = Facade::Instance().GetManager<ScriptHost>(ManagerName::Lua);
    return host && host->IsOpen() ? host : nullptr;
}
}  // namespace

// The core keeps the handler it fetched for good; the handler keeps the
// script function here, so that a fresh Lua state (after a restart) gets a
// fresh handle instead of calling into the closed one.
struct NetworkManagerComponent::OnSocketSlot {
    ScriptFunction function;

    bool Fetch() {
        if (function.StateOpen()) return true;
        function.Release();
        if (ScriptHost* host = Host()) function = host->GetFunction("Network.OnSocket");
        return !function.Empty();
    }
};

NetworkManagerComponent::NetworkManagerComponent() : onSocket_(std::make_shared<OnSocketSlot>()) {
    NetworkManager::ScriptSeams seams;
    seams.callStart = [] {
        if (ScriptHost* host = Host()) host->CallFunction("Network.Start");
    };
    seams.callUnload = [] {
        if (ScriptHost* host = Host()) host->CallFunction("Network.Unload");
    };
    seams.fetchOnSocket = [slot = onSocket_]() -> NetworkManager::OnSocketHandler {
        if (!slot->Fetch()) return {};
        return [slot](int code, const std::vector<std::uint8_t>& data) {
            if (!slot->Fetch()) throw std::runtime_error("Network.OnSocket is not defined");
            slot->function.Call({static_cast<double>(code), std::string(data.begin(), data.end())});
        };
    };
    auto reachable = [] {
        engine::Engine* e = engine::Engine::Current();
        return !e || e->application().reachability() != engine::Reachability::Offline;
    };
    core_ = std::make_unique<NetworkManager>(std::move(seams), reachable, SocketSettingsFromEngine());
}

NetworkManagerComponent::~NetworkManagerComponent() = default;

void NetworkManagerComponent::StartNetwork() {
    onSocket_->function.Release();
    core_->Start();
}

void NetworkManagerComponent::Unload() { core_->Unload(); }

void NetworkManagerComponent::Update() { core_->Update(); }

}  // namespace orv
