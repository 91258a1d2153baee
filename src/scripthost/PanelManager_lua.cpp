// Lua description of PanelManager.
#include "engine/GameObject.h"
#include "engine/ComponentTypes_lua.h"
#include "luabind/State.h"
#include "scripthost/PanelManager.h"

namespace orv {

void RegisterPanelManager(luabind::State& lua) {
    lua.Class<PanelManager>("PanelManager")
        .Inherits<Manager>()
        /// @lua PanelManager:CreatePanel(name, fn) -- fn(panel) once made; nothing when it exists
        .Method("CreatePanel", [](PanelManager& m, std::string name, luabind::LuaFunction fn) {
            m.CreatePanel(name, [fn](engine::GameObject* panel) {
                if (!fn.Empty()) fn.Call(panel);
            });
        })
        /// @lua PanelManager:ClosePanel(name)
        .Method("ClosePanel", [](PanelManager& m, std::string name) { m.ClosePanel(name); });
    engine::luatypes::Add<PanelManager>("PanelManager");
}

}  // namespace orv
