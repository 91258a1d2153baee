/*
 * Turns a live object tree into a document and a document back into live objects. Both directions
 * take two passes: the first lays out all nodes and components, the second handles field values,
 * because a field may refer to a node that comes later. References inside the tree become (node,
 * component) indices on capture and are turned back into pointers to the new objects on building,
 * so the indices must mean the same in both directions.
 */
#include "engine/prefab/PrefabDocument.h"

#include <set>
#include <unordered_map>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Component index meaning the node's object itself.
constexpr int kNodeItself = ObjectLink::kTransform - 1;

struct CaptureMaps {
    // The component part is 0 or more for a kept component, -1 for the transform and -2 for the
    // object itself.
    std::unordered_map<const Object*, std::pair<int, int>> targets;  // object -> (node, component)
};

// Rewrites references to captured objects as document indices, going into arrays element by
// element. A target outside the tree is not in the map, so its link stays External and every copy
// shares that target.
FieldValue Remap(const FieldValue& value, const CaptureMaps& maps) {
    if (auto* link = value.As<ObjectLink>()) {
        if (link->kind != ObjectLink::Kind::External) return value;
        auto it = maps.targets.find(link->object.Get());
        if (it == maps.targets.end()) return value;
        ObjectLink inside;
        inside.node = it->second.first;
        inside.component = it->second.second;
        inside.kind = inside.component == kNodeItself ? ObjectLink::Kind::Node : ObjectLink::Kind::Component;
        return inside;
    }
    if (auto* array = value.As<FieldArray>()) {
        FieldArray out;
        out.reserve(array->size());
        for (const auto& v : *array) out.push_back(Remap(v, maps));
        return out;
    }
    return value;
}

}  // namespace

PrefabDocument PrefabDocument::Capture(const GameObject& root) {
    RegisterEngineClasses();
    PrefabDocument doc;
    CaptureMaps maps;
    // Runs parallel to doc.nodes: order[n] holds the source object of node n and its kept
    // components, for the second pass to read from.
    std::vector<std::pair<const GameObject*, std::vector<const Component*>>> order;
    // Limits the warning to one per unregistered type in each capture, however many objects carry
    // it.
    std::set<std::string> warned;

    // Pass 1: nodes, depth first, and the table of targets inside the tree.
    std::vector<std::pair<const GameObject*, int>> stack{{&root, -1}};
    while (!stack.empty()) {
        // Copies the entry, since pop_back destroys the original.
        auto [object, parent] = stack.back();
        stack.pop_back();
        const int index = static_cast<int>(doc.nodes.size());
        PrefabNode node;
        node.name = object->name();
        node.tag = object->tag();
        node.layer = object->layer();
        node.active = object->activeSelf();
        node.parent = parent;
        const Transform* t = object->transform();
        node.position = t->localPosition();
        node.eulerAngles = t->localEulerAngles();
        node.scale = t->localScale();
        if (const RectTransform* rt = object->rectTransform()) {
            node.rect = true;
            node.anchorMin = rt->anchorMin();
            node.anchorMax = rt->anchorMax();
            node.pivot = rt->pivot();
            node.anchoredPosition = rt->anchoredPosition();
            node.sizeDelta = rt->sizeDelta();
        }
        maps.targets[object] = {index, kNodeItself};
        maps.targets[t] = {index, ObjectLink::kTransform};
        std::vector<const Component*> kept;
        for (std::size_t i = 0; i < object->componentCount(); ++i) {
            const Component* c = object->GetComponentAt(i);
            // The transform is stored in the node's own fields, so it gets no component entry;
            // links reach it through the entry made above.
            if (c == t || c->IsDestroying()) continue;
            const ClassInfo* cls = ClassRegistry::Of(*c);
            if (!cls) {
                std::string type = typeid(*c).name();
                if (warned.insert(type).second)
                    Debug::LogWarning("Instantiate: '" + object->name() + "' has a component of an unregistered class (" +
                                      type + "); it is not copied");
                continue;
            }
            // The index counts kept components, not positions on the object. With a transform, A,
            // an unregistered component and B, A gets 0 and B gets 1, matching node.components.
            maps.targets[c] = {index, static_cast<int>(kept.size())};
            kept.push_back(c);
            node.components.push_back(PrefabComponent{cls, {}});
        }
        doc.nodes.push_back(std::move(node));
        order.emplace_back(object, std::move(kept));
        // Pushed last to first so that the first child is popped first and sibling order is kept.
        // A root with children A (holding A1) and B gets the indices root 0, A 1, A1 2, B 3; a
        // parent's index is thus lower than its children's, which Build relies on.
        for (int i = t->childCount() - 1; i >= 0; --i) stack.emplace_back(t->GetChild(i)->gameObject(), index);
    }

    // Pass 2: field values, with references into the tree made relative.
    for (std::size_t n = 0; n < order.size(); ++n) {
        for (std::size_t i = 0; i < order[n].second.size(); ++i) {
            PrefabComponent& pc = doc.nodes[n].components[i];
            // Fields() gives base fields first, and Build sets the values in this same order.
            for (const FieldInfo* field : pc.cls->Fields())
                pc.values.emplace_back(field, Remap(field->get(*order[n].second[i]), maps));
        }
    }
    return doc;
}

namespace {

// The reverse of Remap: indices become links to the new objects. An index out of range gives an
// empty link, which clears the reference instead of failing the build.
FieldValue Resolve(const FieldValue& value, const std::vector<GameObject*>& objects,
                   const std::vector<std::vector<Component*>>& components) {
    if (auto* link = value.As<ObjectLink>()) {
        if (link->kind == ObjectLink::Kind::Node || link->kind == ObjectLink::Kind::Component) {
            if (link->node < 0 || static_cast<std::size_t>(link->node) >= objects.size()) return ObjectLink{};
            GameObject* object = objects[link->node];
            if (link->kind == ObjectLink::Kind::Node || link->component == kNodeItself) return ObjectLink::To(object);
            if (link->component == ObjectLink::kTransform) return ObjectLink::To(object->transform());
            const auto& list = components[link->node];
            if (link->component < 0 || static_cast<std::size_t>(link->component) >= list.size()) return ObjectLink{};
            // The entry is null when the component could not be added; ObjectLink::To then gives
            // an empty link.
            return ObjectLink::To(list[link->component]);
        }
        // External and empty links pass through unchanged.
        return value;
    }
    if (auto* array = value.As<FieldArray>()) {
        FieldArray out;
        out.reserve(array->size());
        for (const auto& v : *array) out.push_back(Resolve(v, objects, components));
        return out;
    }
    return value;
}

}  // namespace

GameObject* PrefabDocument::Build(Transform* parent) const {
    if (nodes.empty()) return nullptr;
    RegisterEngineClasses();
    std::vector<GameObject*> objects(nodes.size(), nullptr);
    std::vector<std::vector<Component*>> components(nodes.size());

    // The root stays inactive while the tree is assembled, so no component
    // wakes up before its fields are set.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PrefabNode& node = nodes[i];
        GameObject* object = GameObject::Create(node.name, node.rect);
        objects[i] = object;
        if (i == 0) object->SetActive(false);
        else object->SetActive(node.active);
        object->SetTag(node.tag);
        object->SetLayer(node.layer);
        // Only a node created earlier can serve as parent. Any other index falls back to the root:
        // node 3 naming parent 5, or -1, is placed directly under node 0.
        Transform* up = i == 0 ? parent
                               : (node.parent >= 0 && static_cast<std::size_t>(node.parent) < i
                                      ? objects[node.parent]->transform()
                                      : objects[0]->transform());
        // Parenting comes before the components are added, so they join an object that already
        // sits under the inactive root.
        if (up) object->transform()->SetParent(up, false);
        Transform* t = object->transform();
        if (RectTransform* rt = object->rectTransform()) {
            rt->SetAnchorMin(node.anchorMin);
            rt->SetAnchorMax(node.anchorMax);
            rt->SetPivot(node.pivot);
            rt->SetSizeDelta(node.sizeDelta);
            // anchoredPosition supplies only x and y, so the depth is taken from the captured
            // local position.
            rt->SetAnchoredPosition3D({node.anchoredPosition.x, node.anchoredPosition.y, node.position.z});
        } else {
            t->SetLocalPosition(node.position);
        }
        t->SetLocalEulerAngles(node.eulerAngles);
        t->SetLocalScale(node.scale);
        for (const PrefabComponent& pc : node.components) {
            Component* c = pc.cls ? pc.cls->AddTo(*object) : nullptr;
            if (!c && pc.cls) Debug::LogWarning("Instantiate: " + pc.cls->name() + " cannot be added to '" + node.name + "'");
            // Null is stored too, so that components[i][k] keeps matching nodes[i].components[k];
            // skipping it would shift every later index that links use.
            components[i].push_back(c);
        }
    }
    // Starts only when all objects and components exist, so links to later nodes resolve as well.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (std::size_t k = 0; k < nodes[i].components.size(); ++k) {
            Component* c = components[i][k];
            if (!c) continue;
            for (const auto& [field, value] : nodes[i].components[k].values) {
                // A value that does not fit leaves the field as the new component had it, and the
                // build goes on.
                if (!field->set(*c, Resolve(value, objects, components)))
                    Debug::LogWarning("Instantiate: field " + nodes[i].components[k].cls->name() + "." + field->name +
                                      " of '" + nodes[i].name + "' does not fit its value");
            }
        }
    }
    // Comes last, when all fields are set. It applies the captured state of the root, so a copy of
    // an inactive object stays inactive.
    objects[0]->SetActive(nodes[0].active);
    return objects[0];
}

}  // namespace engine
