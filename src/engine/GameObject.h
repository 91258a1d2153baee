// A scene object: name, tag, layer, activity, a transform, and the
// components it owns. Objects are made by the engine (GameObject::Create) and
// destroyed with Object::Destroy at the end of the frame, with their children
// and components.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Engine;
class RectTransform;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // Makes an object in the current engine's loaded scene. With
    // rectTransform its transform is a RectTransform (UI elements).
    static GameObject* Create(std::string name = "New Game Object", bool rectTransform = false);

    // The first active object with that name, in creation order; a path
    // "root/child/grandchild" starts at a root object.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    Transform* transform() const { return transform_; }
    // Null unless the object was made with a RectTransform.
    RectTransform* rectTransform() const;

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Kept across LoadScene (applies to the object's root).
    bool survivesSceneLoads() const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // Components being destroyed are skipped by every lookup.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive objects
    // are skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitInChildren(includeInactive, [&](Component* c) { return (found = dynamic_cast<T*>(c)) != nullptr; });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitInChildren(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return false;
        });
        return out;
    }
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        T* found = nullptr;
        VisitInParents(includeInactive, [&](Component* c) { return (found = dynamic_cast<T*>(c)) != nullptr; });
        return found;
    }

    std::size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

private:
    friend class Component;
    friend class Engine;
    friend class Transform;
    friend class RectTransform;
    GameObject(Engine& engine, std::string name, bool rectTransform);

    void Attach(std::unique_ptr<Component> component);
    // Calls visit for each live component until it returns true.
    void VisitInChildren(bool includeInactive, const std::function<bool(Component*)>& visit) const;
    void VisitInParents(bool includeInactive, const std::function<bool(Component*)>& visit) const;
    void RefreshHierarchyActive();
    void Notify(void (Component::*notification)());

    Engine& engine_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoads_ = false;  // meaningful on roots
    std::int32_t registryIndex_ = -1;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
