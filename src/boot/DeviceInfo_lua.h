// DeviceInfo for Lua and its wiring to the engine's device figures.
#pragma once

namespace engine {
class SystemInfo;
}
namespace luabind {
class State;
}

namespace orv {

struct DeviceFigures;
DeviceFigures FiguresFrom(const engine::SystemInfo& systemInfo);
// Figures from the current engine's SystemInfo, score line to its debug log.
void ConnectDeviceInfoToEngine();
// Connects to the engine, then registers DeviceInfo and DeviceInfo.Level.
void RegisterDeviceInfo(luabind::State& lua);

}  // namespace orv
