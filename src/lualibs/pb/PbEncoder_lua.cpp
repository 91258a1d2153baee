// Lua table -> wire bytes, written straight from the descriptors (no
// intermediate message): fields in ascending number order as libprotobuf
// writes them, proto3 implicit-presence zeros left out, packed repeated
// scalars where the field says so. Tables are read raw (no metamethods run),
// so no Lua code runs while a message is being written.
#include "lualibs/pb/PbNumbers.h"
#include "lualibs/pb/PbState_lua.h"
#include "lualibs/pb/PbWireWriter.h"

#include <climits>
#include <cstring>

namespace orv::lualibs {

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

constexpr int kMaxDepth = 100;  // libprotobuf's own parse nesting limit

struct Failure {
    std::string path;    // "bag[2].count", built while unwinding
    std::string reason;  // "integer expected, got string"
};

enum class Mode {
    Tagged,    // tag and value
    Implicit,  // tag and value unless the value is its type's zero (proto3 implicit presence)
    Packed,    // value only, inside a packed run
};

// Message collects a table's values, Field picks the single, repeated or map form, and Write emits
// one value, calling Message again for nested tables. A false return means failure.reason is set
// and every caller must stop and return false. Bytes already written stay in the output buffer,
// and EncodeTable then returns the error text instead of them.
class Encoder {
public:
    Encoder(lua_State* L, PbState& st, int cacheIndex, std::string& out)
        : L_(L), st_(st), cache_(cacheIndex), w_(out) {}

    // table has to be an absolute stack index, because Message pushes onto the stack before and
    // while it reads the table; a negative index would come to mean another slot.
    bool Message(PbType& type, int table, int depth);
    Failure failure;

private:
    bool Field(PbField& field, int value, int depth);
    bool Map(PbField& field, int table, int depth);
    bool Write(PbField& field, int value, Mode mode, int depth);
    bool Fail(std::string reason) {
        failure.reason = std::move(reason);
        return false;
    }
    // Reads the type name from the stack, so it must run before the offending value is popped.
    bool Expected(const char* what, int value) {
        return Fail(std::string(what) + " expected, got " + luaL_typename(L_, value));
    }
    // Callers add steps from the innermost outwards: "count" first, then "[2]" gives "[2].count",
    // then "bag" gives "bag[2].count". No dot goes in front of a bracket.
    void Prefix(const std::string& step) {
        if (!failure.path.empty() && failure.path.front() != '[') failure.path = step + "." + failure.path;
        else failure.path = step + failure.path;
    }
    // A null fromText means the field takes numbers only. The 64-bit cases pass a parser because a
    // Lua double holds every integer only up to 2^53: 9007199254740993 has to come as a string to
    // arrive exactly.
    template <typename T>
    bool Integer(int value, bool (*fromDouble)(double, T*), bool (*fromText)(std::string_view, T*), T* out);
    bool Enum(const PbField& field, int value, std::int32_t* out);

    lua_State* L_;
    PbState& st_;
    // Stack index of the type cache that EncodeTable pushed; it must stay in place until the
    // outermost Message returns.
    int cache_;
    PbWireWriter w_;
    // Stack slots of the present fields' values, one run per message level.
    std::vector<int> slots_;
};

template <typename T>
bool Encoder::Integer(int value, bool (*fromDouble)(double, T*), bool (*fromText)(std::string_view, T*), T* out) {
    // The type is tested before any conversion because lua_tolstring turns a number into a string
    // in place. Map passes its live key through here, and changing that key would break the next
    // lua_next.
    int t = lua_type(L_, value);
    if (t == LUA_TNUMBER) {
        if (fromDouble(lua_tonumber(L_, value), out)) return true;
        lua_pushfstring(L_, "number %f is not an integer in range", lua_tonumber(L_, value));
        // Copied before the pop, since Lua may collect its own string once it has left the stack.
        std::string text = lua_tostring(L_, -1);
        lua_pop(L_, 1);
        return Fail(std::move(text));
    }
    if (t == LUA_TSTRING && fromText) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L_, value, &len);
        if (fromText(std::string_view(s, len), out)) return true;
        // At most 40 bytes of the input are quoted, so a huge string does not flood the error
        // message.
        return Fail("'" + std::string(s, len < 40 ? len : 40) + "' is not a decimal integer in range");
    }
    return Expected(fromText ? "integer or decimal string" : "integer", value);
}

// Takes a value name or a number. Unlisted numbers pass for open enums, and only a field with
// closedEnum set refuses them.
bool Encoder::Enum(const PbField& field, int value, std::int32_t* out) {
    const gp::EnumDescriptor* e = field.descriptor->enum_type();
    int t = lua_type(L_, value);
    if (t == LUA_TSTRING) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L_, value, &len);
        const gp::EnumValueDescriptor* ev = e->FindValueByName(std::string(s, len));
        if (!ev) return Fail("'" + std::string(s, len) + "' is not a value of " + e->full_name());
        *out = ev->number();
        return true;
    }
    if (t != LUA_TNUMBER) return Expected("enum name or number", value);
    if (!DoubleToInt32(lua_tonumber(L_, value), out)) return Fail("enum number is not an int32");
    // proto2 enums are closed: an unlisted number is not a value.
    if (field.closedEnum && !e->FindValueByNumber(*out)) {
        return Fail(std::to_string(*out) + " is not a value of " + e->full_name());
    }
    return true;
}

// Each case validates first and tests for zero afterwards, so a value of the wrong type fails even
// in a field whose zero would be left out. With value 0, Implicit writes nothing, Tagged writes
// tag and zero, and Packed writes the zero alone.
bool Encoder::Write(PbField& field, int value, Mode mode, int depth) {
    const int number = field.number;
    const bool tagged = mode != Mode::Packed;
    const bool implicit = mode == Mode::Implicit;
    switch (field.type) {
    case FD::TYPE_INT32:
    case FD::TYPE_SINT32:
    case FD::TYPE_SFIXED32: {
        std::int32_t v;
        if (!Integer<std::int32_t>(value, DoubleToInt32, nullptr, &v)) return false;
        if (implicit && v == 0) return true;
        if (field.type == FD::TYPE_SFIXED32) {
            if (tagged) w_.Tag(number, WireType::Fixed32);
            w_.Fixed32(static_cast<std::uint32_t>(v));
        } else {
            if (tagged) w_.Tag(number, WireType::Varint);
            // The two types differ on the wire: sint32 is zigzag coded, so -1 becomes 1, whereas a
            // negative int32 is sign-extended to 64 bits and takes ten bytes.
            field.type == FD::TYPE_SINT32 ? w_.SInt32(v) : w_.Int32(v);
        }
        return true;
    }
    case FD::TYPE_UINT32:
    case FD::TYPE_FIXED32: {
        std::uint32_t v;
        if (!Integer<std::uint32_t>(value, DoubleToUInt32, nullptr, &v)) return false;
        if (implicit && v == 0) return true;
        if (field.type == FD::TYPE_FIXED32) {
            if (tagged) w_.Tag(number, WireType::Fixed32);
            w_.Fixed32(v);
        } else {
            if (tagged) w_.Tag(number, WireType::Varint);
            w_.Varint(v);
        }
        return true;
    }
    case FD::TYPE_INT64:
    case FD::TYPE_SINT64:
    case FD::TYPE_SFIXED64: {
        std::int64_t v;
        if (!Integer<std::int64_t>(value, DoubleToInt64, ParseInt64, &v)) return false;
        if (implicit && v == 0) return true;
        if (field.type == FD::TYPE_SFIXED64) {
            if (tagged) w_.Tag(number, WireType::Fixed64);
            w_.Fixed64(static_cast<std::uint64_t>(v));
        } else {
            if (tagged) w_.Tag(number, WireType::Varint);
            // The cast keeps the two's complement bits, so an int64 of -1 goes out as the varint
            // of 2^64-1.
            field.type == FD::TYPE_SINT64 ? w_.SInt64(v) : w_.Varint(static_cast<std::uint64_t>(v));
        }
        return true;
    }
    case FD::TYPE_UINT64:
    case FD::TYPE_FIXED64: {
        std::uint64_t v;
        if (!Integer<std::uint64_t>(value, DoubleToUInt64, ParseUInt64, &v)) return false;
        if (implicit && v == 0) return true;
        if (field.type == FD::TYPE_FIXED64) {
            if (tagged) w_.Tag(number, WireType::Fixed64);
            w_.Fixed64(v);
        } else {
            if (tagged) w_.Tag(number, WireType::Varint);
            w_.Varint(v);
        }
        return true;
    }
    case FD::TYPE_DOUBLE: {
        if (lua_type(L_, value) != LUA_TNUMBER) return Expected("number", value);
        double v = lua_tonumber(L_, value);
        if (implicit && v == 0) return true;  // as libprotobuf: -0.0 counts as zero
        if (tagged) w_.Tag(number, WireType::Fixed64);
        std::uint64_t bits;
        // memcpy takes the bit pattern without breaking the aliasing rules.
        std::memcpy(&bits, &v, sizeof bits);
        w_.Fixed64(bits);
        return true;
    }
    case FD::TYPE_FLOAT: {
        if (lua_type(L_, value) != LUA_TNUMBER) return Expected("number", value);
        float v;
        if (!DoubleToFloat(lua_tonumber(L_, value), &v)) return Fail("number out of range for float");
        // The zero test looks at the narrowed float, the value that would be written, not at the
        // Lua double.
        if (implicit && v == 0) return true;
        if (tagged) w_.Tag(number, WireType::Fixed32);
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        w_.Fixed32(bits);
        return true;
    }
    case FD::TYPE_BOOL: {
        // Only real booleans are accepted, because lua_toboolean would read 0 and "" as true.
        if (lua_type(L_, value) != LUA_TBOOLEAN) return Expected("boolean", value);
        bool v = lua_toboolean(L_, value) != 0;
        if (implicit && !v) return true;
        if (tagged) w_.Tag(number, WireType::Varint);
        w_.Varint(v ? 1 : 0);
        return true;
    }
    case FD::TYPE_ENUM: {
        std::int32_t v;
        if (!Enum(field, value, &v)) return false;
        if (implicit && v == 0) return true;
        if (tagged) w_.Tag(number, WireType::Varint);
        w_.Int32(v);
        return true;
    }
    case FD::TYPE_STRING:
    case FD::TYPE_BYTES: {
        if (lua_type(L_, value) != LUA_TSTRING) return Expected("string", value);
        std::size_t len = 0;
        const char* s = lua_tolstring(L_, value, &len);
        // A proto3 peer refuses the whole message over one bad string field.
        if (field.utf8 && !IsValidUtf8(std::string_view(s, len))) {
            return Fail("string is not valid UTF-8 (use a bytes field for raw bytes)");
        }
        if (implicit && len == 0) return true;
        // The tag needs no mode test here or for messages: protobuf allows packing only for
        // numeric, bool and enum fields.
        w_.Tag(number, WireType::Length);
        w_.Bytes(s, len);
        return true;
    }
    case FD::TYPE_MESSAGE:
    case FD::TYPE_GROUP: {
        // mode plays no part for messages. An empty table given for a field is still written, as a
        // tag with length 0, so the reader sees the field as present.
        if (lua_type(L_, value) != LUA_TTABLE) return Expected("table", value);
        PbType* sub = st_.registry.MessageTypeOf(field);
        // A group carries no length; its end is marked by an end tag with the same field number.
        if (field.type == FD::TYPE_GROUP) {
            w_.Tag(number, WireType::StartGroup);
            if (!Message(*sub, value, depth + 1)) return false;
            w_.Tag(number, WireType::EndGroup);
            return true;
        }
        w_.Tag(number, WireType::Length);
        // The length is unknown until the body is written, so mark remembers where it belongs.
        // Nested messages open and close their own marks in between, innermost first.
        std::size_t mark = w_.BeginLength();
        if (!Message(*sub, value, depth + 1)) return false;
        w_.EndLength(mark);
        return true;
    }
    }
    return Fail("unsupported field type");
}

// Writes one length-delimited entry per pair, in the order lua_next yields, which Lua leaves
// unspecified; equal tables may therefore give different bytes. An empty table writes nothing.
bool Encoder::Map(PbField& field, int table, int depth) {
    PbType* entry = st_.registry.MessageTypeOf(field);
    // protobuf declares every map entry type with the key as its first field and the value as its
    // second.
    PbField& keyField = entry->fields[0];
    PbField& valueField = entry->fields[1];
    lua_pushnil(L_);
    while (lua_next(L_, table) != 0) {
        int key = lua_gettop(L_) - 1;
        w_.Tag(field.number, WireType::Length);
        std::size_t mark = w_.BeginLength();
        // Both parts use Tagged, so zero keys and values are written out. depth + 1 counts the
        // entry as a message level of its own: a message value in a map of the top message is
        // encoded at depth 2.
        if (!Write(keyField, key, Mode::Tagged, depth + 1)) {
            failure.reason = "map key: " + failure.reason;
            lua_pop(L_, 2);
            return false;
        }
        if (!Write(valueField, key + 1, Mode::Tagged, depth + 1)) {
            // Name the entry by its key when the key reads as text.
            int kt = lua_type(L_, key);
            // lua_tostring may convert a number key in place, which is harmless only because the
            // traversal ends here. The copy is taken before the pop.
            std::string k = (kt == LUA_TSTRING || kt == LUA_TNUMBER) ? lua_tostring(L_, key) : "?";
            lua_pop(L_, 2);
            Prefix("[" + k + "]");
            return false;
        }
        w_.EndLength(mark);
        // Only the value is popped; lua_next needs the key to go on.
        lua_pop(L_, 1);
    }
    return true;
}

bool Encoder::Field(PbField& field, int value, int depth) {
    if (field.map) {
        if (lua_type(L_, value) != LUA_TTABLE) return Expected("table", value);
        return Map(field, value, depth);
    }
    if (!field.repeated) return Write(field, value, field.hasPresence ? Mode::Tagged : Mode::Implicit, depth);

    if (lua_type(L_, value) != LUA_TTABLE) return Expected("array table", value);
    const int n = static_cast<int>(lua_objlen(L_, value));
    // Leaving before the tag keeps an empty array from writing an empty packed run.
    if (n == 0) return true;
    const bool packed = field.packed;
    std::size_t mark = 0;
    if (packed) {
        w_.Tag(field.number, WireType::Length);
        mark = w_.BeginLength();
    }
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L_, value, i);
        // A nil inside 1..n stops the encoding: a hole at 2 in field "ids" is reported as field
        // 'ids[2]': value expected, got nil.
        bool ok = !lua_isnil(L_, -1) || Expected("value", -1);
        // Elements never use Implicit, since dropping a zero would shorten the array and shift the
        // elements after it.
        ok = ok && Write(field, lua_gettop(L_), packed ? Mode::Packed : Mode::Tagged, depth);
        lua_pop(L_, 1);
        if (!ok) {
            Prefix("[" + std::to_string(i) + "]");
            return false;
        }
    }
    if (packed) w_.EndLength(mark);
    return true;
}

bool Encoder::Message(PbType& type, int table, int depth) {
    // The top message has depth 0, so depth 100 still passes and 101 fails. This also ends the
    // recursion for a table that contains itself.
    if (depth > kMaxDepth) return Fail("messages nested too deeply (a table that contains itself?)");
    const int n = static_cast<int>(type.fields.size());
    // Room for one value per field, the names table, the current key and value, and the few
    // temporaries pushed by the helpers. Each nested message reserves its own.
    if (!lua_checkstack(L_, n + 8)) return Fail("Lua stack exhausted");
    const int top = lua_gettop(L_);
    PushFieldTable(L_, cache_, type);
    const int names = top + 1;
    // The direct lookup is used only if the table just pushed is the very one recorded in
    // type.namesTable; otherwise names are looked up in that Lua table.
    const bool fastNames = type.namesTable == lua_topointer(L_, names) && !type.nameSlots.empty();
    // Kept as an offset, not a pointer, because nested messages grow slots_ and may move its
    // storage. Slot 0 means absent, as Lua stack indices start at 1.
    const std::size_t base = slots_.size();
    slots_.resize(base + static_cast<std::size_t>(n), 0);
    // Restores the stack and slots_ to their state on entry. Map and Field depend on this, because
    // they pop their own entries by count after a failure.
    auto fail = [&] {
        lua_settop(L_, top);
        slots_.resize(base);
        return false;
    };

    // One pass over the table: check every key, keep each value on the stack.
    lua_pushnil(L_);
    while (lua_next(L_, table) != 0) {
        const int key = lua_gettop(L_) - 1;
        if (lua_type(L_, key) != LUA_TSTRING) {
            Fail(std::string("field names must be strings, got ") + luaL_typename(L_, key) + " in " +
                 type.descriptor->full_name());
            return fail();
        }
        int index;
        if (fastNames) {
            index = type.IndexOfName(lua_tostring(L_, key)) + 1;
        } else {
            // lua_rawget replaces its key, so it gets a copy. The table holds field index plus
            // one, and an unknown name yields nil, which lua_tointeger reads as 0.
            lua_pushvalue(L_, key);
            lua_rawget(L_, names);
            index = static_cast<int>(lua_tointeger(L_, -1));
            lua_pop(L_, 1);
        }
        if (index <= 0) {
            failure.path = lua_tostring(L_, key);
            Fail("no such field in " + type.descriptor->full_name());
            return fail();
        }
        // Keep the value where the key was; the key, above it, drives lua_next.
        lua_insert(L_, key);
        slots_[base + static_cast<std::size_t>(index - 1)] = key;
    }

    // Then the fields in wire order.
    for (int index : type.byNumber) {
        PbField& field = type.fields[static_cast<std::size_t>(index)];
        const FD* fd = field.descriptor;
        const int slot = slots_[base + static_cast<std::size_t>(index)];
        if (slot == 0) {
            if (field.required) {
                failure.path = fd->name();
                Fail("required field is missing");
                return fail();
            }
            continue;
        }
        if (const gp::OneofDescriptor* oneof = field.oneof) {
            for (int m = 0; m < oneof->field_count(); ++m) {
                const FD* other = oneof->field(m);
                // Works because all keys were collected before any field is written. Presence
                // alone counts: two members conflict even if one of them holds zero.
                if (other != fd && slots_[base + static_cast<std::size_t>(other->index())] != 0) {
                    Fail("oneof '" + oneof->name() + "' has both '" + fd->name() + "' and '" + other->name() + "'");
                    return fail();
                }
            }
        }
        if (!Field(field, slot, depth)) {
            Prefix(fd->name());
            return fail();
        }
    }
    lua_settop(L_, top);
    slots_.resize(base);
    return true;
}

}  // namespace

// Leaves exactly one new value on the stack: the encoded bytes when it returns true, the error
// text when it returns false. tableIndex must be absolute, as the cache is pushed before the table
// is read.
bool EncodeTable(lua_State* L, PbState& st, PbType& type, int tableIndex) {
    PushTypeCache(L, st);
    const int cache = lua_gettop(L);
    // Drops what an earlier call left, including a partial message after a failure.
    st.wire.clear();
    bool ok;
    std::string text;
    {
        Encoder encoder(L, st, cache, st.wire);
        ok = encoder.Message(type, tableIndex, 0);
        // Checked once the whole message is built: 2147483647 bytes pass, one more fails.
        if (ok && st.wire.size() > static_cast<std::size_t>(INT_MAX)) {
            encoder.failure.reason = "message larger than 2 GiB";
            ok = false;
        }
        if (!ok) {
            text = "pb.encode " + type.descriptor->full_name() + ": ";
            if (!encoder.failure.path.empty()) text += "field '" + encoder.failure.path + "': ";
            text += encoder.failure.reason;
        }
    }
    lua_settop(L, cache - 1);
    if (ok) lua_pushlstring(L, st.wire.data(), st.wire.size());
    else lua_pushlstring(L, text.data(), text.size());
    return ok;
}

}  // namespace orv::lualibs
