// A field value as the prefab registry moves it between objects, documents
// and JSON. References are ObjectLinks: inside a prefab document they name a
// node or a component of the document by index; everywhere else (and for
// targets outside the document) they hold a weak reference.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct ObjectLink {
    enum class Kind { None, Node, Component, External };
    // Component index of a node's transform.
    static constexpr int kTransform = -1;

    Kind kind = Kind::None;
    int node = -1;       // Node, Component: index into the document's nodes
    int component = 0;   // Component: index into the node's components, or kTransform
    Ref<Object> object;  // External

    static ObjectLink To(Object* object) {
        ObjectLink link;
        if (object) {
            link.kind = Kind::External;
            link.object = object;
        }
        return link;
    }
};

struct FieldValue;
using FieldArray = std::vector<FieldValue>;

struct FieldValue {
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3, Vector4, Color,
                 ObjectLink, FieldArray>
        data;

    FieldValue() = default;
    template <typename T>
    FieldValue(T value) : data(std::move(value)) {}  // NOLINT: implicit for brevity at call sites

    template <typename T>
    const T* As() const { return std::get_if<T>(&data); }
    template <typename T>
    T* As() { return std::get_if<T>(&data); }
};

}  // namespace engine
