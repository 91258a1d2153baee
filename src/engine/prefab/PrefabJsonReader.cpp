/*
 * Turns the bytes of a prefab file into a PrefabDocument plus the materials the file declares.
 * ReadPrefabJson checks size and nesting, parses the text and runs a Reader over the result. The
 * Reader makes the materials first, then walks the object tree depth first, appending nodes and
 * noting which components carry fields. It converts those fields last, when each node that a path
 * may name is already in the document. A single value that does not fit is skipped, while a
 * structural error ends the read and reports through the error string.
 */
#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/prefab/PrefabJson.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

using nlohmann::json;

// Deepest [ / { nesting, ignoring brackets inside strings. Checked before
// parsing so that a hostile file never drives the parser deep.
int NestingDepth(std::span<const std::uint8_t> bytes, int limit) {
    // Working on raw bytes is enough for UTF-8: the bytes of multi-byte characters are 0x80 or
    // above, so none can be mistaken for a quote, backslash or bracket.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (std::uint8_t c : bytes) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and a bracket following it stays uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // For [[1],[2]] the depth runs 1, 2, 1, 2, 1, 0 and deepest ends at 2. With a limit of
            // 64 the scan stops at the 65th open level and returns 65, which the caller's
            // greater-than test refuses.
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    // Brackets that do not pair up are not reported here; the JSON parser rejects them afterwards.
    return deepest;
}

// The text under `key`, or the fallback when it is missing or not a text.
std::string Text(const json& object, const char* key, std::string fallback = {}) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A component whose fields wait for the second pass. It is addressed by indices because the node
// vector reallocates while the tree is read, which would leave a pointer to a node dangling. The
// fields pointer leads into the parsed JSON, so that JSON must outlive the Reader.
struct PendingComponent {
    int node;
    std::size_t component;
    const json* fields;
};

// Holds the state of one read. The caller owns the result it fills, and after a failed Run that
// result may be partly filled.
class Reader {
public:
    Reader(const AssetResolver& assets, PrefabReadResult& out) : assets_(assets), out_(out) {}

    // The order of the steps matters. Material references are looked up in the table built first,
    // and paths are resolved against the finished node list. The error returns use the comma
    // operator: the message is assigned, then false is returned.
    bool Run(const json& root, std::string& error) {
        if (!root.is_object()) return error = "a prefab is a JSON object", false;
        if (auto it = root.find("materials"); it != root.end() && it->is_object()) ReadMaterials(*it);
        // Without a "root" key the outer object is itself the root node; a "materials" table
        // beside its other keys has still been read above.
        const json& top = root.contains("root") ? root["root"] : root;
        if (!top.is_object()) return error = "\"root\" is not an object", false;
        if (!ReadNode(top, -1, error)) return false;
        for (const auto& p : pending_) ReadFields(p);
        return true;
    }

private:
    static bool Number(const json& j, float& out) {
        if (!j.is_number()) return false;
        out = j.get<float>();
        return true;
    }
    // Reads the first count numbers of an array that may hold up to four, so [1, 2, 3] read with a
    // count of 2 gives 1 and 2. On failure out may already be partly written, which is why callers
    // pass a scratch array.
    static bool Floats(const json& j, std::size_t count, float* out) {
        if (!j.is_array() || j.size() < count || j.size() > 4) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (!Number(j[i], out[i])) return false;
        return true;
    }
    // The target changes only when the whole value is good; a missing or unfit value leaves the
    // default of PrefabNode in place.
    static void Vec2(const json& obj, const char* key, Vector2& out) {
        if (auto it = obj.find(key); it != obj.end()) {
            float v[2];
            if (Floats(*it, 2, v)) out = {v[0], v[1]};
        }
    }
    static void Vec3(const json& obj, const char* key, Vector3& out) {
        if (auto it = obj.find(key); it != obj.end()) {
            float v[3] = {0, 0, 0};
            // Two numbers are accepted as well, with z set to 0: [3, 4] becomes (3, 4, 0).
            if (it->is_array() && it->size() == 2 && Floats(*it, 2, v)) out = {v[0], v[1], 0};
            else if (Floats(*it, 3, v)) out = {v[0], v[1], v[2]};
        }
    }

    void ReadMaterials(const json& table) {
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (!it.value().is_object()) continue;
            const json& m = it.value();
            Material* material = Material::Create(it.key(), Text(m, "shader", "Sprites/Default"));
            float c[4] = {1, 1, 1, 1};
            // Three numbers are enough for a colour, and alpha then keeps its preset 1: [1, 0, 0]
            // gives opaque red. Without a usable colour SetColor is not called at all.
            if (auto ci = m.find("color"); ci != m.end() && Floats(*ci, 3, c)) {
                if (ci->size() == 4) Number((*ci)[3], c[3]);
                material->SetColor({c[0], c[1], c[2], c[3]});
            }
            // The cast yields null when the asset found is not a Texture2D, for instance when the
            // entry names another kind.
            if (auto ti = m.find("mainTexture"); ti != m.end())
                material->SetMainTexture(dynamic_cast<Texture2D*>(Asset(*ti, "material " + it.key())));
            if (auto fi = m.find("floats"); fi != m.end() && fi->is_object())
                for (auto f = fi->begin(); f != fi->end(); ++f)
                    if (f.value().is_number()) material->SetFloat(f.key(), f.value().get<float>());
            // The map serves lookups by name during this read, while the list in the result hands
            // the materials to the caller and lets a failed read destroy them.
            materials_[it.key()] = material;
            out_.materials.emplace_back(material);
        }
    }

    // Returns null without a warning when the reference is not shaped like an asset, and with a
    // warning when nothing is found.
    Object* Asset(const json& ref, const std::string& where) {
        if (!ref.is_object() || !ref.contains("asset") || !ref["asset"].is_string()) return nullptr;
        std::string name = ref["asset"].get<std::string>();
        std::string kindName = Text(ref, "kind", "texture");
        auto kind = AssetKindFromName(kindName);
        // An unknown kind name or an empty resolver counts as not found. The test on the resolver
        // is needed because calling an empty std::function throws.
        Object* found = kind && assets_ ? assets_(name, *kind) : nullptr;
        if (!found) Debug::LogWarning("Prefab: " + where + " names the missing " + kindName + " asset '" + name + "'");
        return found;
    }

    // Appends one node and then its subtree. False means the node limit was hit, and it is passed
    // up through each level of the recursion so that the read stops at once.
    bool ReadNode(const json& j, int parent, std::string& error) {
        if (out_.document.nodes.size() >= kMaxPrefabNodes) return error = "more than the allowed number of objects", false;
        // The index this node will get when it is pushed below. Nothing may be appended to the
        // list in between, since the pending components already record this number.
        const int index = static_cast<int>(out_.document.nodes.size());
        PrefabNode node;
        node.parent = parent;
        // The type is checked before each get because get throws on a mismatch; a value of the
        // wrong type leaves the default.
        if (auto it = j.find("name"); it != j.end() && it->is_string()) node.name = it->get<std::string>();
        if (auto it = j.find("tag"); it != j.end() && it->is_string()) node.tag = it->get<std::string>();
        if (auto it = j.find("layer"); it != j.end() && it->is_number_integer()) node.layer = it->get<int>();
        if (auto it = j.find("active"); it != j.end() && it->is_boolean()) node.active = it->get<bool>();
        if (auto it = j.find("rect"); it != j.end() && it->is_boolean()) node.rect = it->get<bool>();
        if (auto it = j.find("transform"); it != j.end() && it->is_object()) {
            const json& t = *it;
            Vec3(t, "position", node.position);
            Vec3(t, "rotation", node.eulerAngles);
            Vec3(t, "scale", node.scale);
            Vec2(t, "anchorMin", node.anchorMin);
            Vec2(t, "anchorMax", node.anchorMax);
            Vec2(t, "pivot", node.pivot);
            Vec2(t, "anchoredPosition", node.anchoredPosition);
            Vec2(t, "sizeDelta", node.sizeDelta);
        }
        if (auto it = j.find("components"); it != j.end() && it->is_array()) {
            for (const json& c : *it) {
                std::string type = c.is_object() ? Text(c, "type") : std::string();
                const ClassInfo* cls = ClassRegistry::Find(type);
                if (!cls) {
                    Debug::LogWarning("Prefab: '" + node.name + "' has a component of the unknown class '" + type + "'");
                    continue;
                }
                node.components.push_back(PrefabComponent{cls, {}});
                // The index counts the components kept, not the entries of the file. If the first
                // of two entries has an unknown class, the second is recorded as component 0.
                if (auto f = c.find("fields"); f != c.end() && f->is_object())
                    pending_.push_back({index, node.components.size() - 1, &*f});
            }
        }
        // The node goes in before its children, so a parent's index is lower than those of its
        // descendants. That is the depth-first order PrefabDocument asks for, and the writer
        // builds its paths on it.
        out_.document.nodes.push_back(std::move(node));
        if (auto it = j.find("children"); it != j.end() && it->is_array()) {
            for (const json& child : *it) {
                if (!child.is_object()) continue;
                if (!ReadNode(child, index, error)) return false;
            }
        }
        return true;
    }

    // The node at a path of names below the root; -1 when none.
    int NodeAt(const std::string& path) const {
        const auto& nodes = out_.document.nodes;
        // The walk starts at the root, so an empty path gives node 0. For "Ok/Label" the first
        // round takes "Ok" and sets start to 3, the second takes "Label" and sets start past the
        // end.
        int current = 0;
        std::size_t start = 0;
        while (start < path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            std::string part = path.substr(start, end - start);
            start = end + 1;
            // Empty parts and "." stay at the current node, so "Ok//Label" and "./Ok/Label" lead
            // to the same place as "Ok/Label".
            if (part.empty() || part == ".") continue;
            int next = -1;
            // Among siblings of the same name the one stored first wins.
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                if (nodes[i].parent == current && nodes[i].name == part) {
                    next = static_cast<int>(i);
                    break;
                }
            }
            if (next < 0) return -1;
            current = next;
        }
        return current;
    }

    // The class itself counts as well as its bases.
    static bool DerivesFrom(const ClassInfo* cls, std::type_index type) {
        for (; cls; cls = cls->base())
            if (cls->type() == type) return true;
        return false;
    }

    // The two kinds of failure differ. Nullopt means the JSON is not a reference at all, and the
    // caller drops the field. An empty link means a well-formed reference found nothing; the field
    // is kept, and in an array the element keeps its slot.
    std::optional<ObjectLink> Reference(const json& j, const FieldType& type, const std::string& where) {
        if (j.is_null()) return ObjectLink{};
        if (!j.is_object()) return std::nullopt;
        if (j.contains("asset")) {
            Object* asset = Asset(j, where);
            // An asset the field's type does not accept is replaced by null.
            return ObjectLink::To(asset && type.accepts(asset) ? asset : nullptr);
        }
        if (auto m = j.find("material"); m != j.end() && m->is_string()) {
            auto it = materials_.find(m->get<std::string>());
            if (it == materials_.end()) {
                Debug::LogWarning("Prefab: " + where + " names the missing material '" + m->get<std::string>() + "'");
                return ObjectLink{};
            }
            return ObjectLink::To(it->second);
        }
        auto p = j.find("path");
        if (p == j.end() || !p->is_string()) return std::nullopt;
        int node = NodeAt(p->get<std::string>());
        if (node < 0) {
            Debug::LogWarning("Prefab: " + where + " names the missing object '" + p->get<std::string>() + "'");
            return ObjectLink{};
        }
        ObjectLink link;
        link.node = node;
        std::string componentName = Text(j, "component");
        // A component is wanted when the file names one or when the field is typed as one.
        // Otherwise the link is to the object itself.
        bool wantsComponent = !componentName.empty() || type.target == FieldType::Target::Component;
        if (!wantsComponent) {
            link.kind = ObjectLink::Kind::Node;
            link.component = ObjectLink::kTransform - 1;
            return link;
        }
        link.kind = ObjectLink::Kind::Component;
        // The transform is not an entry of the node's component list, so it has the special index
        // kTransform in place of a position in that list.
        if (componentName == "Transform" || componentName == "RectTransform" ||
            (componentName.empty() &&
             (type.targetType == typeid(Transform) || type.targetType == typeid(RectTransform)))) {
            link.component = ObjectLink::kTransform;
            return link;
        }
        const auto& comps = out_.document.nodes[node].components;
        for (std::size_t i = 0; i < comps.size(); ++i) {
            // Without a name the field's type decides, and a field typed as plain Component takes
            // the first entry. With a name the class or a class derived from it matches. An
            // unregistered name is compared as void, which no component's type equals, so the
            // search ends in the warning below.
            bool match = componentName.empty()
                             ? (type.targetType == typeid(Component) || DerivesFrom(comps[i].cls, type.targetType))
                             : DerivesFrom(comps[i].cls, ClassRegistry::Find(componentName)
                                                             ? ClassRegistry::Find(componentName)->type()
                                                             : std::type_index(typeid(void)));
            if (match) {
                link.component = static_cast<int>(i);
                return link;
            }
        }
        Debug::LogWarning("Prefab: " + where + " names a missing component of '" + p->get<std::string>() + "'");
        return ObjectLink{};
    }

    // Converts one value, or one element of an array field. Nullopt means it does not fit.
    std::optional<FieldValue> Scalar(const json& j, const FieldType& type, const std::string& where) {
        // The last slot starts at 1 so that a colour of three numbers is opaque.
        float v[4] = {0, 0, 0, 1};
        switch (type.kind) {
            case FieldKind::Bool:
                if (j.is_boolean()) return FieldValue(j.get<bool>());
                break;
            case FieldKind::Int:
                // Only JSON integers fit here: 2 is taken and 2.0 is not. A Float field takes
                // both.
                if (j.is_number_integer()) return FieldValue(j.get<std::int64_t>());
                break;
            case FieldKind::Float:
                if (j.is_number()) return FieldValue(j.get<double>());
                break;
            case FieldKind::String:
                if (j.is_string()) return FieldValue(j.get<std::string>());
                break;
            case FieldKind::Vector2:
                if (Floats(j, 2, v)) return FieldValue(Vector2{v[0], v[1]});
                break;
            case FieldKind::Vector3:
                if (Floats(j, 2, v)) {
                    if (j.size() > 2) Number(j[2], v[2]);
                    else v[2] = 0;
                    return FieldValue(Vector3{v[0], v[1], v[2]});
                }
                break;
            case FieldKind::Vector4:
                if (Floats(j, 4, v)) return FieldValue(Vector4{v[0], v[1], v[2], v[3]});
                break;
            case FieldKind::Color:
                if (Floats(j, 3, v)) {
                    if (j.size() == 4) Number(j[3], v[3]);
                    return FieldValue(Color{v[0], v[1], v[2], v[3]});
                }
                break;
            case FieldKind::Object:
                if (auto link = Reference(j, type, where)) return FieldValue(std::move(*link));
                break;
        }
        return std::nullopt;
    }

    // Runs after the whole tree is read, so the references into the node list taken here stay
    // valid.
    void ReadFields(const PendingComponent& p) {
        PrefabNode& node = out_.document.nodes[p.node];
        PrefabComponent& pc = node.components[p.component];
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            const std::string where = "'" + node.name + "' " + pc.cls->name() + "." + it.key();
            const FieldInfo* field = pc.cls->FindField(it.key());
            if (!field) {
                Debug::LogWarning("Prefab: " + where + " is not a field");
                continue;
            }
            std::optional<FieldValue> value;
            if (field->type.array) {
                if (it.value().is_array()) {
                    FieldArray items;
                    items.reserve(it.value().size());
                    bool ok = true;
                    for (const json& e : it.value()) {
                        auto item = Scalar(e, field->type, where);
                        // One unfit element drops the whole array: [1, "x", 3] for an integer
                        // array leaves the field unset, since skipping the element would shift
                        // those after it.
                        if (!item) {
                            ok = false;
                            break;
                        }
                        items.push_back(std::move(*item));
                    }
                    if (ok) value = FieldValue(std::move(items));
                }
            } else {
                value = Scalar(it.value(), field->type, where);
            }
            if (!value) {
                Debug::LogWarning("Prefab: " + where + " has a value that does not fit");
                continue;
            }
            pc.values.emplace_back(field, std::move(*value));
        }
    }

    const AssetResolver& assets_;
    PrefabReadResult& out_;
    std::map<std::string, Material*> materials_;
    std::vector<PendingComponent> pending_;
};

}  // namespace

std::optional<PrefabReadResult> ReadPrefabJson(std::span<const std::uint8_t> bytes, const AssetResolver& assets,
                                               std::string& error) {
    // The limit is 8 * 2^20 = 8388608 bytes, and a file of exactly that size passes.
    if (bytes.size() > kMaxPrefabBytes) {
        error = "the prefab is larger than " + std::to_string(kMaxPrefabBytes) + " bytes";
        return std::nullopt;
    }
    // This also bounds the recursion of ReadNode. Each generation costs two levels, the array and
    // the object: under a "root" key the root is at level 2, its child at 4, so at most 31
    // generations fit below the root.
    if (NestingDepth(bytes, kMaxPrefabDepth) > kMaxPrefabDepth) {
        error = "the prefab nests deeper than " + std::to_string(kMaxPrefabDepth) + " levels";
        return std::nullopt;
    }
    // The last argument turns parser exceptions off; bad text gives a discarded value instead.
    json root = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "the prefab is not valid JSON";
        return std::nullopt;
    }
    // Must come before the Reader runs, because component names are looked up in the class
    // registry.
    RegisterEngineClasses();
    PrefabReadResult result;
    Reader reader(assets, result);
    bool ok = false;
    try {
        ok = reader.Run(root, error);
    } catch (const json::exception& e) {  // a value of an unexpected type the checks above missed
        error = std::string("the prefab is malformed: ") + e.what();
    }
    if (!ok) {
        // The materials were handed to the engine when they were made, so dropping the result
        // would not remove them.
        for (auto& m : result.materials) Object::Destroy(m.Get());
        return std::nullopt;
    }
    return result;
}

}  // namespace engine
