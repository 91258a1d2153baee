// A Lua state with the binding layer installed: standard libraries plus
// jit, ffi and bit; the C modules cjson, cjson.safe, lpeg and socket.core;
// the script loader (search path + read hook) behind `require`; the class
// registry; calls of Lua functions by dotted global name.
//
// Threading: a state and everything made from it belong to one thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "luabind/Class.h"
#include "luabind/Error.h"
#include "luabind/Function.h"
#include "luabind/ScriptLoader.h"
#include "luabind/StackGuard.h"
#include "luabind/Value.h"

namespace luabind {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class State {
public:
    // The Lua start-up script of the binding, run by Start().
    static constexpr const char* kStartupScript = "luabind/startup";

    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The main Lua state; null once closed.
    lua_State* L() const { return L_; }
    bool IsOpen() const { return L_ != nullptr; }
    // Closes the Lua state. Handles made from it refuse to call afterwards.
    void Close();

    // Script loading. Search paths must be full paths ("<p> is not a full
    // path" otherwise); the read hook sees each file's bytes.
    ScriptLoader& Loader() { return loader_; }
    void AddSearchPath(const std::string& folder) { loader_.AddSearchPath(folder); }
    void SetReadHook(ScriptLoader::ReadHook hook) { loader_.SetReadHook(std::move(hook)); }

    // Registers a C module that scripts load with require(name).
    void AddModule(const std::string& name, lua_CFunction open);

    // Runs the binding's start-up script (found through the search path).
    void Start();
    bool Started() const { return started_; }

    // Runs a script by name (see ScriptLoader); a full path given here is
    // used as is. Returns the chunk's results.
    std::vector<Value> DoFile(const std::string& name);
    // require(module) from native code; returns what the module returned.
    Value Require(const std::string& module);
    std::vector<Value> DoString(std::string_view code, const std::string& chunkName = "=(native)");

    // Calls the function a dotted global name ("Game.Update") stands for.
    // A name that resolves to no function does nothing and returns false;
    // an error in Lua throws LuaError with the stack restored.
    template <class... A>
    bool Call(std::string_view name, A&&... args);
    // The same, collecting every result (none when the function is missing).
    template <class... A>
    std::vector<Value> CallResults(std::string_view name, A&&... args);
    std::vector<Value> CallList(std::string_view name, const std::vector<Value>& args);
    // A handle to the named function, or an empty handle.
    LuaFunction GetFunction(std::string_view name);

    template <class T>
    ClassBuilder<T> Class(const std::string& name) {
        return ClassBuilder<T>(CheckOpen(), name);
    }
    template <class E>
    EnumBuilder<E> Enum(const std::string& name) {
        return EnumBuilder<E>(CheckOpen(), name);
    }

    // Globals by dotted path ("Config.Speed"); missing reads as nil.
    template <class T>
    void SetGlobal(const std::string& path, const T& value);
    Value GetGlobal(const std::string& path);

    // Receives the binding's log lines (Lua errors caught by the runtime...).
    void SetLogHandler(std::function<void(LogLevel, std::string_view)> handler);

    void FullGC();
    // Lua's memory in bytes.
    std::size_t MemoryUsed() const;

private:
    lua_State* CheckOpen() const {
        if (!L_) [[unlikely]] ThrowClosed();
        return L_;
    }
    [[noreturn]] static void ThrowClosed();
    void SetGlobalFromTop(const std::string& path);

    std::shared_ptr<detail::Core> core_;
    lua_State* L_ = nullptr;
    ScriptLoader loader_;
    bool started_ = false;
};

template <class... A>
bool State::Call(std::string_view name, A&&... args) {
    lua_State* L = CheckOpen();
    const int pushed = detail::PushHandlerAndResolve(L, *core_, name);
    if (pushed < 0) {
        lua_pop(L, -pushed);
        return false;
    }
    if constexpr (sizeof...(A) > 0) detail::PushArgs(L, lua_gettop(L) - pushed, std::forward<A>(args)...);
    detail::ProtectedCallResolved(L, sizeof...(A), 0, pushed);
    lua_pop(L, pushed - 1);  // the function's place is gone with the call
    return true;
}

template <class... A>
std::vector<Value> State::CallResults(std::string_view name, A&&... args) {
    lua_State* L = CheckOpen();
    const int pushed = detail::PushHandlerAndResolve(L, *core_, name);
    if (pushed < 0) {
        lua_pop(L, -pushed);
        return {};
    }
    const int function = lua_gettop(L);
    const int base = function - pushed;
    detail::PushArgs(L, base, std::forward<A>(args)...);
    detail::ProtectedCallResolved(L, sizeof...(A), LUA_MULTRET, pushed);
    auto results = detail::CollectResults(L, function);
    lua_settop(L, base);
    return results;
}

template <class T>
void State::SetGlobal(const std::string& path, const T& value) {
    lua_State* L = CheckOpen();
    Stack<std::remove_cvref_t<T>>::Push(L, value);
    SetGlobalFromTop(path);
}

}  // namespace luabind
