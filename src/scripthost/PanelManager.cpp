/*
 * Creates and closes panels by name under one parent transform. CreatePanel asks the
 * ResourceManager for the prefab and finishes in a callback once the load is answered. ClosePanel
 * finds the panel again by its child name, since no list of open panels is kept. creating_ covers
 * the time between request and answer, when there is no child to find yet.
 */
#include "scripthost/PanelManager.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/prefab/Prefab.h"
#include "framework/Facade.h"
#include "framework/LuaBehaviour.h"
#include "framework/NotiConst.h"
#include "scripthost/ResourceManager.h"

namespace orv {

namespace {
// Looks at direct children only. Children being destroyed are skipped, so a panel can be created
// again right after ClosePanel.
engine::Transform* FindChild(engine::Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        if (child && child->gameObject()->name() == name && !child->IsDestroying()) return child;
    }
    return nullptr;
}
}  // namespace

engine::Transform* PanelManager::Parent() {
    if (!parent_) {
        if (engine::GameObject* camera = engine::GameObject::FindWithTag("GuiCamera")) parent_ = camera->transform();
    }
    return parent_.Get();
}

void PanelManager::CreatePanel(const std::string& name, Created func) {
    // The panel's object is called name + "Panel"; looking for that name too
    // (and for a creation still loading) keeps a second CreatePanel from
    // making a duplicate.
    engine::Transform* parent = Parent();
    if (FindChild(parent, name) || FindChild(parent, name + "Panel") || creating_.count(name)) return;
    auto* resources = Facade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
    if (!resources) {
        engine::Debug::LogError("CreatePanel " + name + ": no ResourceManager");
        return;
    }
    const std::string assetName = name + "Panel";
    // This must come before LoadPrefab, which answers a refused bundle name within the call.
    // Inserted afterwards, the name would stay in creating_ and block later attempts.
    creating_.insert(name);
    engine::Ref<PanelManager> self(this);
    resources->LoadPrefab(name, {assetName}, [self, name, assetName, func](const std::vector<engine::Object*>& objects) {
        PanelManager* manager = self.Get();
        if (!manager) return;
        // Erased ahead of the failure exits, so a failed panel can be asked for again.
        manager->creating_.erase(name);
        // The list is empty when the bundle failed and holds null when only the asset is missing;
        // both end as a null prefab.
        auto* prefab = objects.empty() ? nullptr : dynamic_cast<engine::Prefab*>(objects[0]);
        if (!prefab) {
            engine::Debug::LogError("CreatePanel " + name + ": no prefab " + assetName);
            return;
        }
        engine::GameObject* panel = engine::Instantiate(*prefab, manager->Parent());
        if (!panel) return;
        panel->SetName(assetName);
        panel->SetLayer(0);  // "Default"
        panel->transform()->SetParent(manager->Parent(), false);
        panel->transform()->SetLocalScale({1, 1, 1});
        panel->transform()->SetLocalPosition({0, 0, 0});
        panel->AddComponent<LuaBehaviour>();
        if (func) func(panel);
        engine::Debug::LogWarning("CreatePanel::>> " + name + " " + prefab->name());
    });
}

void PanelManager::ClosePanel(const std::string& name) {
    if (engine::Transform* panel = FindChild(Parent(), name + "Panel")) engine::Object::Destroy(panel->gameObject());
}

}  // namespace orv
