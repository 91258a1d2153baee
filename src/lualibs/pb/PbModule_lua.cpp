// Lua surface of the pb module. Every function checks its arguments before
// any C++ object with a destructor exists in its frame; the work runs in
// helpers that leave their result or error text on the stack, and only
// after they return is a Lua error raised.
#include "lualibs/pb/PbFileReader.h"
#include "lualibs/pb/PbModule.h"
#include "lualibs/pb/PbState_lua.h"

#include <cstring>
#include <new>

namespace orv::lualibs {

namespace {

namespace gp = google::protobuf;

PbState& StateOf(lua_State* L) { return *static_cast<PbState*>(lua_touserdata(L, lua_upvalueindex(1))); }

int CollectState(lua_State* L) {
    auto* st = static_cast<PbState*>(lua_touserdata(L, 1));
    if (st->cacheRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, st->cacheRef);
    st->~PbState();
    return 0;
}

// Pushes true, or false and a reason. No C++ objects alive at the caller.
int PushLoadResult(lua_State* L, PbState& st, const char* data, std::size_t size) {
    if (st.busy) {
        lua_pushboolean(L, 0);
        lua_pushliteral(L, "pb.load: not allowed during encode or decode");
        return 2;
    }
    bool ok;
    {
        std::string error;
        ok = st.registry.Load(std::string_view(data, size), &error);
        if (!ok) lua_pushlstring(L, error.data(), error.size());
    }
    if (ok) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

/// @lua pb.load(bytes) -> true | false, reason
/// Registers the message and enum types of a serialized FileDescriptorSet
/// (protoc --descriptor_set_out --include_imports). All files or none;
/// loading the same file again is harmless.
int Load(lua_State* L) {
    std::size_t size = 0;
    const char* data = luaL_checklstring(L, 1, &size);
    return PushLoadResult(L, StateOf(L), data, size);
}

/// @lua pb.loadfile(path) -> true | false, reason
/// Like pb.load, with the bytes of a file read through the host's file
/// reader (the script loader's search path), or straight from disk.
int LoadFile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    bool found;
    {
        std::optional<std::string> bytes = ReadPbFile(path);
        found = bytes.has_value();
        // Keep the bytes as a Lua string so no C++ buffer outlives this scope.
        if (found) lua_pushlstring(L, bytes->data(), bytes->size());
    }
    if (!found) {
        lua_pushboolean(L, 0);
        lua_pushfstring(L, "pb.loadfile: cannot read '%s'", path);
        return 2;
    }
    std::size_t size = 0;
    const char* data = lua_tolstring(L, -1, &size);
    return PushLoadResult(L, StateOf(L), data, size);
}

PbType* CheckType(lua_State* L, PbState& st, int index) {
    luaL_checkstring(L, index);
    PbType* type = LookupType(L, st, index);
    if (!type) luaL_error(L, "unknown message type '%s'", lua_tostring(L, index));
    return type;
}

/// @lua pb.encode(type, table) -> bytes
/// The wire bytes of the message `table` of message type `type`. Raises an
/// error naming the field for an unknown field or a value of the wrong type.
int Encode(lua_State* L) {
    PbState& st = StateOf(L);
    PbType* type = CheckType(L, st, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    ++st.busy;
    bool ok = EncodeTable(L, st, *type, 2);
    --st.busy;
    if (!ok) return lua_error(L);
    return 1;
}

/// @lua pb.decode(type, bytes) -> table | nil, reason
/// The Lua table of a message; unknown fields are skipped. Malformed bytes
/// give nil and a reason.
int Decode(lua_State* L) {
    PbState& st = StateOf(L);
    PbType* type = CheckType(L, st, 1);
    std::size_t size = 0;
    const char* data = luaL_checklstring(L, 2, &size);
    ++st.busy;
    bool ok = DecodeBytes(L, st, *type, data, size);
    --st.busy;
    if (ok) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int ReferenceDecode(lua_State* L) {
    PbState& st = StateOf(L);
    PbType* type = CheckType(L, st, 1);
    std::size_t size = 0;
    const char* data = luaL_checklstring(L, 2, &size);
    ++st.busy;
    bool ok = DecodeBytesViaReflection(L, st, *type, data, size);
    --st.busy;
    if (ok) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

/// @lua pb.type(name) -> full_name, "message" | "enum" | "map_entry" ; or nil
/// What a loaded type name denotes (a leading '.' is allowed).
int Type(lua_State* L) {
    PbState& st = StateOf(L);
    luaL_checkstring(L, 1);
    if (PbType* type = LookupType(L, st, 1)) {
        const std::string& name = type->descriptor->full_name();
        lua_pushlstring(L, name.data(), name.size());
        lua_pushstring(L, type->isMapEntry ? "map_entry" : "message");
        return 2;
    }
    if (const gp::EnumDescriptor* e = st.registry.FindEnum(lua_tostring(L, 1))) {
        lua_pushlstring(L, e->full_name().data(), e->full_name().size());
        lua_pushliteral(L, "enum");
        return 2;
    }
    lua_pushnil(L);
    return 1;
}

void SetStringField(lua_State* L, const char* key, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
}

const char* LabelOf(const gp::FieldDescriptor* fd) {
    if (fd->is_map()) return "map";
    if (fd->is_repeated()) return "repeated";
    if (fd->is_required()) return "required";
    return "optional";
}

/// @lua pb.fields(name) -> array of field records | nil
/// For a message: {name, number, type ("int32", ..., "message", "enum"),
/// label ("optional", "required", "repeated", "map"), type_name (message
/// and enum fields), oneof (members of a oneof), packed (true when packed)}
/// in declaration order. For an enum: {name, number} per value.
int Fields(lua_State* L) {
    PbState& st = StateOf(L);
    luaL_checkstring(L, 1);
    if (PbType* type = LookupType(L, st, 1)) {
        lua_createtable(L, static_cast<int>(type->fields.size()), 0);
        int i = 0;
        for (const PbField& field : type->fields) {
            const gp::FieldDescriptor* fd = field.descriptor;
            lua_createtable(L, 0, 6);
            SetStringField(L, "name", fd->name());
            lua_pushnumber(L, fd->number());
            lua_setfield(L, -2, "number");
            lua_pushstring(L, fd->type_name());
            lua_setfield(L, -2, "type");
            lua_pushstring(L, LabelOf(fd));
            lua_setfield(L, -2, "label");
            if (fd->message_type()) SetStringField(L, "type_name", fd->message_type()->full_name());
            if (fd->enum_type()) SetStringField(L, "type_name", fd->enum_type()->full_name());
            if (fd->real_containing_oneof()) SetStringField(L, "oneof", fd->real_containing_oneof()->name());
            if (fd->is_packed()) {
                lua_pushboolean(L, 1);
                lua_setfield(L, -2, "packed");
            }
            lua_rawseti(L, -2, ++i);
        }
        return 1;
    }
    if (const gp::EnumDescriptor* e = st.registry.FindEnum(lua_tostring(L, 1))) {
        lua_createtable(L, e->value_count(), 0);
        for (int i = 0; i < e->value_count(); ++i) {
            lua_createtable(L, 0, 2);
            SetStringField(L, "name", e->value(i)->name());
            lua_pushnumber(L, e->value(i)->number());
            lua_setfield(L, -2, "number");
            lua_rawseti(L, -2, i + 1);
        }
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

/// @lua pb.clear()
/// Forgets every loaded file and type.
int Clear(lua_State* L) {
    PbState& st = StateOf(L);
    if (st.busy) return luaL_error(L, "pb.clear: not allowed during encode or decode");
    st.registry.Clear();
    return 0;
}

/// @lua pb.option(name)
/// Decoding options: "enum_as_name" (default) or "enum_as_value";
/// "use_default_values" (default: absent fields without presence of their
/// own read as their default, absent repeated and map fields as empty
/// tables) or "no_default_values" (only fields present in the bytes).
int Option(lua_State* L) {
    PbState& st = StateOf(L);
    const char* name = luaL_checkstring(L, 1);
    if (std::strcmp(name, "enum_as_name") == 0) st.enumAsName = true;
    else if (std::strcmp(name, "enum_as_value") == 0) st.enumAsName = false;
    else if (std::strcmp(name, "use_default_values") == 0) st.defaultValues = true;
    else if (std::strcmp(name, "no_default_values") == 0) st.defaultValues = false;
    else return luaL_error(L, "pb.option: unknown option '%s'", name);
    return 0;
}

const luaL_Reg kFunctions[] = {
    {"load", Load},     {"loadfile", LoadFile}, {"encode", Encode}, {"decode", Decode},
    {"type", Type},     {"fields", Fields},     {"clear", Clear},   {"option", Option},
    {nullptr, nullptr},
};

}  // namespace

void PushTypeCache(lua_State* L, PbState& st) {
    if (st.cacheRef == LUA_NOREF || st.cacheGeneration != st.registry.Generation()) {
        if (st.cacheRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, st.cacheRef);
        lua_newtable(L);
        st.cacheRef = luaL_ref(L, LUA_REGISTRYINDEX);
        st.cacheGeneration = st.registry.Generation();
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, st.cacheRef);
}

void PushFieldTable(lua_State* L, int cacheIndex, PbType& type) {
    lua_rawgeti(L, cacheIndex, type.id);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    const int n = static_cast<int>(type.fields.size());
    lua_createtable(L, n, n);
    for (int i = 0; i < n; ++i) {
        const std::string& name = type.fields[static_cast<std::size_t>(i)].descriptor->name();
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, -1);
        lua_pushinteger(L, i + 1);
        lua_rawset(L, -4);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushvalue(L, -1);
    lua_rawseti(L, cacheIndex, type.id);

    std::size_t size = 1;
    while (size < 2 * static_cast<std::size_t>(n) + 1) size *= 2;
    type.nameSlots.assign(size, nullptr);
    type.nameIndexes.assign(size, -1);
    for (int i = 0; i < n; ++i) {
        lua_rawgeti(L, -1, i + 1);
        const char* name = lua_tostring(L, -1);
        lua_pop(L, 1);
        std::size_t slot = PbType::NameHash(name) & (size - 1);
        while (type.nameSlots[slot]) slot = (slot + 1) & (size - 1);
        type.nameSlots[slot] = name;
        type.nameIndexes[slot] = i;
    }
    type.namesTable = lua_topointer(L, -1);
}

PbType* LookupType(lua_State* L, PbState& st, int nameIndex) {
    nameIndex = nameIndex < 0 ? lua_gettop(L) + nameIndex + 1 : nameIndex;
    PushTypeCache(L, st);
    lua_pushvalue(L, nameIndex);
    lua_rawget(L, -2);
    auto* type = static_cast<PbType*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!type) {
        std::size_t len = 0;
        const char* name = lua_tolstring(L, nameIndex, &len);
        type = st.registry.FindMessage(std::string_view(name, len));
        if (type) {
            lua_pushvalue(L, nameIndex);
            lua_pushlightuserdata(L, type);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
    return type;
}

void PushReferenceDecode(lua_State* L, int pbIndex) {
    if (pbIndex < 0) pbIndex = lua_gettop(L) + pbIndex + 1;
    lua_getfield(L, pbIndex, "decode");
    lua_getupvalue(L, -1, 1);  // the module state shared by every pb function
    lua_pushcclosure(L, ReferenceDecode, 1);
    lua_remove(L, -2);
}

void PreloadPb(lua_State* L) {
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "preload");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, luaopen_pb);
            lua_setfield(L, -2, "pb");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace orv::lualibs

extern "C" int luaopen_pb(lua_State* L) {
    using namespace orv::lualibs;
    void* memory = lua_newuserdata(L, sizeof(PbState));
    new (memory) PbState();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, CollectState);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    const int state = lua_gettop(L);

    lua_createtable(L, 0, static_cast<int>(sizeof(kFunctions) / sizeof(kFunctions[0])));
    for (const luaL_Reg* f = kFunctions; f->name; ++f) {
        lua_pushvalue(L, state);
        lua_pushcclosure(L, f->func, 1);
        lua_setfield(L, -2, f->name);
    }
    lua_remove(L, state);

    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, -3);
            lua_setfield(L, -2, "pb");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return 1;
}
