// What native code needs of the script host, without seeing Lua: calls of
// Lua functions by dotted global name, function handles, loading script
// files. The script host registered as "LuaManager" implements it; tests may
// put a double in its place.
//
// Errors raised in Lua come back as exceptions derived from std::exception
// (message and Lua traceback in what()), after the host restored its stack.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
class Object;
}

namespace orv {

// One argument or result: nothing, boolean, number, text (also a byte
// buffer: Lua strings hold any bytes), or an engine object. Results that are
// other Lua values (tables, functions) read as nothing.
using ScriptValue = std::variant<std::monostate, bool, double, std::string, engine::Object*>;
using ScriptValues = std::vector<ScriptValue>;

// A handle to a Lua function that keeps it alive until released. Copies share
// the function. A handle from a closed Lua state refuses to call (throws).
class ScriptFunction {
public:
    struct Impl {
        virtual ~Impl() = default;
        virtual ScriptValues Call(const ScriptValues& args, bool wantResults) = 0;
        // False once the Lua state the function came from was closed.
        virtual bool StateOpen() const = 0;
    };

    ScriptFunction() = default;
    explicit ScriptFunction(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

    bool Empty() const { return impl_ == nullptr; }
    explicit operator bool() const { return !Empty(); }
    bool StateOpen() const { return impl_ && impl_->StateOpen(); }
    // Calling an empty handle does nothing.
    void Call(const ScriptValues& args = {}) const {
        if (impl_) impl_->Call(args, false);
    }
    ScriptValues CallResults(const ScriptValues& args = {}) const {
        return impl_ ? impl_->Call(args, true) : ScriptValues{};
    }
    void Release() { impl_.reset(); }

private:
    std::shared_ptr<Impl> impl_;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Closes any earlier Lua state and makes a fresh one, ready to run the
    // game's scripts.
    virtual void InitStart() = 0;
    virtual bool IsOpen() const = 0;
    // Runs a script file by name ("Logic/Game" or "Logic/Game.lua").
    virtual void DoFile(const std::string& name) = 0;
    // Calls the function a dotted name ("Game.Update") stands for. A missing
    // function does nothing: false, or no results.
    virtual bool CallFunction(std::string_view name) = 0;
    virtual ScriptValues CallFunction(std::string_view name, const ScriptValues& args) = 0;
    // A handle to the named function; empty when there is none.
    virtual ScriptFunction GetFunction(std::string_view name) = 0;
    // A full garbage collection of the Lua state.
    virtual void LuaGC() = 0;
    // Removes the looper and releases the Lua state; handles stop working.
    virtual void Close() = 0;
};

}  // namespace orv
