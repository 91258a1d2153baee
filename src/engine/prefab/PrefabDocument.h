// An object tree as data: what a prefab file describes and what Instantiate
// copies. Nodes are stored depth first, the root at index 0; references
// between members of the tree are ObjectLinks by node (and component) index,
// so that building the tree again points them at the new objects. Links to
// anything outside the tree (assets, other scene objects) are kept as they are.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/prefab/ClassRegistry.h"

namespace engine {

class Transform;

struct PrefabComponent {
    const ClassInfo* cls = nullptr;
    std::vector<std::pair<const FieldInfo*, FieldValue>> values;
};

struct PrefabNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    int parent = -1;  // node index; -1 for the root

    Vector3 position;
    Vector3 eulerAngles;
    Vector3 scale = Vector3::one();
    bool rect = false;  // a RectTransform with the values below
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 anchoredPosition, sizeDelta{100, 100};

    std::vector<PrefabComponent> components;
};

struct PrefabDocument {
    std::vector<PrefabNode> nodes;

    // Snapshot of a live object and its descendants (inactive ones too).
    // Components of unregistered classes are left out, with a warning.
    static PrefabDocument Capture(const GameObject& root);

    // Builds the tree in the current scene under `parent` (none: a root),
    // with every field set before any component wakes up. Null for an empty
    // document.
    GameObject* Build(Transform* parent) const;
};

}  // namespace engine
