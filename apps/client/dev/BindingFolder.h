// What a plain script folder may leave out, supplied by the client for a
// development run: the binding's start-up script (built into the client)
// and an empty network side, so a folder with only Logic/Game.lua boots.
// They are written to a folder of their own, searched after the script
// folder, so a script folder's own copies win.
#pragma once

#include <string>

namespace dev {

// The binding's start-up script as the client was built with it.
const char* BindingStartupScript();

// Writes "<parent>/dev-binding" (luabind/startup.lua, Logic/Network.lua)
// and returns its full path; throws std::runtime_error when it cannot.
std::string WriteBindingFolder(const std::string& parent);

}  // namespace dev
