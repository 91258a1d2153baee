// How a C++ member type maps to a FieldValue and its declared FieldType.
// Supported: bool, integers and enumerations, float and double, std::string,
// Vector2/3/4, Color, Ref<T> of any engine object (scene objects,
// components, assets) and std::vector of any of these.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/prefab/FieldValue.h"

namespace engine {

// Forward declarations are enough here, as these two appear only as the base or the compared type
// in the tests below. The T of a Ref<T> field must be a complete type.
class Component;
class GameObject;

enum class FieldKind { Bool, Int, Float, String, Vector2, Vector3, Vector4, Color, Object };

// For an array field, kind, target, accepts and targetType describe one element, and only the
// array flag tells it from a single value.
struct FieldType {
    FieldKind kind = FieldKind::Int;
    bool array = false;
    // Object fields: what the target must be. A field typed as a component
    // class (or Component) is resolved to a component of the named node.
    enum class Target { Any, GameObject, Component, Asset } target = Target::Any;
    // Left empty for every kind but Object, so check it before calling.
    std::function<bool(const Object*)> accepts;
    std::type_index targetType = typeid(Object);

    static FieldType Of(FieldKind kind) {
        FieldType t;
        t.kind = kind;
        return t;
    }
};

namespace detail {
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

// The primary template has no definition, so registering a member of an unsupported type fails to
// compile. The second parameter is there for the enable_if conditions of the number traits.
template <typename T, typename = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static FieldType Type() { return FieldType::Of(FieldKind::Bool); }
    static FieldValue To(bool v) { return v; }
    // Takes only a stored bool; the integer 1 is refused, not read as true.
    static bool From(const FieldValue& v, bool& out) {
        if (auto* b = v.As<bool>()) return out = *b, true;
        return false;
    }
};

// bool is an integral type too and is excluded so that it keeps its own traits. Enumerations
// travel as their numeric value, so renumbering an enumerator changes what stored values mean.
template <typename T>
struct FieldTraits<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static FieldType Type() { return FieldType::Of(FieldKind::Int); }
    static FieldValue To(T v) { return static_cast<std::int64_t>(v); }
    static bool From(const FieldValue& v, T& out) {
        if (auto* i = v.As<std::int64_t>()) return out = static_cast<T>(*i), true;
        // A double is cut toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        if (auto* d = v.As<double>()) return out = static_cast<T>(static_cast<std::int64_t>(*d)), true;
        return false;
    }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static FieldType Type() { return FieldType::Of(FieldKind::Float); }
    static FieldValue To(T v) { return static_cast<double>(v); }
    static bool From(const FieldValue& v, T& out) {
        if (auto* d = v.As<double>()) return out = static_cast<T>(*d), true;
        // Whole numbers may arrive as integers, so a stored 3 fits a float field as 3.0.
        if (auto* i = v.As<std::int64_t>()) return out = static_cast<T>(*i), true;
        return false;
    }
};

// Shared by the types that FieldValue holds directly. The stored alternative must match exactly: a
// Vector2 value does not fit a Vector3 field.
template <typename T, FieldKind K>
struct PlainFieldTraits {
    static FieldType Type() { return FieldType::Of(K); }
    static FieldValue To(const T& v) { return v; }
    static bool From(const FieldValue& v, T& out) {
        if (auto* p = v.As<T>()) return out = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string, FieldKind::String> {};
template <>
struct FieldTraits<Vector2> : PlainFieldTraits<Vector2, FieldKind::Vector2> {};
template <>
struct FieldTraits<Vector3> : PlainFieldTraits<Vector3, FieldKind::Vector3> {};
template <>
struct FieldTraits<Vector4> : PlainFieldTraits<Vector4, FieldKind::Vector4> {};
template <>
struct FieldTraits<Color> : PlainFieldTraits<Color, FieldKind::Color> {};

template <typename T>
struct FieldTraits<Ref<T>> {
    static FieldType Type() {
        FieldType t = FieldType::Of(FieldKind::Object);
        // The target follows from T: Ref<AudioSource> gives Component, Ref<GameObject> gives
        // GameObject, Ref<Object> keeps Any, and any other class counts as an Asset.
        if constexpr (std::is_base_of_v<Component, T>) {
            t.target = FieldType::Target::Component;
        } else if constexpr (std::is_same_v<GameObject, T>) {
            t.target = FieldType::Target::GameObject;
        } else if constexpr (!std::is_same_v<Object, T>) {
            t.target = FieldType::Target::Asset;
        }
        // Rejects null, although an empty reference is still a valid value for the field itself.
        t.accepts = [](const Object* o) { return o && dynamic_cast<const T*>(o) != nullptr; };
        t.targetType = typeid(T);
        return t;
    }
    static FieldValue To(const Ref<T>& v) { return ObjectLink::To(v.Get()); }
    // Expects a link already resolved to a live object. A Node or Component link, which holds
    // document indices, reads as an empty reference and still returns true; only a value that is
    // no link at all is refused.
    static bool From(const FieldValue& v, Ref<T>& out) {
        auto* link = v.As<ObjectLink>();
        if (!link) return false;
        // A target of another type reads as empty, as a missing one does.
        out = link->kind == ObjectLink::Kind::External ? Ref<T>(dynamic_cast<T*>(link->object.Get())) : Ref<T>();
        return true;
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    // FieldType has a single array flag, so a nested array could not be described.
    static_assert(!detail::IsVector<T>::value, "arrays of arrays are not serialisable");
    static FieldType Type() {
        FieldType t = FieldTraits<T>::Type();
        t.array = true;
        return t;
    }
    static FieldValue To(const std::vector<T>& v) {
        FieldArray out;
        out.reserve(v.size());
        for (const auto& e : v) out.push_back(FieldTraits<T>::To(e));
        return out;
    }
    static bool From(const FieldValue& v, std::vector<T>& out) {
        auto* a = v.As<FieldArray>();
        if (!a) return false;
        // Elements are read into a separate vector, so one that does not fit leaves the field as
        // it was, as FieldInfo::set promises. If the third of four fails, the first two are
        // dropped as well.
        std::vector<T> result(a->size());
        for (std::size_t i = 0; i < a->size(); ++i) {
            // std::vector<bool> hands out proxy objects instead of bool&, so each element goes
            // through a local bool.
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                if (!FieldTraits<bool>::From((*a)[i], b)) return false;
                result[i] = b;
            } else {
                if (!FieldTraits<T>::From((*a)[i], result[i])) return false;
            }
        }
        out = std::move(result);
        return true;
    }
};

}  // namespace engine
