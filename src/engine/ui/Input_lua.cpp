// Input for scripts that poll: the pointer, mouse buttons, touches, keys by
// name and the text typed this frame, as the UI reads them.
#include "engine/ui/Input.h"
#include "engine/ui/UISystem.h"
#include "luabind/State.h"

namespace engine {

namespace {
// Input exists while the engine's UI does; reads before that see no input.
const Input& Current() {
    static const Input none;
    UISystem* ui = UISystem::TryGet();
    return ui ? ui->input() : none;
}
}  // namespace

void RegisterInput(luabind::State& lua) {
    /// @lua TouchPhase.Began/Moved/Stationary/Ended/Canceled -- enumeration
    lua.Enum<TouchPhase>("TouchPhase")
        .Value("Began", TouchPhase::Began).Value("Moved", TouchPhase::Moved)
        .Value("Stationary", TouchPhase::Stationary).Value("Ended", TouchPhase::Ended)
        .Value("Canceled", TouchPhase::Canceled);
    lua.Class<Touch>("Touch")
        .ValueType()
        /// @lua Touch.fingerId -- number; Touch.position, Touch.deltaPosition -- Vector2; Touch.phase -- TouchPhase
        .Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("phase", &Touch::phase);

    lua.Class<Input>("Input")
        /// @lua Input.mousePosition -- Vector2, screen pixels from the bottom-left; read-only
        .StaticReadOnly("mousePosition", [] { return Current().mousePosition(); })
        /// @lua Input.mousePresent -- boolean, read-only: a mouse position has been seen
        .StaticReadOnly("mousePresent", [] { return Current().mousePresent(); })
        /// @lua Input.mouseScrollDelta -- Vector2, this frame; read-only
        .StaticReadOnly("mouseScrollDelta", [] { return Current().mouseScrollDelta(); })
        /// @lua Input.GetMouseButton(button) -> boolean -- 0 left, 1 right, 2 middle; held now
        .Static("GetMouseButton", [](int b) { return Current().GetMouseButton(b); })
        /// @lua Input.GetMouseButtonDown(button), Input.GetMouseButtonUp(button) -> boolean -- changed this frame
        .Static("GetMouseButtonDown", [](int b) { return Current().GetMouseButtonDown(b); })
        .Static("GetMouseButtonUp", [](int b) { return Current().GetMouseButtonUp(b); })
        /// @lua Input.touchCount -- number, read-only; Input.GetTouch(index) -> Touch|nil -- index from 0
        .StaticReadOnly("touchCount", [] { return Current().touchCount(); })
        .Static("GetTouch",
                [](int i) -> std::optional<Touch> {
                    const auto& t = Current().touches();
                    if (i < 0 || i >= static_cast<int>(t.size())) return std::nullopt;
                    return t[static_cast<std::size_t>(i)];
                })
        /// @lua Input.GetKey(name), Input.GetKeyDown(name), Input.GetKeyUp(name) -> boolean -- "a", "space", "f3", "left", "return" (lower case)
        .Static("GetKey", [](const std::string& k) { return Current().GetKey(k); })
        .Static("GetKeyDown", [](const std::string& k) { return Current().GetKeyDown(k); })
        .Static("GetKeyUp", [](const std::string& k) { return Current().GetKeyUp(k); })
        /// @lua Input.inputString -- text typed this frame (UTF-8), read-only
        .StaticReadOnly("inputString", [] { return Current().inputString(); });
}

}  // namespace engine
