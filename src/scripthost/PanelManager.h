// The framework's panel manager ("PanelManager"; bound for scripts, not made
// by the start-up). A panel is a copy of the prefab name + "Panel" from the
// bundle of the lower-cased name, loaded through the framework's
// ResourceManager and made under the object tagged "GuiCamera".
#pragma once

#include <functional>
#include <set>
#include <string>

#include "engine/Object.h"
#include "framework/Base.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace orv {

class PanelManager : public Manager {
public:
    using Created = std::function<void(engine::GameObject* panel)>;
    // Nothing happens (func is not called) when the parent already has a
    // child called name or name + "Panel", or the panel is being loaded.
    void CreatePanel(const std::string& name, Created func);
    void ClosePanel(const std::string& name);
    // The panel parent: the object tagged "GuiCamera", found on first need.
    engine::Transform* Parent();

private:
    engine::Ref<engine::Transform> parent_;
    std::set<std::string> creating_;
};

}  // namespace orv
