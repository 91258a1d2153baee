// Internals shared by the binding's headers: the per-state core, the class
// records and the userdata box every bound object lives in. Not for callers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "luabind/StackSlot.h"

namespace luabind::detail {

struct Core;
struct ClassInfo;
struct Method;

// A small per-process number for every C++ type that crosses into Lua; it
// indexes the class table of each state.
int NextTypeIndex();
template <class T>
inline const int typeIndex = NextTypeIndex();

struct Parent {
    ClassInfo* base;
    void* (*cast)(void*);  // derived pointer -> base pointer
};

struct ClassInfo {
    std::string name;
    Core* core = nullptr;
    int typeIndex = -1;
    bool valueType = false;  // copied by value: no identity, no address cache
    std::vector<Parent> parents;
    // Set for classes whose objects native code may destroy: a token that
    // expires with the object. Inherited by subclasses registered later.
    std::function<std::weak_ptr<void>(void*)> track;
    bool (*equals)(const void*, const void*) = nullptr;
    std::string (*tostring)(const void*) = nullptr;
    // Registry references: instance metatable, member tables, class table.
    int metatable = LUA_NOREF;
    int members = LUA_NOREF;
    int getters = LUA_NOREF;
    int setters = LUA_NOREF;
    int classTable = LUA_NOREF;
    int staticGetters = LUA_NOREF;
    int staticSetters = LUA_NOREF;
    std::unordered_map<std::string, Method*> methods;  // by Lua-visible key
    Method* constructor = nullptr;
};

inline constexpr std::uint64_t kBoxMagic = 0x6c75616269786f62ull;

// The userdata payload of every bound object. `ptr` points at the object as
// `cls` (the most derived class it was pushed as). Inline objects are stored
// right after the box and destroyed by __gc.
struct Box {
    std::uint64_t magic = kBoxMagic;
    void* ptr = nullptr;
    const ClassInfo* cls = nullptr;
    bool tracked = false;
    int typeIndex = -1;  // cls->typeIndex, kept beside the pointer for the check of every method call
    std::weak_ptr<void> token;    // valid while the object lives (tracked)
    std::shared_ptr<void> owner;  // shared ownership held by Lua
    void (*destroyInline)(void*) = nullptr;

    bool Alive() const { return ptr != nullptr && !(tracked && token.expired()); }
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One per Lua state; handles share it so that they can tell a closed state.
struct Core {
    lua_State* L = nullptr;  // null once the state is closed
    std::weak_ptr<Core> self;  // handles take shared ownership from here
    std::vector<ClassInfo*> classes;  // by typeIndex
    std::unordered_map<std::type_index, ClassInfo*> byTypeInfo;  // for the dynamic type of polymorphic objects
    std::vector<std::unique_ptr<ClassInfo>> classStore;
    std::vector<std::unique_ptr<Method>> methodStore;
    std::unordered_map<int, int> refCounts;  // registry id -> handles holding it
    std::unordered_map<std::string, std::vector<int>, StringHash, std::equal_to<>> names;  // dotted name -> call cache slots
    std::string lastName;  // the most recent dotted name, checked before hashing
    const std::vector<int>* lastKeys = nullptr;
    std::function<void(int level, std::string_view)> log;

    int traceback = LUA_NOREF;     // error handler of protected calls
    int callCache = LUA_NOREF;     // the handler and the parts of dotted names (Calls.cpp)
    int callCacheSize = 0;
    int callHandler = LUA_NOREF;   // the handler of calls by name, the name parts as its upvalues
    int handlerParts = 0;          // ... how many it holds
    int objectCache = LUA_NOREF;   // address -> userdata, weak values
    int refIds = LUA_NOREF;        // value -> registry id of its handle
    int indexFactory = LUA_NOREF;  // builds each class's __index
    int sharedNewIndex = LUA_NOREF, sharedEq = LUA_NOREF, sharedToString = LUA_NOREF, sharedGc = LUA_NOREF;

    Core();
    ~Core();
    ClassInfo* Find(int index) const {
        return index >= 0 && index < static_cast<int>(classes.size()) ? classes[index] : nullptr;
    }
};

Core& GetCore(lua_State* L);
void InstallCore(lua_State* L, Core* core);

// Thrown by conversions for a Lua value of the wrong type; the dispatcher
// turns it into "bad argument #n to 'Name' (expected, got type)".
struct ArgError {
    int index;
    std::string expected;
};

// Objects.
// The box of the bound object at idx, or null. Inline: every bound method
// reads its `self` through here.
inline Box* ToBox(lua_State* L, int idx) noexcept {
    // Smaller userdata are someone else's. Through the C API, light userdata
    // have no length, so the size check also rules them out.
    void* block;
    std::size_t size = 0;
    if (idx > 0 && slots::Direct()) [[likely]] {
        block = slots::FullUserdata(slots::At(L, idx), size);
    } else {
        block = lua_touserdata(L, idx);
        if (block) size = lua_objlen(L, idx);
    }
    if (!block || size < sizeof(Box)) return nullptr;
    auto* box = static_cast<Box*>(block);
    return box->magic == kBoxMagic ? box : nullptr;
}
void* Cast(void* ptr, const ClassInfo* from, int toType) noexcept;
bool IsA(const ClassInfo* cls, int type) noexcept;
// Looks the key at keyIdx up in the member table `which` of cls and then of
// its bases, depth first. Leaves the value pushed and returns true, or
// pushes nothing and returns false.
bool SearchChain(lua_State* L, const ClassInfo* cls, int ClassInfo::*which, int keyIdx);
ClassInfo& RequireClass(lua_State* L, int type, const char* cppName);
// The registered class of an object's dynamic type, or null.
ClassInfo* FindDynamic(lua_State* L, const std::type_info& type);
std::string ClassName(lua_State* L, int type, const char* cppName);
void PushPointer(lua_State* L, void* ptr, ClassInfo& cls);
void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, ClassInfo& cls);
// Pushes a box for an inline object and returns the storage to construct in;
// call FinishInline once the object exists (before anything else can fail).
void* NewInline(lua_State* L, ClassInfo& cls, std::size_t size);
void FinishInline(lua_State* L, int idx, void (*destroy)(void*));
[[noreturn]] void ThrowDestroyed(const Box& box);

// Calls.
void PushTraceback(lua_State* L);
inline void PushTraceback(lua_State* L, const Core& core) {
    if (core.traceback == LUA_NOREF)
        PushTraceback(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, core.traceback);
}
// lua_pcall with the traceback handler at `handler`; on error restores the
// stack to `base` (handler - 1 when not given) and throws LuaError.
void ProtectedCall(lua_State* L, int nargs, int nresults, int handler, int base);
inline void ProtectedCall(lua_State* L, int nargs, int nresults, int handler) {
    ProtectedCall(L, nargs, nresults, handler, handler - 1);
}
// Looks a dotted global name up. True when it stands for a function, which
// is then on top of the stack. Either way the stack may have grown: callers
// reset it to their own base.
bool ResolveName(lua_State* L, Core& core, std::string_view name);
// Pushes the traceback handler, then resolves `name` as ResolveName does:
// what a call by name needs, in one pass. Returns how many values it pushed
// above the caller's top (the handler first, what resolving left, the
// function on top), negated when the name stands for no function.
int PushHandlerAndResolve(lua_State* L, Core& core, std::string_view name);
// The error half of a protected call: the message on top becomes a
// LuaError (with the traceback the handler kept), the stack goes back to
// `base`.
[[noreturn]] void ProtectedCallFailed(lua_State* L, int base);
// lua_pcall of the function PushHandlerAndResolve found (`pushed` values),
// with `nargs` arguments pushed since; on error restores the stack to the
// caller's top and throws LuaError.
inline void ProtectedCallResolved(lua_State* L, int nargs, int nresults, int pushed) {
    // The handler is the first of the values pushed.
    if (lua_pcall(L, nargs, nresults, -(pushed + nargs)) != 0) [[unlikely]]
        // Stack: the caller's, the handler, what else resolving left (the
        // function's place went to the message), the message.
        ProtectedCallFailed(L, lua_gettop(L) - pushed);
}

}  // namespace luabind::detail
