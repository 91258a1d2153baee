/*
 * Makes prefab assets and builds scene copies from them. A prefab file is parsed into a document
 * that Create wraps in an engine-owned object, and both forms of Instantiate end in BuildClone,
 * which has the document build the tree and then renames the root.
 */
#include "engine/prefab/Prefab.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

Prefab* Prefab::Create(std::string name, PrefabDocument document, std::vector<Ref<Object>> materials) {
    Engine* engine = Engine::Current();
    if (!engine) throw std::logic_error("Prefab::Create needs a running engine");
    auto prefab = std::make_unique<Prefab>();
    prefab->SetName(std::move(name));
    prefab->document_ = std::move(document);
    prefab->materials_ = std::move(materials);
    // Ownership passes to the engine here; callers get a plain pointer.
    return engine->Adopt(std::move(prefab));
}

Prefab* Prefab::FromJson(std::string name, std::span<const std::uint8_t> bytes, const AssetResolver& assets,
                         std::string& error) {
    auto read = ReadPrefabJson(bytes, assets, error);
    if (!read) return nullptr;
    return Create(std::move(name), std::move(read->document), std::move(read->materials));
}

namespace {
GameObject* BuildClone(const PrefabDocument& document, Transform* parent) {
    GameObject* root = document.Build(parent);
    // An empty document builds no root, and that null is passed on.
    if (root) root->SetName(root->name() + "(Clone)");
    return root;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return BuildClone(prefab.document(), parent); }

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // The original is captured in full before any object is created, so a parent inside the
    // original's own tree does not make the copy include itself.
    return BuildClone(PrefabDocument::Capture(original), parent);
}

}  // namespace engine
