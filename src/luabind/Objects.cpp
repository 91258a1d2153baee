// Bound objects as userdata: the box, the address cache that gives every
// native object one userdata, casts along the parent chain, and the shared
// metamethods.
#include <new>

#include "luabind/Core.h"
#include "luabind/Error.h"
#include "luabind/Invoke.h"

namespace luabind::detail {

// Looks in the class's own table, then depth first through its parents in the order they were
// added. A hit leaves just the value on the stack; a miss leaves the stack as it was. The tables
// pushed on the way would shift a relative index, so keyIdx must be absolute.
bool SearchChain(lua_State* L, const ClassInfo* cls, int ClassInfo::*which, int keyIdx) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->*which);
    lua_pushvalue(L, keyIdx);
    lua_rawget(L, -2);
    // Only nil counts as a miss. A stored false is a hit, which lets the read-only mark from
    // SetReadOnly stop the search before a base's setter is found.
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 2);
    for (const auto& parent : cls->parents)
        if (SearchChain(L, parent.base, which, keyIdx)) return true;
    return false;
}

bool IsA(const ClassInfo* cls, int type) noexcept {
    if (cls->typeIndex == type) return true;
    for (const auto& parent : cls->parents)
        if (IsA(parent.base, type)) return true;
    return false;
}

// Applies each parent's cast on the way up rather than reusing the address, because under multiple
// inheritance a base can lie at a different address than the whole object. A null result means no
// path led to toType.
void* Cast(void* ptr, const ClassInfo* from, int toType) noexcept {
    if (from->typeIndex == toType) return ptr;
    for (const auto& parent : from->parents)
        if (void* p = Cast(parent.cast(ptr), parent.base, toType)) return p;
    return nullptr;
}

ClassInfo& RequireClass(lua_State* L, int type, const char* cppName) {
    ClassInfo* cls = GetCore(L).Find(type);
    if (!cls) throw Error(std::string("C++ type ") + cppName + " is not registered for Lua");
    return *cls;
}

// Finds the class by its C++ runtime type, and gives null when that exact type has not been
// registered.
ClassInfo* FindDynamic(lua_State* L, const std::type_info& type) {
    Core& core = GetCore(L);
    auto it = core.byTypeInfo.find(std::type_index(type));
    return it == core.byTypeInfo.end() ? nullptr : it->second;
}

std::string ClassName(lua_State* L, int type, const char* cppName) {
    ClassInfo* cls = GetCore(L).Find(type);
    return cls ? cls->name : std::string(cppName);
}

void ThrowDestroyed(const Box& box) { throw Error("attempt to use a destroyed " + box.cls->name); }

namespace {

// Makes one userdata holding the Box and, behind it, `extra` raw bytes for an object stored
// inline, and leaves it on the stack. The metatable is attached only after the Box is constructed,
// because SharedGc runs its destructor.
Box* NewBox(lua_State* L, const ClassInfo& cls, std::size_t extra) {
    void* block = lua_newuserdata(L, sizeof(Box) + extra);
    auto* box = new (block) Box();
    box->cls = &cls;
    box->typeIndex = cls.typeIndex;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
    lua_setmetatable(L, -2);
    return box;
}

// Files the userdata on top of the stack under its native address and leaves the stack unchanged.
// A later entry for the same address replaces the earlier one.
void CacheTop(lua_State* L, const Core& core, void* ptr) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.objectCache);
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Pushes the cached userdata for `ptr` when it still stands for a live
// object that can serve as `cls`; otherwise pushes nothing.
Box* FindCached(lua_State* L, void* ptr, ClassInfo& cls) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.core->objectCache);
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    Box* box = ToBox(L, -1);
    if (box && box->Alive()) {
        if (IsA(box->cls, cls.typeIndex)) return box;
        // The object was first pushed as a base and is now pushed as a derived class. The class
        // and metatable are switched in place, so references that scripts already hold gain the
        // derived members and identity is kept.
        if (IsA(&cls, box->cls->typeIndex)) {  // now known as a subclass
            box->cls = &cls;
            box->typeIndex = cls.typeIndex;
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
            lua_setmetatable(L, -2);
            return box;
        }
    }
    lua_pop(L, 1);
    return nullptr;
}

}  // namespace

// Leaves one userdata that refers to ptr without owning it. Value types skip the cache, so each
// push makes a separate box; other classes reuse the live box for that address.
void PushPointer(lua_State* L, void* ptr, ClassInfo& cls) {
    if (!cls.valueType && FindCached(L, ptr, cls)) return;
    Box* box = NewBox(L, cls, 0);
    box->ptr = ptr;
    // The token ties the box to this particular object, so that a later object at the same address
    // can be told apart.
    if (cls.track) {
        box->token = cls.track(ptr);
        box->tracked = true;
    }
    if (!cls.valueType) CacheTop(L, *cls.core, ptr);
}

void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, ClassInfo& cls) {
    if (Box* cached = FindCached(L, ptr, cls)) {
        // A box first made from a plain pointer takes on ownership here; one that already has an
        // owner keeps it.
        if (!cached->owner) cached->owner = std::move(owner);
        return;
    }
    Box* box = NewBox(L, cls, 0);
    box->ptr = ptr;
    box->owner = std::move(owner);
    if (cls.track) {
        box->token = cls.track(ptr);
        box->tracked = true;
    }
    CacheTop(L, *cls.core, ptr);
}

// First half of making an object inside its userdata: the caller constructs it at the returned
// address, then calls FinishInline. The destroy function is not set until then, so a constructor
// that throws leaves nothing for SharedGc to destroy.
void* NewInline(lua_State* L, ClassInfo& cls, std::size_t size) {
    Box* box = NewBox(L, cls, size);
    return reinterpret_cast<char*>(box) + sizeof(Box);
}

void FinishInline(lua_State* L, int idx, void (*destroy)(void*)) {
    Box* box = ToBox(L, idx);
    box->ptr = reinterpret_cast<char*>(box) + sizeof(Box);
    box->destroyInline = destroy;
    // Caching the inline address lets a later push of the same object, for example from a native
    // call that returns it, find this userdata.
    if (!box->cls->valueType) {
        lua_pushvalue(L, idx);
        CacheTop(L, *box->cls->core, box->ptr);
        lua_pop(L, 1);
    }
}

// ---- shared metamethods (one function each for every class) ----

namespace {


// Gives a printable key for messages: the number 7 becomes "7", while a table key gives its type
// name, "table".
const char* KeyText(lua_State* L, int idx) { return lua_isstring(L, idx) ? lua_tostring(L, idx) : luaL_typename(L, idx); }

// __newindex(obj, key, value): the property setter of the class or a base.
int SharedNewIndex(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) return luaL_error(L, "bad object for field assignment");
    if (SearchChain(L, box->cls, &ClassInfo::setters, 2)) {
        // A function is the setter, called with the object and the value. Anything else found is
        // the false left by SetReadOnly.
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            lua_call(L, 2, 0);
            return 0;
        }
        return luaL_error(L, "property '%s' of %s is read-only", KeyText(L, 2), box->cls->name.c_str());
    }
    if (!box->Alive()) return luaL_error(L, "attempt to set '%s' of a destroyed %s", KeyText(L, 2), box->cls->name.c_str());
    return luaL_error(L, "%s has no property '%s'", box->cls->name.c_str(), KeyText(L, 2));
}

// When neither token orders before the other, both share one control block, or both are empty.
// This holds even after the object has died, so an old box and a new object at a reused address
// compare unequal.
bool SameToken(const Box& a, const Box& b) {
    return a.tracked == b.tracked && !a.token.owner_before(b.token) && !b.token.owner_before(a.token);
}

// Lua 5.1 calls __eq only if both operands carry the same metamethod, so a single function for all
// classes is what lets a base box and a derived box be compared. Value comparison needs the exact
// same class on both sides; otherwise address and token decide.
int SharedEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    bool equal = false;
    if (a && b) {
        if (a->cls->equals && a->cls == b->cls && a->ptr && b->ptr)
            equal = a->cls->equals(a->ptr, b->ptr);
        else
            equal = a->ptr == b->ptr && SameToken(*a, *b);
    }
    lua_pushboolean(L, equal);
    return 1;
}

// Builds the text in its own frame so that nothing with a destructor is
// alive when a failure is raised.
bool PushText(lua_State* L, const Box& box) noexcept {
    try {
        std::string text = box.cls->tostring(box.ptr);
        lua_pushlstring(L, text.data(), text.size());
        return true;
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        return false;
    }
}

int SharedToString(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) {
        lua_pushfstring(L, "userdata: %p", lua_touserdata(L, 1));
        return 1;
    }
    if (!box->Alive()) {
        lua_pushfstring(L, "%s: destroyed", box->cls->name.c_str());
        return 1;
    }
    if (!box->cls->tostring) {
        lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), box->ptr);
        return 1;
    }
    if (PushText(L, *box)) return 1;
    // Raises the message PushText left on top; its std::string is already gone, so the jump skips
    // no destructor.
    return lua_error(L);
}

int SharedGc(lua_State* L) {
    Box* box = ToBox(L, 1);
    if (!box) return 0;
    // The inline object goes first, while the Box still holds its address and destroy function.
    // The Box destructor then releases the owner and token.
    if (box->destroyInline && box->ptr) box->destroyInline(box->ptr);
    box->~Box();
    box->magic = 0;
    return 0;
}

}  // namespace

// Must run before the first OpenClass, which copies these references into every metatable. Each
// luaL_ref pops what it stores, so the stack ends balanced.
void InstallSharedMetamethods(lua_State* L, Core& core) {
    lua_pushcfunction(L, SharedNewIndex);
    core.sharedNewIndex = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, SharedEq);
    core.sharedEq = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, SharedToString);
    core.sharedToString = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, SharedGc);
    core.sharedGc = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);  // address -> userdata, weak values
    lua_createtable(L, 0, 1);
    // Weak values keep the cache from holding userdata alive: once scripts drop an object, its
    // entry disappears.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    core.objectCache = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);  // value -> handle id
    core.refIds = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Shared by the fallback of __index: the search along the parent chain.
bool SearchMembers(lua_State* L, const ClassInfo* cls, bool getters, int keyIdx) {
    // The search starts at cls itself, so a caller that has already tried its own tables passes a
    // parent.
    return SearchChain(L, cls, getters ? &ClassInfo::getters : &ClassInfo::members, keyIdx);
}

}  // namespace luabind::detail
