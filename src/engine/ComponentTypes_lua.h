// Component classes that scripts name by text: GetComponent("Image"),
// AddComponent("CanvasGroup"). Each binder adds the classes it binds; the
// table is filled once at start-up on the main thread and only read after.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine::luatypes {

struct ComponentType {
    std::function<Component*(const GameObject&)> get;
    std::function<std::vector<Component*>(const GameObject&)> getAll;
    std::function<Component*(const GameObject&, bool)> inChildren;
    std::function<Component*(GameObject&)> add;  // empty for abstract classes and transforms
};

inline std::map<std::string, ComponentType, std::less<>>& Table() {
    static std::map<std::string, ComponentType, std::less<>> table;
    return table;
}

template <typename T>
void Add(const std::string& name) {
    ComponentType type;
    type.get = [](const GameObject& g) -> Component* { return g.GetComponent<T>(); };
    type.getAll = [](const GameObject& g) {
        std::vector<Component*> out;
        for (T* c : g.GetComponents<T>()) out.push_back(c);
        return out;
    };
    type.inChildren = [](const GameObject& g, bool inactive) -> Component* {
        return g.GetComponentInChildren<T>(inactive);
    };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> && !std::is_base_of_v<Transform, T>)
        type.add = [](GameObject& g) -> Component* { return g.AddComponent<T>(); };
    Table()[name] = std::move(type);
}

// Throws std::invalid_argument naming the type when it is unknown.
inline const ComponentType& Find(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) throw std::invalid_argument("unknown component type '" + name + "'");
    return it->second;
}

}  // namespace engine::luatypes
