/*
 * Holds the process-wide table of serialisable classes and answers look-ups by name and by C++
 * type. Add creates an entry once per type; field look-ups then start at an entry and follow its
 * base pointers. The table has no lock of its own.
 */
#include "engine/prefab/ClassRegistry.h"

#include <map>
#include <unordered_map>

namespace engine {

namespace {
struct Table {
    // Held by pointer so that an entry's address survives growth of the vector; both maps and the
    // base_ of derived entries point at it.
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::map<std::string, ClassInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, ClassInfo*> byType;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

std::vector<const FieldInfo*> ClassInfo::Fields() const {
    std::vector<const FieldInfo*> out = base_ ? base_->Fields() : std::vector<const FieldInfo*>{};
    for (const auto& f : fields_) out.push_back(&f);
    return out;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    // Own fields are searched before the base's, so a derived field hides a base field of the same
    // name here, while Fields() lists both.
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return base_ ? base_->FindField(name) : nullptr;
}

ClassInfo& ClassInfo::AddField(FieldInfo field) {
    for (auto& f : fields_) {
        if (f.name == field.name) {
            f = std::move(field);  // a second declaration replaces the first
            return *this;
        }
    }
    fields_.push_back(std::move(field));
    return *this;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    auto& t = table();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Of(std::type_index type) {
    auto& t = table();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

ClassInfo& ClassRegistry::Add(std::string name, std::type_index type, const ClassInfo* base) {
    auto& t = table();
    // The type is checked before the name, so registering a class again returns its first entry,
    // whatever name or base is passed.
    if (auto it = t.byType.find(type); it != t.byType.end()) return *it->second;
    if (t.byName.count(name)) throw std::logic_error("ClassRegistry: the name " + name + " is taken");
    t.classes.push_back(std::make_unique<ClassInfo>(name, type, base));
    ClassInfo* info = t.classes.back().get();
    t.byName.emplace(std::move(name), info);
    t.byType.emplace(type, info);
    return *info;
}

}  // namespace engine
