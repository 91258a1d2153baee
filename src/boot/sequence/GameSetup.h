// Installs what the running game registers with the host framework: the
// factories of the managers the start-up command makes ("LuaManager",
// "NetworkManager", "GameManager"; "ObjectPoolManager" is the framework's
// own) and the Lua bindings every fresh script state gets. Idempotent.
#pragma once

namespace orv {

void InstallGameManagers();

}  // namespace orv
