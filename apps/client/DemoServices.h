// The demo's account SDK and store: the desktop stand-ins, answering by a
// stand-in script (the built-in one unless a file is given), and the login
// scene's objects.
#pragma once

#include <string>

// False (with the reason on stderr) when the script file cannot be used.
bool InstallDemoServices(const std::string& scriptFile);
void CreateDemoLoginScene();
