// Wire bytes -> Lua table, read straight from the descriptors with the same
// rules as libprotobuf's parser: last value wins for singular fields, message
// fields seen twice merge, repeated fields append and accept packed and
// unpacked runs alike, a oneof keeps its last member, fields with an
// unexpected wire type and unknown numbers are skipped, unknown values of
// closed (proto2) enums are dropped, proto3 strings must be UTF-8, nesting
// stops at 100 levels. All reads are bounded by PbWireReader.
#include "lualibs/pb/PbNumbers.h"
#include "lualibs/pb/PbState_lua.h"
#include "lualibs/pb/PbWireReader.h"

#include <climits>

namespace orv::lualibs {

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

// The outermost message has depth 0, so depth 100 is still accepted and 101 fails. Skipped fields
// get only what is left of this budget.
constexpr int kMaxDepth = 100;

// The default, 0, is the varint type shared by the integer, bool and enum types. Repeated scalars
// may also arrive packed as type 2, which Field works out for itself.
std::uint32_t WireTypeOf(FD::Type type) {
    switch (type) {
    case FD::TYPE_DOUBLE: case FD::TYPE_FIXED64: case FD::TYPE_SFIXED64: return 1;
    case FD::TYPE_FLOAT: case FD::TYPE_FIXED32: case FD::TYPE_SFIXED32: return 5;
    case FD::TYPE_STRING: case FD::TYPE_BYTES: case FD::TYPE_MESSAGE: return 2;
    case FD::TYPE_GROUP: return 3;
    default: return 0;
    }
}

// Works for a single DecodeBytes call and builds the result on the Lua stack, addressing tables by
// absolute index. Message reads tags and hands known fields to Field, which calls Scalar, MapEntry
// or Message again for nested types. A false return ends the whole decode, so failing paths may
// leave values on the stack for DecodeBytes to clear.
class Decoder {
public:
    Decoder(lua_State* L, PbState& st, int cacheIndex) : L_(L), st_(st), cache_(cacheIndex) {}

    // Merges the fields read from `in` into the table at `table` (`fresh`:
    // the table was made empty for this message). A group (groupNumber > 0)
    // ends at its end tag.
    bool Message(PbType& type, PbWireReader& in, int table, int depth, bool fresh, int groupNumber = 0);
    // Every required field present, through nested messages; else *path names one.
    bool Required(PbType& type, int table, std::string* path, int depth);

    // Reported whenever a method returns false without setting a more exact text.
    std::string reason = "malformed message";

private:
    enum class Read { Fail, Value, Drop };  // Drop: an unknown closed-enum value, nothing pushed
    // Value means the Lua value is on top of the stack and *zero is set; Fail and Drop leave *zero
    // unwritten.
    Read Scalar(const PbField& field, PbWireReader& in, bool* zero);
    bool Field(PbField& field, int index, std::uint32_t tag, PbWireReader& in, int table, int names, int depth);
    // Sized for one key per field, so that filling the table seldom has to rehash it.
    void NewMessageTable(PbType& type) { lua_createtable(L_, 0, static_cast<int>(type.fields.size())); }
    bool MapEntry(PbField& field, PbWireReader& in, int map, int depth);
    // Pushes t[name] as a table, created (and *created set) when absent.
    bool PushArray(int table, int names, int index);
    // A table this field just created that got no element (an empty packed
    // run, only dropped values) is taken away again: nothing was on the wire.
    void DropIfEmpty(int table, int names, int index, int array, std::size_t seen) {
        // lua_next finds an entry in maps and arrays alike, where a length would only tell about
        // arrays. It pushes a key and a value when there is one, and nothing otherwise.
        lua_pushnil(L_);
        const bool empty = lua_next(L_, array) == 0;
        if (!empty) {
            lua_pop(L_, 2);
            return;
        }
        lua_rawgeti(L_, names, index + 1);
        lua_pushnil(L_);
        lua_rawset(L_, table);
        // With the mark gone, FillDefaults treats the field as one that never appeared.
        seen_[seen] = 0;
    }
    void PushDefault(const FD* fd);
    void FillDefaults(PbType& type, int table, int names, std::size_t seenBase, bool fresh);
    bool Fail(std::string why) {
        reason = std::move(why);
        return false;
    }


    lua_State* L_;
    PbState& st_;
    // Absolute stack index of the table from PushTypeCache, which must stay in place during the
    // decode.
    int cache_;
    // Per message level: which fields the bytes set (one run per level), so
    // that filling defaults into a fresh table needs no lookups.
    std::vector<char> seen_;
    // Start of the current message's run in seen_; field i is at seenBase_ + i. If the outer
    // message has three fields, they use 0 to 2 and a nested message starts at 3.
    std::size_t seenBase_ = 0;
};

// Reads one value of the field's declared type; the caller has already checked the wire type.
// 32-bit integers fit a Lua double exactly, while 64-bit ones go through helpers because a double
// is exact only up to 2^53.
Decoder::Read Decoder::Scalar(const PbField& field, PbWireReader& in, bool* zero) {
    const FD* fd = field.descriptor;
    std::uint64_t v = 0;
    std::uint32_t v32 = 0;
    switch (field.type) {
    case FD::TYPE_INT32:
        // A negative int32 is sent as a sign-extended 64-bit varint, so only the low 32 bits
        // count: 2^64 - 1 becomes -1.
        if (!in.Varint(&v)) return Read::Fail;
        *zero = static_cast<std::int32_t>(v) == 0;
        lua_pushnumber(L_, static_cast<std::int32_t>(v));
        return Read::Value;
    case FD::TYPE_UINT32:
        if (!in.Varint(&v)) return Read::Fail;
        *zero = static_cast<std::uint32_t>(v) == 0;
        lua_pushnumber(L_, static_cast<std::uint32_t>(v));
        return Read::Value;
    case FD::TYPE_SINT32: {
        if (!in.Varint(&v)) return Read::Fail;
        const auto u = static_cast<std::uint32_t>(v);
        // Zigzag decoding: the lowest bit is the sign. For u = 3 the shift gives 1 and the mask is
        // all ones, so the result is -2; for u = 4 the mask is 0 and the result is 2.
        const auto s = static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1));
        *zero = s == 0;
        lua_pushnumber(L_, s);
        return Read::Value;
    }
    case FD::TYPE_INT64:
        if (!in.Varint(&v)) return Read::Fail;
        *zero = v == 0;
        PushInt64(L_, static_cast<std::int64_t>(v));
        return Read::Value;
    case FD::TYPE_UINT64:
        if (!in.Varint(&v)) return Read::Fail;
        *zero = v == 0;
        PushUInt64(L_, v);
        return Read::Value;
    case FD::TYPE_SINT64: {
        if (!in.Varint(&v)) return Read::Fail;
        // The same zigzag step on all 64 bits, without cutting the varint first.
        const auto s = static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
        *zero = s == 0;
        PushInt64(L_, s);
        return Read::Value;
    }
    case FD::TYPE_BOOL:
        if (!in.Varint(&v)) return Read::Fail;
        *zero = v == 0;
        lua_pushboolean(L_, v != 0);
        return Read::Value;
    case FD::TYPE_ENUM: {
        if (!in.Varint(&v)) return Read::Fail;
        const auto n = static_cast<std::int32_t>(v);
        const gp::EnumDescriptor* e = fd->enum_type();
        // The varint is already consumed, so dropping the value lets reading go on at the next
        // tag.
        if (field.closedEnum && !e->FindValueByNumber(n)) return Read::Drop;
        *zero = n == 0;
        PushEnum(L_, st_, e, n);
        return Read::Value;
    }
    case FD::TYPE_FIXED32:
    case FD::TYPE_SFIXED32:
        if (!in.Fixed32(&v32)) return Read::Fail;
        *zero = v32 == 0;
        if (field.type == FD::TYPE_FIXED32) lua_pushnumber(L_, v32);
        else lua_pushnumber(L_, static_cast<std::int32_t>(v32));
        return Read::Value;
    case FD::TYPE_FIXED64:
    case FD::TYPE_SFIXED64:
        if (!in.Fixed64(&v)) return Read::Fail;
        *zero = v == 0;
        if (field.type == FD::TYPE_FIXED64) PushUInt64(L_, v);
        else PushInt64(L_, static_cast<std::int64_t>(v));
        return Read::Value;
    case FD::TYPE_FLOAT: {
        if (!in.Fixed32(&v32)) return Read::Fail;
        float f;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&f, &v32, sizeof f);
        *zero = f == 0;
        lua_pushnumber(L_, f);
        return Read::Value;
    }
    case FD::TYPE_DOUBLE: {
        if (!in.Fixed64(&v)) return Read::Fail;
        double d;
        std::memcpy(&d, &v, sizeof d);
        *zero = d == 0;
        lua_pushnumber(L_, d);
        return Read::Value;
    }
    case FD::TYPE_STRING:
    case FD::TYPE_BYTES: {
        const char* data;
        std::size_t size;
        if (!in.Bytes(&data, &size)) return Read::Fail;
        // Checked before anything is pushed, and reported with the field's name in place of the
        // general text.
        if (field.utf8 && !IsValidUtf8(std::string_view(data, size))) {
            reason = "string field '" + fd->name() + "' is not valid UTF-8";
            return Read::Fail;
        }
        *zero = size == 0;
        // Pushed by length, so zero bytes inside the data survive, and Lua keeps its own copy.
        lua_pushlstring(L_, data, size);
        return Read::Value;
    }
    case FD::TYPE_MESSAGE:
    case FD::TYPE_GROUP:
        break;
    }
    // Messages and groups have no scalar form; Field and MapEntry handle them before they would
    // get here.
    return Read::Fail;
}

// Leaves the field's table on top either way and returns true only when it had to create it. The
// names table counts from 1, so field 0 has its name at slot 1.
bool Decoder::PushArray(int table, int names, int index) {
    lua_rawgeti(L_, names, index + 1);
    lua_rawget(L_, table);
    if (lua_istable(L_, -1)) return false;
    lua_pop(L_, 1);
    lua_newtable(L_);
    lua_rawgeti(L_, names, index + 1);
    // The extra copy is consumed by the rawset, so the new table itself stays on top for the
    // caller.
    lua_pushvalue(L_, -2);
    lua_rawset(L_, table);
    return true;
}

// Reads an entry as a small message with the key as field 1 and the value as field 2, which may
// come in any order, more than once or not at all. Both have fixed stack slots: a later scalar
// replaces an earlier one, and nil after the loop means absent.
bool Decoder::MapEntry(PbField& field, PbWireReader& in, int map, int depth) {
    const char* data;
    std::size_t size;
    if (!in.Bytes(&data, &size)) return false;
    PbType* entry = st_.registry.MessageTypeOf(field);
    PbField& keyField = entry->fields[0];
    PbField& valueField = entry->fields[1];
    const FD* vfd = valueField.descriptor;
    const bool messageValue = vfd->cpp_type() == FD::CPPTYPE_MESSAGE;
    PbWireReader sub(data, data + size);
    lua_pushnil(L_);  // key
    lua_pushnil(L_);  // value
    const int key = lua_gettop(L_) - 1;
    const int value = key + 1;
    bool drop = false;
    while (!sub.AtEnd()) {
        std::uint32_t tag;
        // An end tag is malformed here, because an entry is bounded by its length and not by a
        // group.
        if (!sub.Tag(&tag) || (tag >> 3) == 0 || (tag & 7) == 4) return false;
        const std::uint32_t number = tag >> 3;
        bool zero;
        if (number == 1 && (tag & 7) == WireTypeOf(keyField.type)) {
            if (Scalar(keyField, sub, &zero) != Read::Value) return false;
            lua_replace(L_, key);
        } else if (number == 2 && (tag & 7) == 2 && messageValue) {
            const char* vd;
            std::size_t vs;
            if (!sub.Bytes(&vd, &vs)) return false;
            PbType& valueType = *st_.registry.MessageTypeOf(valueField);
            // A message value seen twice in the same entry merges into the table from the first
            // time.
            const bool fresh = !lua_istable(L_, value);
            if (fresh) {
                NewMessageTable(valueType);
                lua_replace(L_, value);
            }
            PbWireReader vin(vd, vd + vs);
            if (!Message(valueType, vin, value, depth + 1, fresh)) return false;
        } else if (number == 2 && !messageValue && (tag & 7) == WireTypeOf(valueField.type)) {
            Read r = Scalar(valueField, sub, &zero);
            if (r == Read::Fail) return false;
            // The last value decides: an unknown enum number followed by a known one still stores
            // the entry.
            drop = r == Read::Drop;
            if (r == Read::Value) lua_replace(L_, value);
        } else if (!sub.Skip(tag, kMaxDepth - depth)) {
            return false;
        }
    }
    // A missing key stands for its type's default, such as 0 or an empty string. It must be filled
    // in, since lua_rawset raises an error on a nil key.
    if (lua_isnil(L_, key)) {
        PushDefault(keyField.descriptor);
        lua_replace(L_, key);
    }
    if (lua_isnil(L_, value)) {
        if (messageValue) {
            PbType& valueType = *st_.registry.MessageTypeOf(valueField);
            NewMessageTable(valueType);
            lua_replace(L_, value);
            // Decoding an empty range runs just the defaults step, so a missing message value
            // looks the same as one sent with no content.
            PbWireReader empty(data, data);
            if (!Message(valueType, empty, value, depth + 1, true)) return false;
        } else {
            PushDefault(vfd);
            lua_replace(L_, value);
        }
    }
    if (!drop) lua_rawset(L_, map);  // a later entry with the same key wins
    // Clears both slots when the entry was dropped; after a store they are gone already.
    lua_settop(L_, key - 1);
    return true;
}

// Stores one occurrence of a known field whose tag has just been read. An unsuitable wire type is
// skipped, not treated as an error. On success the stack is back at its entry height.
bool Decoder::Field(PbField& field, int index, std::uint32_t tag, PbWireReader& in, int table, int names,
                    int depth) {
    const FD* fd = field.descriptor;
    const std::uint32_t wire = tag & 7;
    const std::uint32_t expected = WireTypeOf(field.type);
    const int top = lua_gettop(L_);
    // Marked once the field holds something; skipped or dropped values leave
    // it to the defaults.
    // (An index, not a reference: nested messages grow seen_.)
    const std::size_t seen = seenBase_ + static_cast<std::size_t>(index);

    // Tested before the repeated case, because protobuf counts map fields as repeated too.
    if (field.map) {
        if (wire != 2) return in.Skip(tag, kMaxDepth - depth);
        const bool created = PushArray(table, names, index);
        seen_[seen] = 1;
        bool ok = MapEntry(field, in, top + 1, depth);
        // Only a table made by this occurrence may be removed; an older one belongs to earlier
        // entries.
        if (ok && created) DropIfEmpty(table, names, index, top + 1, seen);
        lua_settop(L_, top);
        return ok;
    }

    const bool message = field.message;
    if (field.repeated) {
        // A repeated int32 expects wire type 0, so type 2 means a packed run. A repeated string
        // expects 2 anyway, so there type 2 is a single element.
        const bool packedRun = wire == 2 && !message && expected != 2;  // a packable scalar
        if (!packedRun && wire != expected) return in.Skip(tag, kMaxDepth - depth);
        const bool created = PushArray(table, names, index);
        seen_[seen] = 1;
        const int array = top + 1;
        // Continues after the elements of earlier occurrences, so packed and unpacked pieces end
        // up in one sequence.
        int n = static_cast<int>(lua_objlen(L_, array));
        if (message) {
            PbType& sub = *st_.registry.MessageTypeOf(field);
            NewMessageTable(sub);
            const int child = lua_gettop(L_);
            bool ok;
            if (field.type == FD::TYPE_GROUP) {
                // A group has no length prefix, so it reads from the shared reader up to its end
                // tag; a message gets a reader over its own bytes.
                ok = Message(sub, in, child, depth + 1, true, fd->number());
            } else {
                const char* data;
                std::size_t size;
                ok = in.Bytes(&data, &size);
                PbWireReader run(data, ok ? data + size : data);
                ok = ok && Message(sub, run, child, depth + 1, true);
            }
            // Relies on Message restoring the stack on success, which leaves the child on top.
            if (ok) lua_rawseti(L_, array, n + 1);
            lua_settop(L_, top);
            return ok;
        }
        bool zero;
        if (!packedRun) {
            Read r = Scalar(field, in, &zero);
            if (r == Read::Value) lua_rawseti(L_, array, n + 1);
            if (r == Read::Drop && created) DropIfEmpty(table, names, index, array, seen);
            lua_settop(L_, top);
            return r != Read::Fail;
        }
        const char* data;
        std::size_t size;
        if (!in.Bytes(&data, &size)) return false;
        PbWireReader run(data, data + size);
        while (!run.AtEnd()) {
            Read r = Scalar(field, run, &zero);
            // The stack is left as it is, since the failure travels up to DecodeBytes, which
            // resets it.
            if (r == Read::Fail) return false;
            // The counter moves only for stored values, so dropped enum numbers leave no holes in
            // the array.
            if (r == Read::Value) lua_rawseti(L_, array, ++n);
        }
        if (created) DropIfEmpty(table, names, index, array, seen);
        lua_settop(L_, top);
        return true;
    }

    if (wire != expected) return in.Skip(tag, kMaxDepth - depth);
    // A oneof keeps only its last member.
    if (const gp::OneofDescriptor* oneof = field.oneof) {
        // Clears every other member by name, whether or not it was set, as storing nil under an
        // absent key changes nothing. A member's index() is its position in the whole message,
        // which matches the names table.
        for (int m = 0; m < oneof->field_count(); ++m) {
            if (oneof->field(m) == fd) continue;
            lua_rawgeti(L_, names, oneof->field(m)->index() + 1);
            lua_pushnil(L_);
            lua_rawset(L_, table);
        }
    }
    // The name goes on the stack first, so that the value pushed after it forms the pair
    // lua_rawset expects.
    lua_rawgeti(L_, names, index + 1);
    if (message) {
        // A message seen again merges into the first.
        PbType& sub = *st_.registry.MessageTypeOf(field);
        lua_pushvalue(L_, -1);
        lua_rawget(L_, table);
        const bool fresh = !lua_istable(L_, -1);
        if (fresh) {
            lua_pop(L_, 1);
            // Takes the place of the popped nil, so the child is on top in both cases.
            NewMessageTable(sub);
        }
        const int child = lua_gettop(L_);
        bool ok;
        if (field.type == FD::TYPE_GROUP) {
            ok = Message(sub, in, child, depth + 1, fresh, fd->number());
        } else {
            const char* data;
            std::size_t size;
            ok = in.Bytes(&data, &size);
            PbWireReader run(data, ok ? data + size : data);
            ok = ok && Message(sub, run, child, depth + 1, fresh);
        }
        // Takes the name and the child together. When merging, this stores the same table again.
        if (ok) lua_rawset(L_, table);
        lua_settop(L_, top);
        seen_[seen] = 1;
        return ok;
    }
    bool zero = false;
    Read r = Scalar(field, in, &zero);
    if (r == Read::Value) {
        // Implicit presence: a zero on the wire is the same as no value (which
        // reads as that zero when defaults are filled in).
        if (zero && !field.hasPresence && !st_.defaultValues) {
            lua_pop(L_, 1);
            // Nil is stored instead of leaving the field alone, so that a zero also erases an
            // earlier value: 5 followed by 0 leaves the field absent.
            lua_pushnil(L_);
        }
        lua_rawset(L_, table);
        seen_[seen] = 1;
    }
    lua_settop(L_, top);
    return r != Read::Fail;
}

// Pushes one value in every case, in the same Lua form that Scalar gives a decoded one, so scripts
// cannot tell the two apart by type.
void Decoder::PushDefault(const FD* fd) {
    switch (fd->cpp_type()) {
    case FD::CPPTYPE_INT32: lua_pushnumber(L_, fd->default_value_int32()); return;
    case FD::CPPTYPE_UINT32: lua_pushnumber(L_, fd->default_value_uint32()); return;
    case FD::CPPTYPE_INT64: PushInt64(L_, fd->default_value_int64()); return;
    case FD::CPPTYPE_UINT64: PushUInt64(L_, fd->default_value_uint64()); return;
    case FD::CPPTYPE_DOUBLE: lua_pushnumber(L_, fd->default_value_double()); return;
    case FD::CPPTYPE_FLOAT: lua_pushnumber(L_, fd->default_value_float()); return;
    case FD::CPPTYPE_BOOL: lua_pushboolean(L_, fd->default_value_bool()); return;
    case FD::CPPTYPE_STRING: PushText(L_, fd->default_value_string()); return;
    case FD::CPPTYPE_ENUM: PushEnum(L_, st_, fd->enum_type(), fd->default_value_enum()->number()); return;
    case FD::CPPTYPE_MESSAGE: lua_newtable(L_); return;
    }
    lua_pushnil(L_);
}

// Gives absent repeated fields an empty table and absent defaultable fields their default. In a
// fresh table the marks tell what is present; when merging, the table itself is asked, because the
// marks cover only the current occurrence.
void Decoder::FillDefaults(PbType& type, int table, int names, std::size_t seenBase, bool fresh) {
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        if (fresh && seen_[seenBase + i]) continue;
        const PbField& field = type.fields[i];
        const bool repeated = field.repeated;
        if (!repeated && !field.defaultable) continue;
        lua_rawgeti(L_, names, static_cast<int>(i) + 1);
        if (!fresh) {  // merging: the table may hold values from an earlier occurrence
            lua_pushvalue(L_, -1);
            lua_rawget(L_, table);
            if (!lua_isnil(L_, -1)) {
                // Removes the found value and the name, which keeps the stack level across the
                // loop.
                lua_pop(L_, 2);
                continue;
            }
            lua_pop(L_, 1);
        }
        if (repeated) lua_newtable(L_);
        else PushDefault(field.descriptor);
        lua_rawset(L_, table);
    }
}

bool Decoder::Message(PbType& type, PbWireReader& in, int table, int depth, bool fresh, int groupNumber) {
    if (depth > kMaxDepth) return Fail("message nested too deeply");
    // Every open level keeps values on the Lua stack while the nested ones run, so each one
    // reserves its own room.
    if (!lua_checkstack(L_, 16)) return Fail("Lua stack exhausted");
    const int top = lua_gettop(L_);
    PushFieldTable(L_, cache_, type);
    const int names = top + 1;
    const std::size_t outerBase = seenBase_;
    const std::size_t base = seen_.size();
    // The new run goes at the end, zeroed. Growing may move the vector's storage, so runs are
    // addressed by index.
    seen_.resize(base + type.fields.size(), 0);
    seenBase_ = base;
    struct Restore {  // every return leaves the seen stack as it found it
        Decoder& d;
        std::size_t outer, base;
        ~Restore() {
            d.seen_.resize(base);
            d.seenBase_ = outer;
        }
    } restore{*this, outerBase, base};
    // A plain message ends with its reader, while a group must still meet its end tag.
    bool ended = groupNumber == 0;
    while (!in.AtEnd()) {
        std::uint32_t tag;
        if (!in.Tag(&tag) || (tag >> 3) == 0) return false;
        const int number = static_cast<int>(tag >> 3);
        if ((tag & 7) == 4) {
            // Field numbers are never 0 at this point, so in a plain message, where groupNumber is
            // 0, any end tag fails here.
            if (number != groupNumber) return false;
            ended = true;
            break;
        }
        const int index = type.IndexOfNumber(number);
        bool ok = index < 0 ? in.Skip(tag, kMaxDepth - depth)
                            : Field(type.fields[static_cast<std::size_t>(index)], index, tag, in, table, names, depth);
        if (!ok) return false;
    }
    if (!ended) return false;  // a group cut off before its end tag
    // Runs after the last field, when the marks are complete, and before Restore discards them.
    if (st_.defaultValues) FillDefaults(type, table, names, base, fresh);
    lua_settop(L_, top);
    return true;
}

// Checks the finished table instead of the bytes, so required fields spread over several merged
// occurrences count together.
bool Decoder::Required(PbType& type, int table, std::string* path, int depth) {
    if (depth > kMaxDepth || !lua_checkstack(L_, 8)) return false;
    const gp::Descriptor* d = type.descriptor;
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        PbField& field = type.fields[i];
        const FD* fd = field.descriptor;
        const bool message = fd->cpp_type() == FD::CPPTYPE_MESSAGE;
        if (!fd->is_required() && !message) continue;
        PbType* sub = message ? st_.registry.MessageTypeOf(field) : nullptr;
        // Optional messages whose type has nothing required are not visited, which saves walking
        // their tables.
        if (!fd->is_required() && !sub->hasRequired) continue;
        lua_pushlstring(L_, fd->name().data(), fd->name().size());
        lua_rawget(L_, table);
        const int value = lua_gettop(L_);
        bool ok = true;
        if (lua_isnil(L_, value)) {
            // An absent optional message has nothing to check, whatever its type requires.
            ok = !fd->is_required();
            if (!ok) *path = fd->name();
        } else if (fd->is_map()) {
            PbField& valueField = sub->fields[1];
            PbType* valueType = valueField.descriptor->cpp_type() == FD::CPPTYPE_MESSAGE
                                    ? st_.registry.MessageTypeOf(valueField) : nullptr;
            lua_pushnil(L_);
            // Scalar map values have no valueType, so the loop does not start for them.
            while (ok && valueType && lua_next(L_, value) != 0) {
                ok = Required(*valueType, lua_gettop(L_), path, depth + 1);
                // Pops the value but keeps the key, which lua_next needs to find the following
                // entry.
                lua_pop(L_, 1);
            }
            if (!ok) *path = fd->name() + "[]." + *path;
        } else if (fd->is_repeated()) {
            const int n = static_cast<int>(lua_objlen(L_, value));
            for (int k = 1; ok && k <= n; ++k) {
                lua_rawgeti(L_, value, k);
                ok = Required(*sub, lua_gettop(L_), path, depth + 1);
                // The path grows from the inside out: the inner call sets "id" and this line makes
                // it "items[2].id". Lua's numbering from 1 is kept.
                if (!ok) *path = fd->name() + "[" + std::to_string(k) + "]." + *path;
                lua_pop(L_, 1);
            }
        } else if (sub) {
            ok = Required(*sub, value, path, depth + 1);
            if (!ok) *path = fd->name() + "." + *path;
        }
        // Also removes the key that a map loop leaves behind when it stops early.
        lua_settop(L_, value - 1);
        if (!ok) return false;
    }
    (void)d;
    return true;
}

}  // namespace

// Leaves exactly one new value on the stack: the decoded table when it returns true, or the error
// text when it returns false.
bool DecodeBytes(lua_State* L, PbState& st, PbType& type, const char* data, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        lua_pushliteral(L, "message too large");
        return false;
    }
    PushTypeCache(L, st);
    const int cache = lua_gettop(L);
    // Lands right above the cache, which is why its index is cache + 1.
    lua_createtable(L, 0, static_cast<int>(type.fields.size()));
    const int table = cache + 1;
    bool ok;
    // Declared outside the block because the decoder and its reason are gone when the text is
    // pushed.
    std::string text;
    {
        Decoder decoder(L, st, cache);
        PbWireReader in(data, data + size);
        ok = decoder.Message(type, in, table, 0, true);
        std::string missing;
        // Run only after a successful parse, and only for types that can have a required field
        // somewhere.
        if (ok && type.hasRequired && !decoder.Required(type, table, &missing, 0)) {
            ok = false;
            decoder.reason = "required field(s) missing: " + missing;
        }
        if (!ok) text = decoder.reason + " (" + type.descriptor->full_name() + ")";
    }
    if (ok) {
        lua_settop(L, table);
        // Moves the table into the cache's slot, so the caller sees the result alone.
        lua_replace(L, cache);
        return true;
    }
    // Drops the cache, the partly filled table and whatever the failing call left above them.
    lua_settop(L, cache - 1);
    lua_pushlstring(L, text.data(), text.size());
    return false;
}

}  // namespace orv::lualibs
