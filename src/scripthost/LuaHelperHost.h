// The native side's way into the script host without Lua headers: calls of
// Lua functions by dotted name and a full Lua garbage collection. The script
// host registers one link while it runs ("LuaManager"); with none registered,
// calls by name do nothing. A link for a bare luabind::State is made by
// MakeStateHostLink (LuaHelperHost_lua.cpp) until the framework's registry
// hands out its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv {

// One argument of a call by name.
using ScriptArg = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

class ScriptHostLink {
public:
    virtual ~ScriptHostLink() = default;
    // Calls the function the dotted name stands for; false when there is none.
    // Errors raised in Lua come back as exceptions.
    virtual bool CallByName(std::string_view name, const std::vector<ScriptArg>& args) = 0;
    virtual void FullGC() = 0;

    // The registered link, or null. Registering replaces the previous one;
    // Unregister(link) only clears it when it is still the registered one.
    static ScriptHostLink* Registered();
    static void Register(ScriptHostLink* link);
    static void Unregister(ScriptHostLink* link);
};

}  // namespace orv
