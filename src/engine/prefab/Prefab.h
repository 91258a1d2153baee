// A prefab asset: an object tree held as data, from a prefab file (bundle
// asset, built-in resource) or captured from a live object. Instantiate
// builds a copy in the scene; references between members of the tree point
// into the copy, references to anything else (assets, other scene objects)
// stay as they are. A particle template is a prefab whose tree holds
// particle systems.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/prefab/PrefabDocument.h"
#include "engine/prefab/PrefabJson.h"

namespace engine {

class Prefab final : public Object {
public:
    // Made in the current engine, which owns it until it is destroyed.
    static Prefab* Create(std::string name, PrefabDocument document, std::vector<Ref<Object>> materials = {});
    // Reads a prefab file; null with `error` set when it is refused.
    static Prefab* FromJson(std::string name, std::span<const std::uint8_t> bytes, const AssetResolver& assets,
                            std::string& error);

    const PrefabDocument& document() const { return document_; }
    // Materials the file defined (shared by every instance).
    const std::vector<Ref<Object>>& materials() const { return materials_; }

    Prefab() = default;

private:
    PrefabDocument document_;
    std::vector<Ref<Object>> materials_;
};

// A copy of the prefab's tree, its root named "<root name>(Clone)", under
// `parent` (a scene root when null). Null for an empty prefab.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// A deep copy of a live object and its descendants (registered components only).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine
