/*
 * Builds scene objects around a transform, passes active state down the tree, and searches the
 * tree and the engine's objects. An object's effective state is cached in activeInHierarchy_, and
 * RefreshHierarchyActive updates it from the parent down, letting each component react through
 * RefreshState. The visitors and the static finders read that cached state and skip objects being
 * destroyed. The finders work on the current engine and find nothing without one.
 */
#include "engine/GameObject.h"

#include <stdexcept>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name, bool rectTransform) : engine_(engine) {
    SetName(std::move(name));
    // The transform is put in directly, as the first component, since Attach refuses transforms.
    std::unique_ptr<Transform> t = rectTransform ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, bool rectTransform) {
    Engine* engine = Engine::Current();
    // Creation has no null result to offer, so a missing engine throws, unlike in the finders
    // below.
    if (!engine) throw std::logic_error("GameObject::Create needs a running engine");
    return engine->CreateGameObject(std::move(name), rectTransform);
}

RectTransform* GameObject::rectTransform() const {
    return transform_ && transform_->isRect_ ? static_cast<RectTransform*>(transform_) : nullptr;
}

bool GameObject::survivesSceneLoads() const {
    // Read from the root at each call, so the answer can change when the object is moved under
    // another parent.
    return transform_->root()->gameObject()->survivesLoads_;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The refused component is freed on return, because the unique_ptr still owns it.
    if (dynamic_cast<Transform*>(component.get())) {
        Debug::LogError("AddComponent: '" + name() + "' already has a transform");
        return;
    }
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    // Comes last: by now the component knows its object and is in the list, so callbacks started
    // here find it in place.
    raw->RefreshState();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyActive();
}

void GameObject::RefreshHierarchyActive() {
    Transform* parent = transform_->parent();
    // An object is active only if it and its parent are; a child with activeSelf_ true under an
    // inactive parent gets false.
    bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    // Children depend on this value alone, so an unchanged one ends the walk for the whole branch.
    if (now == activeInHierarchy_) return;
    // Stored before the callbacks, which then read the new state. Components of this object react
    // before its children do.
    activeInHierarchy_ = now;
    // Index loops: callbacks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshState();
    for (int i = 0; i < transform_->childCount(); ++i) transform_->GetChild(i)->gameObject()->RefreshHierarchyActive();
}

void GameObject::Notify(void (Component::*notification)()) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroying() || !c->hasLifecycle_) continue;
        try {
            (c->*notification)();
        } catch (...) {
            Debug::LogCurrentException();
        }
    }
}

void GameObject::VisitInChildren(bool includeInactive, const std::function<bool(Component*)>& visit) const {
    // An inactive or dying object cuts off its whole branch, not just itself.
    if (IsDestroying() || (!includeInactive && !activeInHierarchy_)) return;
    for (const auto& c : components_)
        if (!c->IsDestroying() && visit(c.get())) return;
    for (int i = 0; i < transform_->childCount(); ++i) {
        bool stop = false;
        transform_->GetChild(i)->gameObject()->VisitInChildren(includeInactive, [&](Component* c) {
            // Keeps the visitor's answer in stop, because the recursive call returns nothing and
            // the loop must know whether to end.
            return stop = visit(c);
        });
        if (stop) return;
    }
}

void GameObject::VisitInParents(bool includeInactive, const std::function<bool(Component*)>& visit) const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        // Skips only this object; the walk continues with its ancestors, unlike in
        // VisitInChildren.
        if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy_)) continue;
        for (const auto& c : go->components_)
            if (!c->IsDestroying() && visit(c.get())) return;
    }
}

namespace {
bool Findable(const GameObject* go) { return go && !go->IsDestroying() && go->activeInHierarchy(); }
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // For "Menu/Panel/Title" the root must be named "Menu" and its transform is asked for
        // "Panel/Title". Several roots may share a name, so a failed path moves on to the next
        // one.
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (GameObject* go : engine->GameObjects()) {
            if (!Findable(go) || go->transform()->parent() || go->name() != rootName) continue;
            Transform* t = go->transform()->Find(nameOrPath.substr(slash + 1));
            if (t && Findable(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }
    // Without a slash an object at any depth matches; among equal names the earliest created wins.
    for (GameObject* go : engine->GameObjects())
        if (Findable(go) && go->name() == nameOrPath) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (GameObject* go : engine->GameObjects())
        if (Findable(go) && go->CompareTag(tag)) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine* engine = Engine::Current();
    if (!engine) return out;
    for (GameObject* go : engine->GameObjects())
        if (Findable(go) && go->CompareTag(tag)) out.push_back(go);
    return out;
}

}  // namespace engine
