/*
 * Keeps the loaded descriptor files and derives from them the per-message tables that encoding and
 * decoding work with. Load builds old and new files into a separate pool and swaps it in only when
 * all of them succeed. PbType records are made on first lookup and live until the next Clear or
 * Load that brings new files; either one frees them and advances the generation, which tells the
 * Lua-side type cache that its pointers are stale. Acquire and Release lend out message objects,
 * one of them reusable per type.
 */
#include "lualibs/pb/PbRegistry.h"

#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace orv::lualibs {

namespace gp = google::protobuf;

namespace {

// One collector serves all builds of a Load call. Its text reads like "a.proto: pkg.Msg.id:
// reason", without the middle part when no element is named.
class CollectErrors : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element_name, const gp::Message*,
                  ErrorLocation, const std::string& message) override {
        if (!text.empty()) return;  // the first error is the useful one
        text = filename + ": " + (element_name.empty() ? "" : element_name + ": ") + message;
    }
    std::string text;
};

// Whether any message reachable from `d` has a required field, i.e. whether
// a parsed message can be incomplete at all.
bool HasRequiredFields(const gp::Descriptor* d, std::unordered_set<const gp::Descriptor*>& seen) {
    // Breaks the recursion on types that contain themselves. Returning false for a type already
    // seen loses nothing, since its first visit reports any required field.
    if (!seen.insert(d).second) return false;
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        if (f->is_required()) return true;
        if (f->message_type() && HasRequiredFields(f->message_type(), seen)) return true;
    }
    return false;
}

bool HasRequiredFields(const gp::Descriptor* d) {
    std::unordered_set<const gp::Descriptor*> seen;
    return HasRequiredFields(d, seen);
}

// Removes one leading dot only: ".pkg.Msg" becomes "pkg.Msg".
std::string_view StripDot(std::string_view name) {
    return (!name.empty() && name.front() == '.') ? name.substr(1) : name;
}

}  // namespace

// Going through Clear means pool_ and factory_ exist from the start, so lookups need no null
// check.
PbRegistry::PbRegistry() { Clear(); }
PbRegistry::~PbRegistry() { ResetTypes(); }

// Frees each PbType, so pointers handed out earlier become invalid. The new generation makes
// PushTypeCache start a fresh table instead of returning them.
void PbRegistry::ResetTypes() {
    typesByDescriptor_.clear();
    types_.clear();  // scratch messages go before the factory that made them
    ++generation_;
}

void PbRegistry::Clear() {
    ResetTypes();
    // The factory refers to the pool and must be gone before the assignment below destroys the old
    // one.
    factory_.reset();
    pool_ = std::make_unique<gp::DescriptorPool>();
    factory_ = std::make_unique<gp::DynamicMessageFactory>(pool_.get());
    files_.clear();
}

// No member changes until the swap at the end, so each failing return leaves the loaded types
// usable. *error is written only on failure.
bool PbRegistry::Load(std::string_view bytes, std::string* error) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        *error = "descriptor set too large";
        return false;
    }
    gp::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        *error = "not a serialized FileDescriptorSet";
        return false;
    }

    // Covers loaded files and those met earlier in this set, so a file listed twice with equal
    // contents is skipped and one with differing contents is refused.
    std::unordered_map<std::string, std::string> known;
    for (const auto& f : files_) known.emplace(f.name, f.bytes);
    std::vector<const gp::FileDescriptorProto*> fresh;
    for (const auto& file : set.file()) {
        std::string serialized = file.SerializeAsString();
        auto it = known.find(file.name());
        if (it != known.end()) {
            if (it->second != serialized) {
                *error = "file '" + file.name() + "' is already loaded with other contents";
                return false;
            }
            continue;
        }
        known.emplace(file.name(), std::move(serialized));
        // These pointers refer into set, which lives until the function returns.
        fresh.push_back(&file);
    }
    // Leaving early when nothing is new keeps existing PbType pointers and the generation valid.
    if (fresh.empty()) return true;

    // Build the old files and the new ones into a new pool, dependencies
    // first, and only swap it in when every file built.
    auto pool = std::make_unique<gp::DescriptorPool>();
    CollectErrors errors;
    std::vector<LoadedFile> built;
    // files_ is stored in build order, so the dependencies of each file are already in the new
    // pool when its turn comes.
    for (const auto& f : files_) {
        gp::FileDescriptorProto proto;
        proto.ParseFromString(f.bytes);
        if (pool->BuildFileCollectingErrors(proto, &errors) == nullptr) {
            *error = errors.text;
            return false;
        }
        built.push_back(f);
    }
    std::unordered_set<std::string> done;
    for (const auto& f : files_) done.insert(f.name);
    // Repeated passes make the order within the set irrelevant. If a needs b and a comes first,
    // pass one skips a and builds b, and pass two builds a.
    while (!fresh.empty()) {
        bool progressed = false;
        for (auto it = fresh.begin(); it != fresh.end();) {
            const gp::FileDescriptorProto& file = **it;
            bool ready = true;
            for (const auto& dep : file.dependency()) {
                if (!done.count(dep)) { ready = false; break; }
            }
            if (!ready) { ++it; continue; }
            if (pool->BuildFileCollectingErrors(file, &errors) == nullptr) {
                *error = errors.text.empty() ? "cannot build '" + file.name() + "'" : errors.text;
                return false;
            }
            done.insert(file.name());
            built.push_back({file.name(), known[file.name()]});
            it = fresh.erase(it);
            progressed = true;
        }
        // A full pass without a build means an absent dependency or an import cycle. For a and b
        // importing each other, the message names a as needing b.
        if (!progressed) {
            const gp::FileDescriptorProto& file = *fresh.front();
            std::string missing;
            for (const auto& dep : file.dependency()) {
                if (!done.count(dep)) { missing = dep; break; }
            }
            *error = "'" + file.name() + "' needs '" + missing + "', which is not loaded";
            return false;
        }
    }

    // Same teardown order as in Clear: types with their scratch messages, then the factory, then
    // the old pool.
    ResetTypes();
    factory_.reset();
    pool_ = std::move(pool);
    factory_ = std::make_unique<gp::DynamicMessageFactory>(pool_.get());
    files_ = std::move(built);
    return true;
}

// Gives null for unknown names and for enums. The result is valid only until the types are next
// reset.
PbType* PbRegistry::FindMessage(std::string_view name) {
    const gp::Descriptor* d = pool_->FindMessageTypeByName(std::string(StripDot(name)));
    return d ? TypeOf(d) : nullptr;
}

const gp::EnumDescriptor* PbRegistry::FindEnum(std::string_view name) const {
    return pool_->FindEnumTypeByName(std::string(StripDot(name)));
}

// Resolved on first use rather than in TypeOf, so a message type that contains itself does not
// recurse without end. The field must be a message field, as others have no message_type().
PbType* PbRegistry::MessageTypeOf(PbField& field) {
    if (!field.messageType) field.messageType = TypeOf(field.descriptor->message_type());
    return field.messageType;
}

PbType* PbRegistry::TypeOf(const gp::Descriptor* descriptor) {
    auto it = typesByDescriptor_.find(descriptor);
    if (it != typesByDescriptor_.end()) return it->second;
    auto type = std::make_unique<PbType>();
    // Ids run from 1 in creation order and serve as integer keys in the Lua type cache, where type
    // names are string keys.
    type->id = static_cast<int>(types_.size()) + 1;
    type->descriptor = descriptor;
    type->prototype = factory_->GetPrototype(descriptor);
    type->isMapEntry = descriptor->options().map_entry();
    type->fields.reserve(static_cast<std::size_t>(descriptor->field_count()));
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const gp::FieldDescriptor* fd = descriptor->field(i);
        PbField field;
        field.descriptor = fd;
        field.type = fd->type();
        field.number = fd->number();
        field.repeated = fd->is_repeated();
        field.packed = fd->is_packed();
        field.map = fd->is_map();
        field.hasPresence = fd->has_presence();
        field.required = fd->is_required();
        field.message = fd->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE;
        field.oneof = fd->real_containing_oneof();
        field.utf8 = fd->type() == gp::FieldDescriptor::TYPE_STRING &&
                     fd->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
        // Decided by the file that defines the enum, not the one that uses it: a proto2 message
        // with a proto3 enum field gets an open enum.
        field.closedEnum = fd->enum_type() && fd->enum_type()->file()->syntax() != gp::FileDescriptor::SYNTAX_PROTO3;
        // Marks fields that read as their default when absent. containing_oneof() also covers
        // proto3 `optional`, which sits in a synthetic oneof, so those are left out.
        field.defaultable = !field.repeated && !field.message && !field.required && !fd->containing_oneof();
        type->fields.push_back(field);
        type->byNumber.push_back(i);
    }
    // byNumber holds indexes into fields, ordered by field number; fields itself stays in
    // declaration order.
    std::sort(type->byNumber.begin(), type->byNumber.end(), [&](int a, int b) {
        return descriptor->field(a)->number() < descriptor->field(b)->number();
    });
    const int maxNumber = type->byNumber.empty() ? 0 : descriptor->field(type->byNumber.back())->number();
    // Direct lookup from number to index + 1, with 0 for no such field. Fields numbered 1 and 5
    // give six entries, with [1] = 1 and [5] = 2. Above the limit the table stays empty, leaving
    // the sorted byNumber.
    if (maxNumber <= 1024) {
        type->byNumberTable.assign(static_cast<std::size_t>(maxNumber) + 1, 0);
        for (int i = 0; i < descriptor->field_count(); ++i) type->byNumberTable[descriptor->field(i)->number()] = i + 1;
    }
    type->hasRequired = HasRequiredFields(descriptor);
    // types_ owns the object through a unique_ptr, so this address holds even when the container
    // grows.
    PbType* raw = type.get();
    types_.push_back(std::move(type));
    typesByDescriptor_.emplace(descriptor, raw);
    return raw;
}

// The first borrower gets the type's scratch message, created once and possibly still holding
// earlier data. While it is out, for instance when a type is nested in itself, further callers get
// a new message of their own.
gp::Message* PbRegistry::Acquire(PbType& type) {
    if (type.scratchBusy) return type.prototype->New();
    type.scratchBusy = true;
    if (!type.scratch) type.scratch.reset(type.prototype->New());
    return type.scratch.get();
}

// Pair with each Acquire, before the types are reset: the comparison needs a live PbType. The
// scratch message is kept for reuse and any other is deleted.
void PbRegistry::Release(PbType& type, gp::Message* message) {
    if (message == type.scratch.get()) type.scratchBusy = false;
    else delete message;
}

}  // namespace orv::lualibs
