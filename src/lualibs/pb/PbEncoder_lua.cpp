// Lua table -> message. Tables are read raw (no metamethods run), so no Lua
// code runs while a message is being filled.
#include "lualibs/pb/PbNumbers.h"
#include "lualibs/pb/PbState_lua.h"

#include <google/protobuf/reflection.h>

namespace orv::lualibs {

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

constexpr int kMaxDepth = 100;  // libprotobuf's own parse nesting limit

struct Failure {
    std::string path;    // "bag[2].count", built while unwinding
    std::string reason;  // "integer expected, got string"
};

class Encoder {
public:
    Encoder(lua_State* L, PbState& st, int cacheIndex) : L_(L), st_(st), cache_(cacheIndex) {}

    bool Fill(gp::Message* msg, PbType& type, int table, int depth);
    Failure failure;

private:
    bool FillField(gp::Message* msg, PbType& type, PbField& field, int value, int depth);
    bool FillMap(gp::Message* msg, PbField& field, int table, int depth);
    bool SetValue(gp::Message* msg, PbField& field, int value, bool add, int depth);
    bool Fail(std::string reason) {
        failure.reason = std::move(reason);
        return false;
    }
    bool Expected(const char* what, int value) {
        return Fail(std::string(what) + " expected, got " + luaL_typename(L_, value));
    }
    void Prefix(const std::string& name, long index = 0) {
        std::string step = index > 0 ? name + "[" + std::to_string(index) + "]" : name;
        if (!failure.path.empty() && failure.path.front() != '[') step += ".";
        failure.path = step + failure.path;
    }
    template <typename T>
    bool Integer(int value, bool (*fromDouble)(double, T*), bool (*fromText)(std::string_view, T*), T* out);

    lua_State* L_;
    PbState& st_;
    int cache_;
};

template <typename T>
bool Encoder::Integer(int value, bool (*fromDouble)(double, T*), bool (*fromText)(std::string_view, T*), T* out) {
    int t = lua_type(L_, value);
    if (t == LUA_TNUMBER) {
        if (fromDouble(lua_tonumber(L_, value), out)) return true;
        return Fail("number " + std::to_string(lua_tonumber(L_, value)) + " is not an integer in range");
    }
    if (t == LUA_TSTRING && fromText) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L_, value, &len);
        if (fromText(std::string_view(s, len), out)) return true;
        return Fail("'" + std::string(s, len < 40 ? len : 40) + "' is not a decimal integer in range");
    }
    return Expected(fromText ? "integer or decimal string" : "integer", value);
}

bool Encoder::SetValue(gp::Message* msg, PbField& field, int value, bool add, int depth) {
    const FD* fd = field.descriptor;
    const gp::Reflection* r = msg->GetReflection();
    switch (fd->cpp_type()) {
    case FD::CPPTYPE_INT32: {
        std::int32_t v;
        if (!Integer<std::int32_t>(value, DoubleToInt32, nullptr, &v)) return false;
        add ? r->AddInt32(msg, fd, v) : r->SetInt32(msg, fd, v);
        return true;
    }
    case FD::CPPTYPE_UINT32: {
        std::uint32_t v;
        if (!Integer<std::uint32_t>(value, DoubleToUInt32, nullptr, &v)) return false;
        add ? r->AddUInt32(msg, fd, v) : r->SetUInt32(msg, fd, v);
        return true;
    }
    case FD::CPPTYPE_INT64: {
        std::int64_t v;
        if (!Integer<std::int64_t>(value, DoubleToInt64, ParseInt64, &v)) return false;
        add ? r->AddInt64(msg, fd, v) : r->SetInt64(msg, fd, v);
        return true;
    }
    case FD::CPPTYPE_UINT64: {
        std::uint64_t v;
        if (!Integer<std::uint64_t>(value, DoubleToUInt64, ParseUInt64, &v)) return false;
        add ? r->AddUInt64(msg, fd, v) : r->SetUInt64(msg, fd, v);
        return true;
    }
    case FD::CPPTYPE_DOUBLE: {
        if (lua_type(L_, value) != LUA_TNUMBER) return Expected("number", value);
        double v = lua_tonumber(L_, value);
        add ? r->AddDouble(msg, fd, v) : r->SetDouble(msg, fd, v);
        return true;
    }
    case FD::CPPTYPE_FLOAT: {
        if (lua_type(L_, value) != LUA_TNUMBER) return Expected("number", value);
        float v;
        if (!DoubleToFloat(lua_tonumber(L_, value), &v)) return Fail("number out of range for float");
        add ? r->AddFloat(msg, fd, v) : r->SetFloat(msg, fd, v);
        return true;
    }
    case FD::CPPTYPE_BOOL: {
        if (lua_type(L_, value) != LUA_TBOOLEAN) return Expected("boolean", value);
        bool v = lua_toboolean(L_, value) != 0;
        add ? r->AddBool(msg, fd, v) : r->SetBool(msg, fd, v);
        return true;
    }
    case FD::CPPTYPE_STRING: {
        if (lua_type(L_, value) != LUA_TSTRING) return Expected("string", value);
        std::size_t len = 0;
        const char* s = lua_tolstring(L_, value, &len);
        // A proto3 peer refuses the whole message over one bad string field.
        if (fd->type() == FD::TYPE_STRING && fd->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3 &&
            !IsValidUtf8(std::string_view(s, len))) {
            return Fail("string is not valid UTF-8 (use a bytes field for raw bytes)");
        }
        add ? r->AddString(msg, fd, std::string(s, len)) : r->SetString(msg, fd, std::string(s, len));
        return true;
    }
    case FD::CPPTYPE_ENUM: {
        const gp::EnumDescriptor* e = fd->enum_type();
        int t = lua_type(L_, value);
        int number;
        if (t == LUA_TSTRING) {
            std::size_t len = 0;
            const char* s = lua_tolstring(L_, value, &len);
            const gp::EnumValueDescriptor* ev = e->FindValueByName(std::string(s, len));
            if (!ev) return Fail("'" + std::string(s, len) + "' is not a value of " + e->full_name());
            number = ev->number();
        } else if (t == LUA_TNUMBER) {
            std::int32_t n;
            if (!DoubleToInt32(lua_tonumber(L_, value), &n)) return Fail("enum number is not an int32");
            // proto2 enums are closed: an unlisted number is not a value.
            if (e->file()->syntax() != gp::FileDescriptor::SYNTAX_PROTO3 && !e->FindValueByNumber(n)) {
                return Fail(std::to_string(n) + " is not a value of " + e->full_name());
            }
            number = n;
        } else {
            return Expected("enum name or number", value);
        }
        add ? r->AddEnumValue(msg, fd, number) : r->SetEnumValue(msg, fd, number);
        return true;
    }
    case FD::CPPTYPE_MESSAGE: {
        if (lua_type(L_, value) != LUA_TTABLE) return Expected("table", value);
        PbType* sub = st_.registry.MessageTypeOf(field);
        gp::Message* child = add ? r->AddMessage(msg, fd) : r->MutableMessage(msg, fd);
        return Fill(child, *sub, value, depth + 1);
    }
    }
    return Fail("unsupported field type");
}

bool Encoder::FillMap(gp::Message* msg, PbField& field, int table, int depth) {
    const gp::Reflection* r = msg->GetReflection();
    PbType* entry = st_.registry.MessageTypeOf(field);
    PbField& keyField = entry->fields[0];
    PbField& valueField = entry->fields[1];
    lua_pushnil(L_);
    while (lua_next(L_, table) != 0) {
        int key = lua_gettop(L_) - 1;
        gp::Message* item = r->AddMessage(msg, field.descriptor);
        if (!SetValue(item, keyField, key, false, depth + 1)) {
            failure.reason = "map key: " + failure.reason;
            lua_pop(L_, 2);
            return false;
        }
        if (!SetValue(item, valueField, key + 1, false, depth + 1)) {
            // Name the entry by its key when the key reads as text.
            int kt = lua_type(L_, key);
            std::string k = (kt == LUA_TSTRING || kt == LUA_TNUMBER) ? lua_tostring(L_, key) : "?";
            failure.path = "[" + k + "]" + (failure.path.empty() || failure.path.front() == '[' ? "" : ".") +
                           failure.path;
            lua_pop(L_, 2);
            return false;
        }
        lua_pop(L_, 1);
    }
    return true;
}

bool Encoder::FillField(gp::Message* msg, PbType& type, PbField& field, int value, int depth) {
    const FD* fd = field.descriptor;
    if (fd->is_map()) {
        if (lua_type(L_, value) != LUA_TTABLE) return Expected("table", value);
        return FillMap(msg, field, value, depth);
    }
    if (fd->is_repeated()) {
        if (lua_type(L_, value) != LUA_TTABLE) return Expected("array table", value);
        std::size_t n = lua_objlen(L_, value);
        for (std::size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L_, value, static_cast<int>(i));
            bool ok = !lua_isnil(L_, -1) || Expected("value", -1);
            ok = ok && SetValue(msg, field, lua_gettop(L_), true, depth);
            lua_pop(L_, 1);
            if (!ok) {
                failure.path = "[" + std::to_string(i) + "]" +
                               (failure.path.empty() || failure.path.front() == '[' ? "" : ".") + failure.path;
                return false;
            }
        }
        return true;
    }
    const gp::OneofDescriptor* oneof = fd->real_containing_oneof();
    if (oneof && msg->GetReflection()->HasOneof(*msg, oneof)) {
        const FD* other = msg->GetReflection()->GetOneofFieldDescriptor(*msg, oneof);
        return Fail("oneof '" + oneof->name() + "' already has '" + other->name() + "' set");
    }
    (void)type;
    return SetValue(msg, field, value, false, depth);
}

bool Encoder::Fill(gp::Message* msg, PbType& type, int table, int depth) {
    if (depth > kMaxDepth) return Fail("messages nested too deeply (a table that contains itself?)");
    if (!lua_checkstack(L_, 8)) return Fail("Lua stack exhausted");
    PushFieldTable(L_, cache_, type);
    int fields = lua_gettop(L_);
    lua_pushnil(L_);
    while (lua_next(L_, table) != 0) {
        int value = lua_gettop(L_);
        int key = value - 1;
        if (lua_type(L_, key) != LUA_TSTRING) {
            Fail(std::string("field names must be strings, got ") + luaL_typename(L_, key) + " in " +
                 type.descriptor->full_name());
            lua_settop(L_, fields - 1);
            return false;
        }
        lua_pushvalue(L_, key);
        lua_rawget(L_, fields);
        int index = static_cast<int>(lua_tointeger(L_, -1));
        lua_pop(L_, 1);
        if (index <= 0) {
            failure.path = lua_tostring(L_, key);
            Fail("no such field in " + type.descriptor->full_name());
            lua_settop(L_, fields - 1);
            return false;
        }
        PbField& field = type.fields[static_cast<std::size_t>(index - 1)];
        if (!FillField(msg, type, field, value, depth)) {
            Prefix(field.descriptor->name());
            lua_settop(L_, fields - 1);
            return false;
        }
        lua_pop(L_, 1);
    }
    lua_pop(L_, 1);
    return true;
}

}  // namespace

bool EncodeTable(lua_State* L, PbState& st, PbType& type, int tableIndex) {
    PushTypeCache(L, st);
    int cache = lua_gettop(L);
    gp::Message* msg = st.registry.Acquire(type);
    Encoder encoder(L, st, cache);
    bool ok = encoder.Fill(msg, type, tableIndex, 0);
    if (ok && !msg->IsInitialized()) {
        encoder.failure.reason = "required field(s) missing: " + msg->InitializationErrorString();
        ok = false;
    }
    if (ok) {
        st.wire.clear();
        ok = msg->SerializePartialToString(&st.wire);
        if (!ok) encoder.failure.reason = "message too large to serialize";
    }
    st.registry.Release(type, msg);
    lua_settop(L, cache - 1);
    if (ok) {
        lua_pushlstring(L, st.wire.data(), st.wire.size());
        return true;
    }
    std::string text = "pb.encode " + type.descriptor->full_name() + ": ";
    if (!encoder.failure.path.empty()) text += "field '" + encoder.failure.path + "': ";
    text += encoder.failure.reason;
    lua_pushlstring(L, text.data(), text.size());
    return false;
}

}  // namespace orv::lualibs
