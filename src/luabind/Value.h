// Native views of Lua values: LuaRef keeps any Lua value alive in its state,
// LuaFunction is a handle to a Lua function, and Value is one loosely typed
// argument or result of a call.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <lua.hpp>

namespace luabind {

namespace detail {
struct Core;
}

class Value;

// Keeps one Lua value alive until released. Copies share the reference.
// Two refs to the same Lua table, function or userdata compare equal (the
// state hands out one reference per value), so refs serve duplicate checks.
// After the state closes a ref is inert: Push throws StateClosedError.
class LuaRef {
public:
    LuaRef() noexcept = default;
    // Keeps the value at `index` of L's stack; nil gives an empty ref.
    LuaRef(lua_State* L, int index);
    LuaRef(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(const LuaRef& other);
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    bool Empty() const noexcept { return id_ == LUA_NOREF; }
    explicit operator bool() const noexcept { return !Empty(); }
    // Drops the reference; the ref is empty afterwards.
    void Release() noexcept;
    // False once the state the value came from was closed.
    bool StateOpen() const noexcept;
    // The main Lua state, or null when empty or closed.
    lua_State* state() const noexcept;
    // LUA_TNIL for an empty ref.
    int Type() const;
    // Pushes the value (nil when empty) on L, a thread of the same state.
    void Push(lua_State* L) const;

    friend bool operator==(const LuaRef& a, const LuaRef& b) noexcept {
        return a.core_ == b.core_ && a.id_ == b.id_;
    }
    std::size_t Hash() const noexcept { return std::hash<const void*>{}(core_.get()) ^ static_cast<std::size_t>(id_); }

protected:
    lua_State* CheckOpen() const;  // main state or StateClosedError

    std::shared_ptr<detail::Core> core_;
    int id_ = LUA_NOREF;
};

// A handle to a Lua function that a script handed over.
class LuaFunction : public LuaRef {
public:
    LuaFunction() noexcept = default;
    // Throws luabind::Error when the ref holds something else than a function.
    explicit LuaFunction(LuaRef ref);
    LuaFunction(lua_State* L, int index) : LuaFunction(LuaRef(L, index)) {}

    // Calls with the arguments pushed in order; results are dropped. An error
    // in Lua throws LuaError (message + traceback) with the stack restored.
    template <class... A>
    void Call(A&&... args) const;
    // Calls and returns every result in order.
    template <class... A>
    std::vector<Value> CallResults(A&&... args) const;
    // Calls and converts the first result (nil when there is none) to R.
    template <class R, class... A>
    R Invoke(A&&... args) const;
    // Calls with a list of loosely typed arguments; returns every result.
    std::vector<Value> CallList(const std::vector<Value>& args) const;
};

// One argument or result: nil, boolean, number, text (a Lua string, so also a
// byte buffer), or any other Lua value (table, function, object) as a ref.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, double, std::string, LuaRef>;

    Value() = default;
    Value(bool b) : data_(b) {}
    template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    Value(N n) : data_(static_cast<double>(n)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(LuaRef r) : data_(r.Empty() ? Storage() : Storage(std::move(r))) {}

    bool IsNil() const { return data_.index() == 0; }
    bool IsBool() const { return data_.index() == 1; }
    bool IsNumber() const { return data_.index() == 2; }
    bool IsString() const { return data_.index() == 3; }
    bool IsRef() const { return data_.index() == 4; }

    // Lua truth: everything but nil and false.
    bool Truthy() const { return !IsNil() && !(IsBool() && !std::get<bool>(data_)); }
    bool AsBool() const { return std::get<bool>(data_); }
    double AsNumber() const { return std::get<double>(data_); }
    const std::string& AsString() const { return std::get<std::string>(data_); }
    const LuaRef& AsRef() const { return std::get<LuaRef>(data_); }
    // The value converted as a bound function would receive it (objects,
    // tables as containers...); throws luabind::Error when it does not fit.
    template <class T>
    T As() const;

    const Storage& data() const { return data_; }
    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    Storage data_;
};

}  // namespace luabind

template <>
struct std::hash<luabind::LuaRef> {
    std::size_t operator()(const luabind::LuaRef& r) const noexcept { return r.Hash(); }
};
template <>
struct std::hash<luabind::LuaFunction> {
    std::size_t operator()(const luabind::LuaFunction& r) const noexcept { return r.Hash(); }
};
