// Lua description of the engine's object model: Object, GameObject, Component.
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "luabind/State.h"

namespace engine {

void RegisterObject(luabind::State& lua) {
    lua.Class<Object>("Object")
        .Destroyable([](Object* o) { return o->AliveToken(); })
        /// @lua Object.name -- text, read and write
        .Property("name", [](const Object& o) { return o.name(); }, [](Object& o, std::string n) { o.SetName(std::move(n)); })
        /// @lua Object:GetInstanceID() -> number
        .Method("GetInstanceID", [](const Object& o) { return static_cast<double>(o.GetInstanceID()); })
        /// @lua Object.Destroy(obj) -- takes effect at the end of the frame
        .Static("Destroy", [](Object* o) { Object::Destroy(o); })
        /// @lua Object.KeepAcrossSceneLoads(gameObject) -- kept across scene loads
        .Static("KeepAcrossSceneLoads", [](GameObject* g) {
            if (g && Engine::Current()) Engine::Current()->KeepAcrossSceneLoads(g);
        });
}

void RegisterGameObject(luabind::State& lua) {
    lua.Class<Component>("Component")
        .Inherits<Object>()
        /// @lua Component.gameObject -- GameObject, read-only
        .ReadOnly("gameObject", [](const Component& c) { return c.gameObject(); })
        /// @lua Component.transform -- Transform, read-only
        .ReadOnly("transform", [](const Component& c) { return c.transform(); })
        /// @lua Component.enabled -- boolean, read and write
        .Property("enabled", [](const Component& c) { return c.enabled(); }, [](Component& c, bool e) { c.SetEnabled(e); })
        /// @lua Component.isActiveAndEnabled -- boolean, read-only
        .ReadOnly("isActiveAndEnabled", [](const Component& c) { return c.isActiveAndEnabled(); });

    lua.Class<GameObject>("GameObject")
        .Inherits<Object>()
        /// @lua GameObject.New(name) -> GameObject -- made in the loaded scene
        .Factory([](std::string name) { return GameObject::Create(std::move(name)); })
        /// @lua GameObject.Find(nameOrPath) -> GameObject|nil
        .Static("Find", [](std::string name) { return GameObject::Find(name); })
        /// @lua GameObject.FindWithTag(tag) -> GameObject|nil
        .Static("FindWithTag", [](std::string tag) { return GameObject::FindWithTag(tag); })
        /// @lua GameObject.FindGameObjectsWithTag(tag) -> array of GameObject
        .Static("FindGameObjectsWithTag", [](std::string tag) { return GameObject::FindGameObjectsWithTag(tag); })
        /// @lua GameObject.transform -- Transform, read-only
        .ReadOnly("transform", [](const GameObject& g) { return g.transform(); })
        /// @lua GameObject.tag -- text, read and write
        .Property("tag", [](const GameObject& g) { return g.tag(); }, [](GameObject& g, std::string t) { g.SetTag(std::move(t)); })
        /// @lua GameObject.layer -- number, read and write
        .Property("layer", [](const GameObject& g) { return g.layer(); }, [](GameObject& g, int l) { g.SetLayer(l); })
        /// @lua GameObject.activeSelf -- boolean, read-only
        .ReadOnly("activeSelf", [](const GameObject& g) { return g.activeSelf(); })
        /// @lua GameObject.activeInHierarchy -- boolean, read-only
        .ReadOnly("activeInHierarchy", [](const GameObject& g) { return g.activeInHierarchy(); })
        /// @lua GameObject:SetActive(active)
        .Method("SetActive", [](GameObject& g, bool active) { g.SetActive(active); })
        /// @lua GameObject:CompareTag(tag) -> boolean
        .Method("CompareTag", [](const GameObject& g, std::string tag) { return g.CompareTag(tag); });
}

}  // namespace engine
