// The registry of serialisable classes. Every component class that prefabs
// may hold (engine and game) registers once, naming its fields:
//
//     engine::ClassRegistry::Register<UIController>("UIController")
//         .Field("gameObjects", &UIController::gameObjects)
//         .Field("texts", &UIController::texts);
//
// Fields are members (any type FieldTraits supports) or getter/setter pairs.
// A class registered with a base (Register<Derived, Base>) also has the
// base's fields. Prefab loading, Instantiate and the prefab writer go through
// this table only; a component of an unregistered class is not copied.
// Registration happens at start-up on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/GameObject.h"
#include "engine/prefab/FieldTraits.h"

namespace engine {

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<FieldValue(const Object&)> get;
    // False when the value does not fit the field (nothing changes then).
    std::function<bool(Object&, const FieldValue&)> set;
};

class ClassInfo {
public:
    ClassInfo(std::string name, std::type_index type, const ClassInfo* base)
        : name_(std::move(name)), type_(type), base_(base) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const ClassInfo* base() const { return base_; }

    // Base fields first, then this class's, in declaration order.
    std::vector<const FieldInfo*> Fields() const;
    const FieldInfo* FindField(std::string_view name) const;

    // Adds a new component of this class to the object; null when the class
    // cannot be added (transforms, abstract bases).
    Component* AddTo(GameObject& object) const { return add_ ? add_(object) : nullptr; }
    bool IsInstance(const Object* object) const { return isInstance_ && isInstance_(object); }

    template <typename C, typename M>
    ClassInfo& Field(std::string name, M C::*member) {
        using Traits = FieldTraits<std::remove_cv_t<M>>;
        return AddField(FieldInfo{
            std::move(name), Traits::Type(),
            [member](const Object& o) { return Traits::To(static_cast<const C&>(o).*member); },
            [member](Object& o, const FieldValue& v) { return Traits::From(v, static_cast<C&>(o).*member); }});
    }

    template <typename V, typename C>
    ClassInfo& Property(std::string name, V (C::*getter)() const, void (C::*setter)(V)) {
        using T = std::remove_cvref_t<V>;
        using Traits = FieldTraits<T>;
        return AddField(FieldInfo{std::move(name), Traits::Type(),
                                  [getter](const Object& o) { return Traits::To((static_cast<const C&>(o).*getter)()); },
                                  [setter](Object& o, const FieldValue& v) {
                                      T value{};
                                      if (!Traits::From(v, value)) return false;
                                      (static_cast<C&>(o).*setter)(std::move(value));
                                      return true;
                                  }});
    }

    // A field through any callables: get(const C&) -> T, set(C&, T).
    template <typename C, typename T, typename G, typename S>
    ClassInfo& Accessor(std::string name, G get, S set) {
        using Traits = FieldTraits<T>;
        return AddField(FieldInfo{std::move(name), Traits::Type(),
                                  [get](const Object& o) { return Traits::To(get(static_cast<const C&>(o))); },
                                  [set](Object& o, const FieldValue& v) {
                                      T value{};
                                      if (!Traits::From(v, value)) return false;
                                      set(static_cast<C&>(o), std::move(value));
                                      return true;
                                  }});
    }

private:
    friend class ClassRegistry;
    ClassInfo& AddField(FieldInfo field);

    std::string name_;
    std::type_index type_;
    const ClassInfo* base_;
    std::vector<FieldInfo> fields_;
    std::function<Component*(GameObject&)> add_;
    std::function<bool(const Object*)> isInstance_;
};

class ClassRegistry {
public:
    // Registers T under `name` (once; a second registration of the same
    // class returns the first entry). With Base, Base must be registered.
    // Throws std::logic_error when the name is taken by another class.
    template <typename T, typename Base = void>
    static ClassInfo& Register(std::string name) {
        const ClassInfo* base = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>);
            base = Of(typeid(Base));
            if (!base) throw std::logic_error("ClassRegistry: base of " + name + " is not registered");
        }
        ClassInfo& info = Add(std::move(name), typeid(T), base);
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                      !std::is_abstract_v<T>) {
            info.add_ = [](GameObject& object) -> Component* { return object.AddComponent<T>(); };
        }
        info.isInstance_ = [](const Object* o) { return o && dynamic_cast<const T*>(o) != nullptr; };
        return info;
    }

    static const ClassInfo* Find(std::string_view name);
    static const ClassInfo* Of(std::type_index type);
    // The entry of the object's own (most derived) class, or null.
    static const ClassInfo* Of(const Object& object) { return Of(typeid(object)); }

private:
    static ClassInfo& Add(std::string name, std::type_index type, const ClassInfo* base);
};

// Registers the engine's own serialisable components (audio sources,
// particle systems, renderers, and the UI: canvases, graphics, widgets,
// layout, event system). Called by the prefab loader and Instantiate; safe
// to call more than once.
void RegisterEngineClasses();
void RegisterUIPrefabClasses();

}  // namespace engine
