// The message types the pb module knows: a descriptor pool built from loaded
// FileDescriptorSets, a dynamic message factory over it, and per-type caches
// (field list, a reusable message) so that encode and decode never resolve
// names through the pool on the hot path.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv::lualibs {

struct PbType;

struct PbField {
    const google::protobuf::FieldDescriptor* descriptor = nullptr;
    // Copies of descriptor facts read on every value (the descriptor's own
    // accessors resolve lazily and cost a call each).
    google::protobuf::FieldDescriptor::Type type = google::protobuf::FieldDescriptor::TYPE_INT32;
    int number = 0;
    bool repeated = false;
    bool packed = false;
    bool map = false;
    bool hasPresence = false;
    bool required = false;
    bool message = false;  // message or group
    bool utf8 = false;        // a proto3 string: must be valid UTF-8
    bool closedEnum = false;  // a proto2 enum: only listed values
    // Absent, it reads as its default on decode: a scalar without presence
    // of its own (not a message, oneof member, proto3 `optional` or required).
    bool defaultable = false;
    const google::protobuf::OneofDescriptor* oneof = nullptr;  // real oneofs only
    // Fields of message type (map entries included): the nested type,
    // resolved when first needed. Owned by the registry.
    PbType* messageType = nullptr;
};

struct PbType {
    int id = 0;  // 1-based, dense; lets the Lua side index its own caches
    const google::protobuf::Descriptor* descriptor = nullptr;
    const google::protobuf::Message* prototype = nullptr;
    std::vector<PbField> fields;  // declaration order
    std::vector<int> byNumber;    // indexes into `fields`, ascending field number (wire order)
    std::vector<int> byNumberTable;  // [number] = index + 1 (0: none), when numbers are small

    // Index into `fields` of the field with this number, or -1.
    int IndexOfNumber(int number) const {
        if (!byNumberTable.empty()) {
            return (number > 0 && number < static_cast<int>(byNumberTable.size())) ? byNumberTable[number] - 1 : -1;
        }
        int lo = 0, hi = static_cast<int>(byNumber.size()) - 1;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            int n = fields[static_cast<std::size_t>(byNumber[mid])].descriptor->number();
            if (n == number) return byNumber[mid];
            if (n < number) lo = mid + 1;
            else hi = mid - 1;
        }
        return -1;
    }
    bool isMapEntry = false;
    bool hasRequired = false;  // some reachable message has a required field

    // Encode's key look-up without a Lua table read: Lua strings are interned,
    // so a key equal to a field name is the very string object the type's Lua
    // field table holds. Filled when that table is made (PushFieldTable) and
    // valid while `namesTable` is the table in use; the table keeps the name
    // strings alive, so no other live string can share their addresses.
    const void* namesTable = nullptr;
    std::vector<const char*> nameSlots;  // open addressing by address, size a power of two
    std::vector<int> nameIndexes;        // field index of each slot
    // Field index of the name string at `name` (lua_tolstring's pointer), or -1.
    int IndexOfName(const char* name) const {
        const std::size_t mask = nameSlots.size() - 1;
        std::size_t i = NameHash(name) & mask;
        while (nameSlots[i]) {
            if (nameSlots[i] == name) return nameIndexes[i];
            i = (i + 1) & mask;
        }
        return -1;
    }
    static std::size_t NameHash(const char* name) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(name) >> 4) * 0x9E3779B97F4A7C15ull >> 40);
    }

    // One message kept per type for encode and decode; `scratchBusy` tells a
    // re-entrant use to take a fresh one instead.
    std::unique_ptr<google::protobuf::Message> scratch;
    bool scratchBusy = false;
};

class PbRegistry {
public:
    PbRegistry();
    ~PbRegistry();
    PbRegistry(const PbRegistry&) = delete;
    PbRegistry& operator=(const PbRegistry&) = delete;

    // Registers every file of a serialized FileDescriptorSet. All or nothing:
    // on failure nothing changes and *error says why. Files already loaded
    // with identical contents are skipped; a file of the same name with other
    // contents is refused. Adding new files rebuilds the pool, which ends the
    // life of every PbType handed out before (see Generation()).
    bool Load(std::string_view bytes, std::string* error);

    // Forgets every file and type.
    void Clear();

    // Message type by full name ("game.RoleInfo"; a leading '.' is allowed).
    PbType* FindMessage(std::string_view name);
    // The type of a message field's value (or map entry), cached on the field.
    PbType* MessageTypeOf(PbField& field);
    const google::protobuf::EnumDescriptor* FindEnum(std::string_view name) const;

    // Changes whenever previously returned PbType pointers become invalid.
    unsigned Generation() const { return generation_; }
    std::size_t FileCount() const { return files_.size(); }

    // Takes the type's reusable message (not cleared: parsing clears it), or
    // a new one when it is in use. Give it back with Release.
    google::protobuf::Message* Acquire(PbType& type);
    void Release(PbType& type, google::protobuf::Message* message);

private:
    PbType* TypeOf(const google::protobuf::Descriptor* descriptor);
    void ResetTypes();

    struct LoadedFile {
        std::string name;
        std::string bytes;  // serialized FileDescriptorProto
    };
    std::vector<LoadedFile> files_;  // in build order
    std::unique_ptr<google::protobuf::DescriptorPool> pool_;
    std::unique_ptr<google::protobuf::DynamicMessageFactory> factory_;
    std::vector<std::unique_ptr<PbType>> types_;
    std::unordered_map<const google::protobuf::Descriptor*, PbType*> typesByDescriptor_;
    unsigned generation_ = 0;
};

}  // namespace orv::lualibs
