/*
 * Brings up a Lua state with its native modules, script searcher and log functions, then runs
 * chunks and reads or writes globals through it. The constructor fills the shared core first,
 * since the installers and the log closures work from it. Methods that use the Lua stack from
 * native code get the state through CheckOpen, which throws after Close, and note the stack height
 * so they can cut back to it. Code that Lua calls turns C++ exceptions into Lua errors or swallows
 * them.
 */
#include "luabind/State.h"

#include <spdlog/spdlog.h>

#include "luabind/Core.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
}

namespace luabind {

namespace detail {
void InstallSharedMetamethods(lua_State* L, Core& core);
}

namespace {

// Runs the opener in protected mode with the module name as its argument, as require does, and
// files the result in package.loaded, where a later require finds it without searching.
void OpenModule(lua_State* L, const char* name, lua_CFunction open) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        // Copied before the pop, because Lua may free the string once it is off the stack.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 3);
        throw Error(std::string("cannot open Lua module ") + name + ": " + message);
    }
    // An opener that returns nothing leaves nil here. True is stored instead, since a nil entry
    // would make the module look unloaded.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
    }
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

// The `require` searcher for Lua files: goes through the script loader.
int SearchScriptImpl(lua_State* L, const ScriptLoader& loader) noexcept {
    // Returns 1 with a chunk or a not-found text on the stack, or -1 with an error message on top.
    // lua_error is left to the caller, so the strings and the script buffer here are destroyed
    // before it jumps.
    try {
        std::size_t n = 0;
        const char* name = lua_tolstring(L, 1, &n);
        if (!name) throw Error("module name must be a string");
        const std::string file = ScriptLoader::ModuleFileName(std::string_view(name, n));
        auto script = loader.TryRead(file, ScriptLoader::Origin::Script);
        if (!script) {
            // Not an error: require collects such texts from its searchers and goes on to the next
            // one.
            lua_pushfstring(L, "\n\tno script '%s' in the search path", file.c_str());
            return 1;
        }
        // A script that exists but does not compile ends the search with the compiler's message.
        if (luaL_loadbuffer(L, script->bytes.data(), script->bytes.size(), script->chunkName.c_str()) != 0) return -1;
        return 1;
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        return -1;
    }
}

int SearchScript(lua_State* L) {
    auto* loader = static_cast<const ScriptLoader*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int results = SearchScriptImpl(L, *loader);
    if (results >= 0) return results;
    return lua_error(L);
}

void InstallSearcher(lua_State* L, const ScriptLoader& loader) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Ours goes right after package.preload, before the standard searchers.
    const int n = static_cast<int>(lua_objlen(L, -1));
    // Moves from the end so that no entry is overwritten before it was copied: with four loaders,
    // 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    // The closure holds a bare pointer, so the loader must stay at this address while scripts can
    // still call require.
    lua_pushlightuserdata(L, const_cast<ScriptLoader*>(&loader));
    lua_pushcclosure(L, SearchScript, 1);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

/// @lua IsNull(obj) -> boolean
/// True for nil and for objects whose native side was destroyed.
int IsNull(lua_State* L) {
    // Other values, such as numbers, strings and plain tables, fall through every test and count
    // as not null.
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        if (detail::Box* box = detail::ToBox(L, 1))
            null = !box->Alive();
        else if (lua_type(L, 1) == LUA_TLIGHTUSERDATA)
            null = lua_touserdata(L, 1) == nullptr;
    }
    lua_pushboolean(L, null);
    return 1;
}

// Hands one log line to the native handler; nothing escapes into Lua.
void Emit(detail::Core& core, LogLevel level, std::string_view text) noexcept {
    try {
        if (core.log)
            core.log(static_cast<int>(level), text);
    } catch (...) {
    }
}

/// @lua luabind.Log(message)
/// @lua luabind.LogWarning(message)
/// @lua luabind.LogError(message)
/// Writes a line to the native log at that level (values go through tostring).
template <LogLevel level>
int LogLine(lua_State* L) {
    auto* core = static_cast<detail::Core*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    std::size_t n = 0;
    // The global tostring is looked up on each call, so a script's replacement takes effect. A
    // result that is neither string nor number gives a null pointer here and is logged as nil.
    const char* text = lua_tolstring(L, -1, &n);
    Emit(*core, level, text ? std::string_view(text, n) : std::string_view("nil"));
    return 0;
}

void InstallRuntimeTable(lua_State* L, detail::Core& core) {
    lua_newtable(L);
    lua_pushcfunction(L, IsNull);
    lua_setfield(L, -2, "IsNull");
    // Each logger is a separate closure over the same core; its level is fixed by the template
    // argument.
    lua_pushlightuserdata(L, &core);
    lua_pushcclosure(L, LogLine<LogLevel::Info>, 1);
    lua_setfield(L, -2, "Log");
    lua_pushlightuserdata(L, &core);
    lua_pushcclosure(L, LogLine<LogLevel::Warning>, 1);
    lua_setfield(L, -2, "LogWarning");
    lua_pushlightuserdata(L, &core);
    lua_pushcclosure(L, LogLine<LogLevel::Error>, 1);
    lua_setfield(L, -2, "LogError");
    lua_setglobal(L, "luabind");
    lua_pushcfunction(L, IsNull);
    lua_setglobal(L, "IsNull");
}

void DefaultLog(int level, std::string_view text) {
    switch (static_cast<LogLevel>(level)) {
    // The text goes in as an argument, not as the format, so braces in a script's message print
    // unchanged.
    case LogLevel::Info: spdlog::info("{}", text); break;
    case LogLevel::Warning: spdlog::warn("{}", text); break;
    case LogLevel::Error: spdlog::error("{}", text); break;
    }
}

}  // namespace

State::State() : core_(std::make_shared<detail::Core>()) {
    L_ = luaL_newstate();
    if (!L_) throw Error("cannot create a Lua state");
    core_->L = L_;
    core_->self = core_;
    core_->log = DefaultLog;
    try {
        // Must come first: the steps below use package.loaded and package.loaders, which this call
        // creates.
        luaL_openlibs(L_);  // base, package, table, io, os, string, math, debug, bit, jit, ffi
        detail::InstallCore(L_, core_.get());
        detail::InstallSharedMetamethods(L_, *core_);
        OpenModule(L_, "cjson", luaopen_cjson);
        OpenModule(L_, "cjson.safe", luaopen_cjson_safe);
        OpenModule(L_, "lpeg", luaopen_lpeg);
        OpenModule(L_, "socket.core", luaopen_socket_core);
        InstallSearcher(L_, loader_);
        InstallRuntimeTable(L_, *core_);
        lua_settop(L_, 0);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the state is
        // closed here.
        Close();
        throw;
    }
}

State::~State() { Close(); }

void State::Close() {
    if (!L_) return;
    // Handles released while the state closes (callbacks held by objects
    // that Lua frees) must see it as closed already.
    core_->L = nullptr;
    // The member is cleared before lua_close, so a finalizer that reaches this object finds it
    // closed, and a second Close returns at once.
    lua_State* L = L_;
    L_ = nullptr;
    lua_close(L);
    started_ = false;
}

void State::ThrowClosed() { throw StateClosedError("Lua state is closed"); }

// Only records the opener in package.preload; it runs at the first require of that name.
void State::AddModule(const std::string& name, lua_CFunction open) {
    lua_State* L = CheckOpen();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 2);
}

void State::Start() {
    DoFile(kStartupScript);
    // Stays false when the script throws.
    started_ = true;
}

std::vector<Value> State::DoFile(const std::string& name) {
    lua_State* L = CheckOpen();
    // Read before the stack is touched, so a loader exception leaves nothing to clean up.
    auto script = loader_.Read(name, ScriptLoader::Origin::Native);
    const int base = lua_gettop(L);
    detail::PushTraceback(L);
    if (luaL_loadbuffer(L, script.bytes.data(), script.bytes.size(), script.chunkName.c_str()) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_settop(L, base);
        // The traceback is empty because no code of the chunk has run yet.
        throw LuaError(std::move(message), "");
    }
    // The handler sits at base + 1 and the chunk at base + 2. The results take the chunk's place:
    // with base 0, three results lie at 2 to 4.
    detail::ProtectedCall(L, 0, LUA_MULTRET, base + 1);
    auto results = detail::CollectResults(L, base + 2);
    lua_settop(L, base);
    return results;
}

std::vector<Value> State::DoString(std::string_view code, const std::string& chunkName) {
    lua_State* L = CheckOpen();
    const int base = lua_gettop(L);
    detail::PushTraceback(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_settop(L, base);
        throw LuaError(std::move(message), "");
    }
    detail::ProtectedCall(L, 0, LUA_MULTRET, base + 1);
    auto results = detail::CollectResults(L, base + 2);
    lua_settop(L, base);
    return results;
}

Value State::Require(const std::string& module) {
    lua_State* L = CheckOpen();
    const int base = lua_gettop(L);
    detail::PushTraceback(L);
    lua_getglobal(L, "require");
    lua_pushlstring(L, module.data(), module.size());
    detail::ProtectedCall(L, 1, 1, base + 1);
    Value result = Stack<Value>::Get(L, -1);
    lua_settop(L, base);
    return result;
}

std::vector<Value> State::CallList(std::string_view name, const std::vector<Value>& args) {
    LuaFunction fn = GetFunction(name);
    // A name without a function gives the same empty list as a function that returns nothing.
    if (fn.Empty()) return {};
    return fn.CallList(args);
}

LuaFunction State::GetFunction(std::string_view name) {
    lua_State* L = CheckOpen();
    const int base = lua_gettop(L);
    LuaFunction fn;
    // The handle takes its reference before the stack is cut back.
    if (detail::ResolveName(L, *core_, name)) fn = LuaFunction(L, -1);
    lua_settop(L, base);
    return fn;
}

Value State::GetGlobal(const std::string& path) {
    lua_State* L = CheckOpen();
    const int base = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    // Walks one path part per turn. "Config.Speed" has its dot at 6, so the first turn reads
    // "Config" and the second starts at 7 and reads "Speed". Raw reads ignore __index metamethods.
    while (true) {
        std::size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!lua_istable(L, -1)) {
            lua_settop(L, base);
            return {};
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        // Dropping the parent keeps a single value above base, however long the path is.
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    Value value = Stack<Value>::Get(L, -1);
    lua_settop(L, base);
    return value;
}

// Consumes the value on top of the stack, whether it succeeds or throws. The path splits at its
// last dot: "Config.Speed" stores key "Speed" in table "Config".
void State::SetGlobalFromTop(const std::string& path) {
    lua_State* L = L_;
    const std::size_t dot = path.rfind('.');
    try {
        if (dot == std::string::npos)
            lua_pushvalue(L, LUA_GLOBALSINDEX);
        else
            detail::PushPathTable(L, path.substr(0, dot));
    } catch (...) {
        lua_pop(L, 1);
        throw;
    }
    const std::string key = dot == std::string::npos ? path : path.substr(dot + 1);
    lua_pushlstring(L, key.data(), key.size());
    // The value lies below the table and the key, hence -3. The copy is used up by the rawset,
    // leaving the table and the original to pop.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void State::SetLogHandler(std::function<void(LogLevel, std::string_view)> handler) {
    // An empty handler brings back the default one, so the core keeps something to call.
    if (!handler) {
        core_->log = DefaultLog;
        return;
    }
    core_->log = [handler = std::move(handler)](int level, std::string_view text) {
        handler(static_cast<LogLevel>(level), text);
    };
}

void State::FullGC() { lua_gc(CheckOpen(), LUA_GCCOLLECT, 0); }

std::size_t State::MemoryUsed() const {
    lua_State* L = CheckOpen();
    // Lua reports whole kilobytes and the remaining bytes separately: 300 and 512 make 307712.
    return static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<std::size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
}

}  // namespace luabind
