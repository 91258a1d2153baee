// Prefabs for scripts: Instantiate of a prefab or a live object, and prefab
// files read from and written to text.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/assets/Resources.h"
#include "engine/prefab/Prefab.h"
#include "luabind/State.h"

namespace engine {

namespace {

template <class T>
T* Try(const luabind::Value& v) {
    if (v.IsNil()) return nullptr;
    try {
        return v.As<T*>();
    } catch (const luabind::Error&) {
        return nullptr;
    }
}

// A transform, a scene object or any component of one names the parent.
Transform* ParentOf(const luabind::Value& v) {
    if (auto* t = Try<Transform>(v)) return t;
    if (auto* g = Try<GameObject>(v)) return g->transform();
    if (auto* c = Try<Component>(v)) return c->transform();
    if (!v.IsNil()) throw std::invalid_argument("Instantiate: the parent is not a transform, scene object or component");
    return nullptr;
}

GameObject* InstantiateAny(const luabind::Value& original, const luabind::Value& parent) {
    Transform* under = ParentOf(parent);
    if (auto* p = Try<Prefab>(original)) return Instantiate(*p, under);
    if (auto* g = Try<GameObject>(original)) return Instantiate(*g, under);
    if (auto* c = Try<Component>(original); c && c->gameObject()) return Instantiate(*c->gameObject(), under);
    throw std::invalid_argument("Instantiate: the original is not a prefab or a scene object");
}

Object* BuiltInAsset(const std::string& name, AssetKind kind) { return Resources::Load(name, kind); }

}  // namespace

void RegisterPrefab(luabind::State& lua) {
    lua.Class<Prefab>("Prefab")
        .Inherits<Object>()
        /// @lua Prefab.FromJson(name, json) -> Prefab -- assets it names come from the built-in resources; a refused file raises an error naming the reason
        .Static("FromJson",
                [](const std::string& name, const std::string& text) {
                    std::string error;
                    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
                    Prefab* p = Prefab::FromJson(name, bytes, BuiltInAsset, error);
                    if (!p) throw std::invalid_argument("Prefab.FromJson " + name + ": " + error);
                    return p;
                })
        /// @lua Prefab.ToJson(gameObjectOrPrefab) -> text -- the tree as a prefab file (registered components only)
        .Static("ToJson",
                [](const luabind::Value& v) {
                    if (auto* p = Try<Prefab>(v)) return WritePrefabJson(p->document());
                    if (auto* g = Try<GameObject>(v)) return WritePrefabJson(PrefabDocument::Capture(*g));
                    throw std::invalid_argument("Prefab.ToJson: not a prefab or a scene object");
                })
        /// @lua Prefab.Capture(gameObject) -> Prefab -- a prefab asset holding a snapshot of the tree
        .Static("Capture", [](GameObject* g) -> Prefab* {
            if (!g) return nullptr;
            return Prefab::Create(g->name(), PrefabDocument::Capture(*g));
        });
    lua.Class<Object>("Object")
        /// @lua Object.Instantiate(original, parent) -> GameObject -- also the global Instantiate; original: Prefab or GameObject; parent: Transform, GameObject or nil
        .Static("Instantiate", [](const luabind::Value& o, const luabind::Value& p) { return InstantiateAny(o, p); })
        .Static("Instantiate", [](const luabind::Value& o) { return InstantiateAny(o, luabind::Value()); });
    lua.DoString("Instantiate = Object.Instantiate", "=(prefab binding)");
}

}  // namespace engine
