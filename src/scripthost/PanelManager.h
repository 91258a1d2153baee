// The framework's panel manager ("PanelManager"; bound for scripts, not made
// by the start-up). Panels are made under the object tagged "GuiCamera" from
// the asset name + "Panel" in the bundle of the lower-cased name, through
// the framework's ResourceManager.
#pragma once

#include <functional>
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
    // child called name.
    void CreatePanel(const std::string& name, Created func);
    void ClosePanel(const std::string& name);
    // The panel parent: the object tagged "GuiCamera", found on first need.
    engine::Transform* Parent();

private:
    engine::Ref<engine::Transform> parent_;
};

}  // namespace orv
