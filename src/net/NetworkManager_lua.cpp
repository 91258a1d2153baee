// The network manager for the scripts, under the name "NetworkManager".
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "net/NetworkManagerComponent.h"
#include "net/Protocal.h"

namespace orv {

void RegisterNetClasses(luabind::State& lua) {
    using M = NetworkManagerComponent;
    lua.Class<M>("NetworkManager")
        .Inherits<Manager>()
        /// @lua NetworkManager:Connect(address, port) -- event 101 once connected
        .Method("Connect", [](M& m, std::string address, int port) { m.Connect(address, port); })
        /// @lua NetworkManager:Send(bytes) -- framed and masked; logs an error when not connected
        .Method("Send", [](M& m, const std::string& bytes) { m.Send(bytes); })
        /// @lua NetworkManager:Disconnect() -- closes the socket; raises no event
        .Method("Disconnect", &M::Disconnect)
        /// @lua NetworkManager.ipAddress -- text: this device's first IPv4 address, "0.0.0.0" if none
        .StaticReadOnly("ipAddress", [] { return M::ipAddress(); })
        /// @lua NetworkManager.AddEvent(code, bytes) -- queues an event for Network.OnSocket
        .Static("AddEvent", [](int code, const std::string& bytes) {
            M::AddEvent(code, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        });
    engine::luatypes::Add<M>("NetworkManager");
    lua.Class<Protocal>("Protocal")
        /// @lua Protocal.Connect, Exception, Disconnect, Message, Internet -- socket event codes 101..105
        .Constant("Connect", static_cast<int>(Protocal::Connect))
        .Constant("Exception", static_cast<int>(Protocal::Exception))
        .Constant("Disconnect", static_cast<int>(Protocal::Disconnect))
        .Constant("Message", static_cast<int>(Protocal::Message))
        .Constant("Internet", static_cast<int>(Protocal::Internet));
}

}  // namespace orv
