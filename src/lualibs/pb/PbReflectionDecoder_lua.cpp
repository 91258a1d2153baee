// Wire bytes -> Lua table through libprotobuf's own parser and reflection:
// slower than PbDecoder_lua.cpp, kept as the reference that the tests and the
// fuzz target compare pb.decode against.
#include "lualibs/pb/PbNumbers.h"
#include "lualibs/pb/PbState_lua.h"

#include <google/protobuf/reflection.h>

#include <climits>

namespace orv::lualibs {

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

// Walks a parsed message recursively. A successful call leaves exactly one new value on the Lua
// stack; a failed one leaves partly built tables behind, which DecodeBytesViaReflection cuts off.
// It only borrows the state and the stack slot of the type cache, so both must outlast it.
class Decoder {
public:
    Decoder(lua_State* L, PbState& st, int cacheIndex) : L_(L), st_(st), cache_(cacheIndex) {}

    // Pushes the table of `msg`. False only when the Lua stack cannot grow.
    bool PushMessage(const gp::Message& msg, PbType& type);

private:
    bool PushValue(const gp::Message& msg, PbField& field, int index);  // index < 0: singular
    bool PushMap(const gp::Message& msg, PbField& field, int count);

    lua_State* L_;
    PbState& st_;
    // Absolute stack index of the type cache table; the walk pushes only above it, so it stays
    // valid at any depth.
    int cache_;
};

// Reflection has separate accessors for repeated and singular fields and treats the wrong kind as
// a usage error, hence the choice in each case.
bool Decoder::PushValue(const gp::Message& msg, PbField& field, int index) {
    const FD* fd = field.descriptor;
    const gp::Reflection* r = msg.GetReflection();
    const bool rep = index >= 0;
    switch (fd->cpp_type()) {
    case FD::CPPTYPE_INT32:
        lua_pushnumber(L_, rep ? r->GetRepeatedInt32(msg, fd, index) : r->GetInt32(msg, fd));
        return true;
    case FD::CPPTYPE_UINT32:
        lua_pushnumber(L_, rep ? r->GetRepeatedUInt32(msg, fd, index) : r->GetUInt32(msg, fd));
        return true;
    case FD::CPPTYPE_INT64:
        PushInt64(L_, rep ? r->GetRepeatedInt64(msg, fd, index) : r->GetInt64(msg, fd));
        return true;
    case FD::CPPTYPE_UINT64:
        PushUInt64(L_, rep ? r->GetRepeatedUInt64(msg, fd, index) : r->GetUInt64(msg, fd));
        return true;
    case FD::CPPTYPE_DOUBLE:
        lua_pushnumber(L_, rep ? r->GetRepeatedDouble(msg, fd, index) : r->GetDouble(msg, fd));
        return true;
    case FD::CPPTYPE_FLOAT:
        lua_pushnumber(L_, rep ? r->GetRepeatedFloat(msg, fd, index) : r->GetFloat(msg, fd));
        return true;
    case FD::CPPTYPE_BOOL:
        lua_pushboolean(L_, rep ? r->GetRepeatedBool(msg, fd, index) : r->GetBool(msg, fd));
        return true;
    case FD::CPPTYPE_STRING: {
        // The returned reference may point into the message or into scratch, so scratch has to
        // live until the text is pushed.
        std::string scratch;
        const std::string& s = rep ? r->GetRepeatedStringReference(msg, fd, index, &scratch)
                                   : r->GetStringReference(msg, fd, &scratch);
        PushText(L_, s);
        return true;
    }
    case FD::CPPTYPE_ENUM:
        // The raw number is read rather than a value descriptor, so a number with no name in the
        // enum is passed on unchanged.
        PushEnum(L_, st_, fd->enum_type(), rep ? r->GetRepeatedEnumValue(msg, fd, index) : r->GetEnumValue(msg, fd));
        return true;
    case FD::CPPTYPE_MESSAGE: {
        PbType* sub = st_.registry.MessageTypeOf(field);
        return PushMessage(rep ? r->GetRepeatedMessage(msg, fd, index) : r->GetMessage(msg, fd), *sub);
    }
    }
    lua_pushnil(L_);
    return true;
}

// Reflection shows a map field as repeated entry messages, whose first field is the key and second
// the value. Both are read without a presence check, so an entry that lacks one gives that field's
// default, such as 0 or an empty string. A count of 0 leaves an empty table.
bool Decoder::PushMap(const gp::Message& msg, PbField& field, int count) {
    const gp::Reflection* r = msg.GetReflection();
    PbType* entry = st_.registry.MessageTypeOf(field);
    lua_createtable(L_, 0, count);
    for (int i = 0; i < count; ++i) {
        const gp::Message& item = r->GetRepeatedMessage(msg, field.descriptor, i);
        if (!PushValue(item, entry->fields[0], -1)) return false;
        if (!PushValue(item, entry->fields[1], -1)) return false;
        lua_rawset(L_, -3);  // a later entry with the same key wins, as on the wire
    }
    return true;
}

bool Decoder::PushMessage(const gp::Message& msg, PbType& type) {
    // Each nesting level reserves its own slots. A map field needs the most here: name table,
    // result, field name, map table, key and value, which makes six. A refusal is what finally
    // ends very deep nesting.
    if (!lua_checkstack(L_, 8)) return false;
    const gp::Reflection* r = msg.GetReflection();
    PushFieldTable(L_, cache_, type);
    lua_createtable(L_, 0, static_cast<int>(type.fields.size()));
    // Taken as an absolute index, because the fields pushed below would shift a relative one. Slot
    // i + 1 of this table holds the name of type.fields[i].
    const int names = lua_gettop(L_) - 1;
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        PbField& field = type.fields[i];
        const FD* fd = field.descriptor;
        if (fd->is_repeated()) {
            int count = r->FieldSize(msg, fd);
            if (count == 0 && !st_.defaultValues) continue;
            lua_rawgeti(L_, names, static_cast<int>(i + 1));
            if (fd->is_map()) {
                if (!PushMap(msg, field, count)) return false;
            } else {
                lua_createtable(L_, count, 0);
                for (int k = 0; k < count; ++k) {
                    if (!PushValue(msg, field, k)) return false;
                    lua_rawseti(L_, -2, k + 1);
                }
            }
            lua_rawset(L_, -3);
            continue;
        }
        // For a proto3 field without presence, HasField is true only for a non-default value, so
        // an int32 holding 0 takes this branch as well.
        if (!r->HasField(msg, fd)) {
            // Absent: fields with their own presence (messages, oneof members,
            // proto3 `optional`) stay nil; the others read as their default.
            if (!st_.defaultValues || fd->cpp_type() == FD::CPPTYPE_MESSAGE || fd->containing_oneof()) continue;
        }
        lua_rawgeti(L_, names, static_cast<int>(i + 1));
        if (!PushValue(msg, field, -1)) return false;
        lua_rawset(L_, -3);
    }
    // Drops the name table from beneath the result, leaving the single value that callers expect.
    lua_remove(L_, names);
    return true;
}

}  // namespace

// Leaves one value on the stack in either case: the table on true, the error text on false. The
// size limit comes first because the parser takes its length as an int.
bool DecodeBytesViaReflection(lua_State* L, PbState& st, PbType& type, const char* data, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        lua_pushliteral(L, "message too large");
        return false;
    }
    PushTypeCache(L, st);
    const int cache = lua_gettop(L);
    // This may be the type's shared scratch message, so it must go back through Release on both
    // outcomes, and only after PushMessage has finished reading it.
    gp::Message* msg = st.registry.Acquire(type);
    const char* reason = nullptr;
    std::string missing;
    // Parsing clears the message first, so leftovers in a reused scratch message do no harm. The
    // partial variant accepts missing required fields, which lets the next branch report them
    // apart from malformed bytes.
    if (!msg->ParsePartialFromArray(data, static_cast<int>(size))) {
        reason = "malformed message";
    } else if (type.hasRequired && !msg->IsInitialized()) {
        missing = msg->InitializationErrorString();
    }
    bool ok = reason == nullptr && missing.empty();
    if (ok) {
        Decoder decoder(L, st, cache);
        ok = decoder.PushMessage(*msg, type);
        if (!ok) reason = "message nested too deeply";
    }
    st.registry.Release(type, msg);
    if (ok) {
        lua_replace(L, cache);
        lua_settop(L, cache);
        return true;
    }
    // Removes the cache table together with whatever an aborted walk left above it.
    lua_settop(L, cache - 1);
    // At most one of reason and missing is set, so the text reads "malformed message (pkg.Msg)" or
    // "required field(s) missing: id (pkg.Msg)".
    std::string text = std::string(reason ? reason : "required field(s) missing: ") + missing + " (" +
                       type.descriptor->full_name() + ")";
    lua_pushlstring(L, text.data(), text.size());
    return false;
}

}  // namespace orv::lualibs
