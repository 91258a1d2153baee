// State of one opened pb module, shared by its Lua functions (as their first
// upvalue, a full userdata). Each Lua state that opens pb has its own types.
#pragma once

#include "lualibs/pb/PbNumbers.h"
#include "lualibs/pb/PbRegistry.h"

#include <google/protobuf/descriptor.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

namespace orv::lualibs {

struct PbState {
    PbRegistry registry;
    bool enumAsName = true;     // decode enums as names (else numbers)
    bool defaultValues = true;  // decode fills absent fields without presence tracking
    // Lua table caching, per registry generation: [type name] = light
    // userdata PbType*, [type id] = field table {[name] = index, [index] = name}.
    int cacheRef = LUA_NOREF;
    unsigned cacheGeneration = 0;
    int busy = 0;  // encode/decode in progress: load and clear must wait
    std::string wire;  // reused output buffer of encode
};

// Pushes the cache table, renewing it when the registry's types changed.
void PushTypeCache(lua_State* L, PbState& st);
// With the cache table at `cacheIndex`: pushes the type's field table
// (making it, and the type's name look-up, when the cache has none yet).
void PushFieldTable(lua_State* L, int cacheIndex, PbType& type);
// Resolves a type name through the cache; nullptr when unknown.
PbType* LookupType(lua_State* L, PbState& st, int nameIndex);

// Encoder and decoder (PbEncoder_lua.cpp, PbDecoder_lua.cpp). Both leave
// exactly one value on the stack: the result, or an error text (encode) /
// a reason (decode) when they return false. They never raise.
bool EncodeTable(lua_State* L, PbState& st, PbType& type, int tableIndex);
bool DecodeBytes(lua_State* L, PbState& st, PbType& type, const char* data, std::size_t size);
// The same through libprotobuf's parser and reflection (the reference).
bool DecodeBytesViaReflection(lua_State* L, PbState& st, PbType& type, const char* data, std::size_t size);

// How both decoders hand scalar values to Lua: 64-bit integers as numbers
// while a double holds them exactly and as decimal texts beyond; enums as
// names (when chosen and known) or numbers.
inline void PushText(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
inline void PushInt64(lua_State* L, std::int64_t v) {
    if (FitsDouble(v)) lua_pushnumber(L, static_cast<lua_Number>(v));
    else PushText(L, ToDecimal(v));
}
inline void PushUInt64(lua_State* L, std::uint64_t v) {
    if (FitsDouble(v)) lua_pushnumber(L, static_cast<lua_Number>(v));
    else PushText(L, ToDecimal(v));
}
inline void PushEnum(lua_State* L, const PbState& st, const google::protobuf::EnumDescriptor* e, int number) {
    const google::protobuf::EnumValueDescriptor* ev = st.enumAsName ? e->FindValueByNumber(number) : nullptr;
    if (ev) PushText(L, ev->name());
    else lua_pushnumber(L, number);  // as a number also when the value has no name
}

}  // namespace orv::lualibs
