// Writes a prefab document in the file format the reader takes (see
// PrefabJson.h), so a tree built in code or from a description can be saved
// as a panel file and loaded again.
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/assets/AssetFactory.h"
#include "engine/prefab/PrefabJson.h"

namespace engine {

namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

// The numbers are stored as doubles, so 0.1f is written as 0.10000000149011612, which reads back
// as the same float.
ordered Floats(std::initializer_list<float> values) {
    ordered a = ordered::array();
    for (float v : values) a.push_back(v);
    return a;
}

// Writes one document, which must outlive the Writer since only a reference is kept. Node recurses
// over the tree, Value converts the fields, and Link turns node indices into the paths prepared by
// the constructor.
class Writer {
public:
    explicit Writer(const PrefabDocument& doc) : doc_(doc) {
        paths_.resize(doc.nodes.size());
        // Relies on parents being stored before their children, so that the parent's path is
        // ready. The root's path stays empty and is no part of the others: root, Ok and Label give
        // "", "Ok" and "Ok/Label", the form the reader's NodeAt expects.
        for (std::size_t i = 1; i < doc.nodes.size(); ++i) {
            const int parent = doc.nodes[i].parent;
            const std::string& up = parent > 0 ? paths_[static_cast<std::size_t>(parent)] : std::string();
            paths_[i] = up.empty() ? doc.nodes[i].name : up + "/" + doc.nodes[i].name;
        }
    }

    // Writes the node at the index together with its subtree.
    ordered Node(std::size_t index) {
        const PrefabNode& n = doc_.nodes[index];
        ordered j;
        j["name"] = n.name;
        // Values equal to the defaults of PrefabNode are left out, because the reader starts from
        // the same defaults. Changing a default there changes what such files mean.
        if (n.tag != "Untagged") j["tag"] = n.tag;
        if (n.layer != 0) j["layer"] = n.layer;
        if (!n.active) j["active"] = false;
        if (n.rect) j["rect"] = true;
        ordered t;
        t["position"] = Floats({n.position.x, n.position.y, n.position.z});
        t["rotation"] = Floats({n.eulerAngles.x, n.eulerAngles.y, n.eulerAngles.z});
        t["scale"] = Floats({n.scale.x, n.scale.y, n.scale.z});
        // The anchor values have a meaning only for a RectTransform, so they are written only with
        // "rect".
        if (n.rect) {
            t["anchorMin"] = Floats({n.anchorMin.x, n.anchorMin.y});
            t["anchorMax"] = Floats({n.anchorMax.x, n.anchorMax.y});
            t["pivot"] = Floats({n.pivot.x, n.pivot.y});
            t["anchoredPosition"] = Floats({n.anchoredPosition.x, n.anchoredPosition.y});
            t["sizeDelta"] = Floats({n.sizeDelta.x, n.sizeDelta.y});
        }
        j["transform"] = std::move(t);
        if (!n.components.empty()) {
            ordered comps = ordered::array();
            for (const PrefabComponent& c : n.components) {
                ordered cj;
                // Each component must have its class set; the pointer is used without a test.
                cj["type"] = c.cls->name();
                // Made an object up front, so that a component without values gets {} instead of
                // null.
                ordered fields = ordered::object();
                for (const auto& [field, value] : c.values) fields[field->name] = Value(value, n.name + " " + field->name);
                cj["fields"] = std::move(fields);
                comps.push_back(std::move(cj));
            }
            j["components"] = std::move(comps);
        }
        ordered children = ordered::array();
        // Descendants are stored after their ancestors, so the search can begin behind this node.
        // Only direct children are taken here; the recursive call writes theirs. Siblings keep
        // their stored order.
        for (std::size_t i = index + 1; i < doc_.nodes.size(); ++i)
            if (doc_.nodes[i].parent == static_cast<int>(index)) children.push_back(Node(i));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

private:
    // The text in where serves only the warnings. An alternative added to FieldValue needs an
    // overload here, or std::visit does not compile.
    ordered Value(const FieldValue& v, const std::string& where) {
        struct Visit {
            Writer& w;
            const std::string& where;
            // A null pointer converts to JSON null.
            ordered operator()(std::monostate) const { return nullptr; }
            ordered operator()(bool b) const { return b; }
            ordered operator()(std::int64_t i) const { return i; }
            ordered operator()(double d) const { return d; }
            ordered operator()(const std::string& s) const { return s; }
            ordered operator()(const Vector2& x) const { return Floats({x.x, x.y}); }
            ordered operator()(const Vector3& x) const { return Floats({x.x, x.y, x.z}); }
            ordered operator()(const Vector4& x) const { return Floats({x.x, x.y, x.z, x.w}); }
            ordered operator()(const Color& c) const { return Floats({c.r, c.g, c.b, c.a}); }
            ordered operator()(const ObjectLink& l) const { return w.Link(l, where); }
            ordered operator()(const FieldArray& a) const {
                // Starting from an array makes an empty list come out as [] and not as null.
                ordered out = ordered::array();
                for (const FieldValue& e : a) out.push_back(w.Value(e, where));
                return out;
            }
        };
        return std::visit(Visit{*this, where}, v.data);
    }

    // Gives the JSON form of a reference, the counterpart of the reader's Reference. Null stands
    // for a link that is empty or cannot be expressed.
    ordered Link(const ObjectLink& l, const std::string& where) {
        switch (l.kind) {
            case ObjectLink::Kind::None: return nullptr;
            case ObjectLink::Kind::Node:
            case ObjectLink::Kind::Component: {
                // An index outside the document is written as null, which also protects the lookup
                // in the path list below.
                if (l.node < 0 || static_cast<std::size_t>(l.node) >= doc_.nodes.size()) return nullptr;
                ordered j;
                j["path"] = paths_[static_cast<std::size_t>(l.node)];
                if (l.kind == ObjectLink::Kind::Component) {
                    const PrefabNode& n = doc_.nodes[static_cast<std::size_t>(l.node)];
                    // The transform has no entry in the component list, so its class name is
                    // derived from the node's rect flag.
                    if (l.component == ObjectLink::kTransform)
                        j["component"] = n.rect ? "RectTransform" : "Transform";
                    else if (l.component >= 0 && static_cast<std::size_t>(l.component) < n.components.size())
                        j["component"] = n.components[static_cast<std::size_t>(l.component)].cls->name();
                }
                return j;
            }
            case ObjectLink::Kind::External: {
                Object* o = l.object.Get();
                if (!o) return nullptr;
                // The kinds are tried in numeric order, both ends included, and the first that
                // matches is written. ParticleTemplate is passed over, so an object matching only
                // that kind ends in the warning.
                for (std::uint8_t k = kFirstAssetKind; k <= kLastAssetKind; ++k) {
                    const auto kind = static_cast<AssetKind>(k);
                    if (kind == AssetKind::ParticleTemplate || !IsAssetOfKind(o, kind)) continue;
                    ordered j;
                    j["asset"] = o->name();
                    j["kind"] = std::string(AssetKindName(kind));
                    return j;
                }
                Debug::LogWarning("Prefab writer: " + where + " refers to '" + o->name() +
                                  "', which is neither in the tree nor an asset; written as null");
                return nullptr;
            }
        }
        return nullptr;
    }

    const PrefabDocument& doc_;
    std::vector<std::string> paths_;
};

}  // namespace

std::string WritePrefabJson(const PrefabDocument& document) {
    // Without nodes there is no node 0 to start from.
    if (document.nodes.empty()) return "{}";
    Writer writer(document);
    ordered out;
    out["root"] = writer.Node(0);
    // The argument indents the text by two spaces per level; the ordered JSON type keeps keys in
    // the order they were added.
    return out.dump(2);
}

}  // namespace engine
