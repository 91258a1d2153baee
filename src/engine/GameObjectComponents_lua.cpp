// Component look-up by class name for scripts, on GameObject and Component:
// go:GetComponent("Image"), go:AddComponent("CanvasGroup"). The names are the
// classes' Lua names; results reach Lua as their own class.
#include "engine/ComponentTypes_lua.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "luabind/State.h"

namespace engine {

namespace {
Component* Get(const GameObject& g, const std::string& type) {
    // The transform is a component too, asked for by its own name.
    if (type == "Transform") return g.transform();
    if (type == "RectTransform") return g.rectTransform();
    return luatypes::Find(type).get(g);
}
Component* Add(GameObject& g, const std::string& type) {
    const auto& t = luatypes::Find(type);
    if (!t.add) throw std::invalid_argument("component type '" + type + "' cannot be added");
    return t.add(g);
}
std::vector<Component*> All(const GameObject& g, const std::string& type) { return luatypes::Find(type).getAll(g); }
}  // namespace

void RegisterComponentLookups(luabind::State& lua) {
    lua.Class<GameObject>("GameObject")
        /// @lua GameObject:GetComponent(typeName) -> Component|nil -- by class name ("Image", "Text", ...)
        .Method("GetComponent", [](const GameObject& g, std::string type) { return Get(g, type); })
        /// @lua GameObject:GetComponents(typeName) -> array of Component
        .Method("GetComponents", [](const GameObject& g, std::string type) { return All(g, type); })
        /// @lua GameObject:GetComponentInChildren(typeName, includeInactive) -> Component|nil
        .Method("GetComponentInChildren",
                [](const GameObject& g, std::string type, bool inactive) { return luatypes::Find(type).inChildren(g, inactive); })
        .Method("GetComponentInChildren",
                [](const GameObject& g, std::string type) { return luatypes::Find(type).inChildren(g, false); })
        /// @lua GameObject:AddComponent(typeName) -> Component
        .Method("AddComponent", [](GameObject& g, std::string type) { return Add(g, type); })
        /// @lua GameObject.rectTransform -- RectTransform|nil, read-only (UI objects)
        .ReadOnly("rectTransform", [](const GameObject& g) { return g.rectTransform(); })
        /// @lua GameObject.NewUI(name) -> GameObject -- an object whose transform is a RectTransform
        .Static("NewUI", [](std::string name) { return GameObject::Create(std::move(name), true); });

    lua.Class<Component>("Component")
        /// @lua Component:GetComponent(typeName) -> Component|nil -- on the same object
        .Method("GetComponent", [](const Component& c, std::string type) -> Component* {
            return c.gameObject() ? Get(*c.gameObject(), type) : nullptr;
        })
        /// @lua Component:GetComponentInChildren(typeName) -> Component|nil
        .Method("GetComponentInChildren", [](const Component& c, std::string type) -> Component* {
            return c.gameObject() ? luatypes::Find(type).inChildren(*c.gameObject(), false) : nullptr;
        });
}

}  // namespace engine
