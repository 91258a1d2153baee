// Class and enumeration registration: member tables, each class's __index,
// the static side (class tables), and dotted global paths.
#include <cstring>

#include "luabind/Class.h"
#include "luabind/Core.h"
#include "luabind/Error.h"

namespace luabind::detail {

// Defined in Objects.cpp; the two signatures must stay in step.
bool SearchMembers(lua_State* L, const ClassInfo* cls, bool getters, int keyIdx);

namespace {

// Each class's __index is a Lua function over its member tables, so LuaJIT
// traces method lookups like plain table reads; only misses reach C.
constexpr const char* kIndexFactory = R"(
local function make(members, getters, fallback)
  return function(self, key)
    local m = members[key]
    if m ~= nil then return m end
    local g = getters[key]
    if g ~= nil then return g(self) end
    return fallback(self, key)
  end
end
return make
)";

const char* KeyText(lua_State* L, int idx) { return lua_isstring(L, idx) ? lua_tostring(L, idx) : luaL_typename(L, idx); }

// Misses of the own tables: inherited members (cached in the class's own
// tables on first use), then nil, or an error for destroyed objects.
int IndexFallback(lua_State* L) {
    // The upvalue is the class whose metatable holds this function. Its address stays valid
    // because classStore owns each ClassInfo through a pointer.
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Members of all parents are tried before any getter, so a method from the second parent wins
    // over a getter of the same name from the first.
    for (const auto& parent : cls->parents) {
        if (SearchMembers(L, parent.base, false, 2)) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls->members);
            lua_pushvalue(L, 2);
            // With the table and key pushed, the found value sits at -3. The copy means the next
            // lookup is answered by the Lua closure; it also means that replacing the parent's
            // entry later does not change what this class finds.
            lua_pushvalue(L, -3);
            lua_rawset(L, -3);
            lua_pop(L, 1);
            return 1;
        }
    }
    for (const auto& parent : cls->parents) {
        if (SearchMembers(L, parent.base, true, 2)) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls->getters);
            lua_pushvalue(L, 2);
            lua_pushvalue(L, -3);
            lua_rawset(L, -3);
            lua_pop(L, 1);
            // Unlike a method, a getter is run at once: it is still on top, and the object is its
            // only argument.
            lua_pushvalue(L, 1);
            lua_call(L, 1, 1);
            return 1;
        }
    }
    // Only a complete miss gets here, so fetching a known method from a destroyed object does not
    // raise at this point. An unknown key on a live object reads as nil, whereas assigning to one
    // is an error in SharedNewIndex.
    Box* box = ToBox(L, 1);
    if (box && !box->Alive())
        return luaL_error(L, "attempt to index a destroyed %s (field '%s')", box->cls->name.c_str(), KeyText(L, 2));
    lua_pushnil(L);
    return 1;
}

// ClassName.key: static properties, then what the bases' tables hold.
int StaticIndex(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Lua calls __index only for keys absent from the class table, so that table needs no second
    // look. Static getters take no arguments and yield one value.
    if (SearchChain(L, cls, &ClassInfo::staticGetters, 2)) {
        lua_call(L, 0, 1);
        return 1;
    }
    // The lookup in a base's class table is raw, so the base's own StaticIndex does not run; its
    // static getters were covered by the search above.
    for (const auto& parent : cls->parents)
        if (SearchChain(L, parent.base, &ClassInfo::classTable, 2)) return 1;
    lua_pushnil(L);
    return 1;
}

// ClassName.key = value: static setters; unknown keys extend the table.
int StaticNewIndex(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (SearchChain(L, cls, &ClassInfo::staticSetters, 2)) {
        if (!lua_isfunction(L, -1))
            return luaL_error(L, "property '%s' of %s is read-only", KeyText(L, 2), cls->name.c_str());
        lua_pushvalue(L, 3);
        lua_call(L, 1, 0);
        return 0;
    }
    // Drops anything beyond table, key and value, then stores raw so that this metamethod is not
    // entered again. Later assignments to the same key go straight to the table.
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

// ClassName(...) constructs like ClassName.New(...).
int ConstructorCall(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Only the class's own constructor counts here; parents are not searched.
    if (!cls->constructor) return luaL_error(L, "%s has no constructor", cls->name.c_str());
    // __call passes the class table as the first argument. Removing it leaves the same arguments
    // that New would receive.
    lua_remove(L, 1);
    const int results = cls->constructor->Invoke(L);
    if (results >= 0) return results;
    // A negative result means failure with the message on top. The script position of the caller
    // is put in front of it, and the error is raised only after Invoke has returned.
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

int EnumNewIndex(lua_State* L) {
    return luaL_error(L, "enumeration %s is read-only", lua_tostring(L, lua_upvalueindex(1)));
}

// Creates an empty table held only by the registry and returns its reference, leaving nothing on
// the stack.
int NewTableRef(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void PushIndexFunction(lua_State* L, Core& core, ClassInfo& cls) {
    // The factory is compiled for the first class and then reused; each class gets its own closure
    // from it.
    if (core.indexFactory == LUA_NOREF) {
        if (luaL_loadbuffer(L, kIndexFactory, std::strlen(kIndexFactory), "=luabind.index") != 0 ||
            lua_pcall(L, 0, 1, 0) != 0) {
            // The text is copied before the pop, since Lua may free the string once it is off the
            // stack.
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            throw Error("cannot build the member lookup: " + message);
        }
        core.indexFactory = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.indexFactory);
    // The closure captures these two tables themselves, so members added later are seen, but the
    // class must keep using the same tables.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.members);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.getters);
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, IndexFallback, 1);
    lua_call(L, 3, 1);  // plain Lua function building a closure: cannot fail but for memory
}

void SetShared(lua_State* L, int ref, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_setfield(L, -2, name);
}

}  // namespace

// Walks a dotted path from the globals, creating missing tables, and leaves the last one on the
// stack. For "A.B" the first pass takes "A" and sets start to 2; the second finds no further dot,
// takes "B" and returns. Access is raw, so metatables on the globals or on class tables are not
// triggered.
void PushPathTable(lua_State* L, const std::string& path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (true) {
        std::size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            // Both the parent and the offending value are popped, so the stack is balanced when
            // the exception leaves.
            lua_pop(L, 2);
            throw Error(path + ": " + part + " is not a table");
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

ClassInfo& OpenClass(lua_State* L, int type, const std::type_info& cppType, const std::string& name) {
    Core& core = GetCore(L);
    // Opening a class again under the same name returns the existing entry, so registration can be
    // continued; a second name for one C++ type is refused.
    if (ClassInfo* existing = core.Find(type)) {
        if (existing->name != name) throw Error("C++ type already registered as " + existing->name + ", not " + name);
        return *existing;
    }
    auto owned = std::make_unique<ClassInfo>();
    ClassInfo& cls = *owned;
    cls.name = name;
    cls.core = &core;
    cls.typeIndex = type;
    cls.members = NewTableRef(L);
    cls.getters = NewTableRef(L);
    cls.setters = NewTableRef(L);
    cls.staticGetters = NewTableRef(L);
    cls.staticSetters = NewTableRef(L);

    lua_createtable(L, 0, 8);
    // Needs the members and getters references made above, because the closure captures those
    // tables.
    PushIndexFunction(L, core, cls);
    lua_setfield(L, -2, "__index");
    SetShared(L, core.sharedNewIndex, "__newindex");
    SetShared(L, core.sharedEq, "__eq");
    SetShared(L, core.sharedToString, "__tostring");
    SetShared(L, core.sharedGc, "__gc");
    cls.metatable = luaL_ref(L, LUA_REGISTRYINDEX);

    PushPathTable(L, name);
    lua_createtable(L, 0, 3);
    // This address goes into upvalues before ownership moves to classStore. Moving the unique_ptr
    // does not move the ClassInfo, so it stays valid.
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, StaticIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, StaticNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, &cls);
    lua_pushcclosure(L, ConstructorCall, 1);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
    cls.classTable = luaL_ref(L, LUA_REGISTRYINDEX);

    // Classes are indexed by type number, and gaps stay null. With 3 slots and type 5, the vector
    // grows to 6 and slots 3 and 4 are null.
    if (static_cast<int>(core.classes.size()) <= type) core.classes.resize(type + 1, nullptr);
    core.classes[type] = &cls;
    core.byTypeInfo[std::type_index(cppType)] = &cls;
    core.classStore.push_back(std::move(owned));
    return cls;
}

Method& AddMember(lua_State*, ClassInfo& cls, const std::string& key, MemberKind kind) {
    static const char* const prefixes[] = {"m:", "s:", "g:", "set:", "sg:", "ss:", "meta:", "new:"};
    // The prefix keeps kinds apart under one key: a getter and a setter for "x" become "g:x" and
    // "set:x". The prefixes must follow the order of MemberKind. Registering the same kind and key
    // again returns the same Method, so both __mul handlers of a vector type become overloads of
    // one.
    const std::string id = prefixes[static_cast<int>(kind)] + key;
    if (auto it = cls.methods.find(id); it != cls.methods.end()) return *it->second;

    if (kind == MemberKind::Meta &&
        (key == "__index" || key == "__newindex" || key == "__eq" || key == "__tostring" || key == "__gc"))
        throw Error(cls.name + ": " + key + " is shared by all classes and cannot be replaced");

    auto owned = std::make_unique<Method>();
    Method& method = *owned;
    method.name = cls.name + "." + key;
    // methodStore owns the Method, while the class's map and the constructor pointer only refer to
    // it.
    cls.core->methodStore.push_back(std::move(owned));
    cls.methods.emplace(id, &method);

    int table = LUA_NOREF;
    switch (kind) {
    case MemberKind::Method: table = cls.members; break;
    case MemberKind::Static:
    case MemberKind::Constructor: table = cls.classTable; break;
    case MemberKind::Getter: table = cls.getters; break;
    case MemberKind::Setter: table = cls.setters; break;
    case MemberKind::StaticGetter: table = cls.staticGetters; break;
    case MemberKind::StaticSetter: table = cls.staticSetters; break;
    case MemberKind::Meta: table = cls.metatable; break;
    }
    if (kind == MemberKind::Constructor) cls.constructor = &method;
    // The function goes into its table as overloads are added (Method::Add).
    method.table = table;
    method.key = key;
    return method;
}

void SetReadOnly(lua_State* L, ClassInfo& cls, const std::string& key, bool isStatic) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, isStatic ? cls.staticSetters : cls.setters);
    lua_pushlstring(L, key.data(), key.size());
    // False rather than nil, because storing nil would leave no entry and the search would go on
    // to a base's setter.
    lua_pushboolean(L, 0);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Adding the same base twice has no effect. The order of calls matters, since lookups and casts
// try parents in that order.
void AddParent(lua_State*, ClassInfo& cls, ClassInfo& base, void* (*cast)(void*)) {
    for (const auto& parent : cls.parents)
        if (parent.base == &base) return;
    cls.parents.push_back(Parent{&base, cast});
    // A class without its own tracking takes it from the first parent that has some, converting
    // the pointer to that base first. The function is copied now, so the base's tracking must be
    // set before this call.
    if (!cls.track && base.track) {
        auto baseTrack = base.track;
        cls.track = [baseTrack, cast](void* p) { return baseTrack(cast(p)); };
    }
}

// Expects the value on top of the stack and consumes it. The raw store bypasses StaticNewIndex, so
// no static setter runs.
void SetClassField(lua_State* L, ClassInfo& cls, const std::string& key) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTable);
    lua_pushlstring(L, key.data(), key.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// Call this after the values are in place, since adding a new key by ordinary assignment then
// raises an error. The name is kept as an upvalue for that message.
void SealEnum(lua_State* L, const std::string& name) {
    PushPathTable(L, name);
    lua_createtable(L, 0, 1);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, EnumNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

}  // namespace luabind::detail
