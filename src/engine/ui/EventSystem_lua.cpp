#include "engine/ComponentTypes_lua.h"
#include "engine/ui/EventData.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputDispatcher.h"
#include "luabind/State.h"

namespace engine {

void RegisterEventSystem(luabind::State& lua) {
    lua.Class<EventSystem>("EventSystem")
        .Inherits<Component>()
        /// @lua EventSystem.current -- EventSystem|nil, read-only
        .StaticReadOnly("current", &EventSystem::current)
        /// @lua EventSystem.EnsureWithPointerInput() -> EventSystem -- the current one, or a new one with the pointer input module
        .Static("EnsureWithPointerInput", &EventSystem::EnsureWithPointerInput)
        /// @lua EventSystem.currentSelectedGameObject -- GameObject|nil, read-only
        .ReadOnly("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        /// @lua EventSystem.firstSelectedGameObject -- GameObject|nil, read and write
        .Property("firstSelectedGameObject", &EventSystem::firstSelectedGameObject,
                  &EventSystem::SetFirstSelectedGameObject)
        /// @lua EventSystem:SetSelectedGameObject(gameObject) -- nil clears the selection
        .Method("SetSelectedGameObject", [](EventSystem& e, GameObject* g) { e.SetSelectedGameObject(g); })
        /// @lua EventSystem.alreadySelecting -- boolean, read-only
        .ReadOnly("alreadySelecting", &EventSystem::alreadySelecting)
        /// @lua EventSystem.pixelDragThreshold -- number; EventSystem.sendNavigationEvents -- boolean
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        /// @lua EventSystem:IsPointerOverGameObject(pointerId) -> boolean -- pointerId defaults to the mouse (-1)
        .Method("IsPointerOverGameObject", [](const EventSystem& e, int id) { return e.IsPointerOverGameObject(id); })
        .Method("IsPointerOverGameObject", [](const EventSystem& e) { return e.IsPointerOverGameObject(); });
    luatypes::Add<EventSystem>("EventSystem");

    lua.Class<BaseInputModule>("BaseInputModule").Inherits<Component>();
    lua.Class<InputDispatcher>("InputDispatcher")
        .Inherits<BaseInputModule>()
        /// @lua InputDispatcher -- the pointer input module (mouse, touches, keys); goes beside the EventSystem
        /// @lua InputDispatcher.multiClickTime -- seconds between presses that count as one more click
        .Field("multiClickTime", &InputDispatcher::multiClickTime);
    lua.Class<HitTester>("HitTester").Inherits<Component>();
    /// @lua CanvasHitTester -- finds the graphics of its canvas under a pointer; every canvas gets one unless it has a hit tester
    lua.Class<CanvasHitTester>("CanvasHitTester").Inherits<HitTester>();
    luatypes::Add<BaseInputModule>("BaseInputModule");
    luatypes::Add<InputDispatcher>("InputDispatcher");
    luatypes::Add<HitTester>("HitTester");
    luatypes::Add<CanvasHitTester>("CanvasHitTester");
}

// Event data reach handlers as objects of the UI's event dispatch; scripts
// read them during the handler.
void RegisterEventData(luabind::State& lua) {
    lua.Class<RaycastResult>("RaycastResult")
        /// @lua RaycastResult.gameObject -- GameObject|nil; distance, depth, sortingOrder -- numbers; read-only
        .ReadOnly("gameObject", [](const RaycastResult& r) { return r.gameObject.Get(); })
        .ReadOnly("distance", [](const RaycastResult& r) { return r.distance; })
        .ReadOnly("depth", [](const RaycastResult& r) { return r.depth; })
        .ReadOnly("sortingOrder", [](const RaycastResult& r) { return r.sortingOrder; })
        /// @lua RaycastResult.worldPosition -- Vector3; RaycastResult.screenPosition -- Vector2; isValid -- boolean
        .ReadOnly("worldPosition", [](const RaycastResult& r) { return r.worldPosition; })
        .ReadOnly("screenPosition", [](const RaycastResult& r) { return r.screenPosition; })
        .ReadOnly("isValid", &RaycastResult::isValid);

    lua.Class<EventInfo>("EventInfo")
        /// @lua EventInfo.New(), PointerEventInfo.New(), MoveEventInfo.New() -- fresh data, to pass to a handler a script calls
        .Constructor<>()
        /// @lua EventInfo.selectedObject -- GameObject|nil, read and write
        .Property("selectedObject", &EventInfo::selectedObject, &EventInfo::SetSelectedObject)
        /// @lua EventInfo.used -- boolean, read-only; EventInfo:Use() -- marks the event used
        .ReadOnly("used", &EventInfo::used)
        .Method("Use", &EventInfo::Use);

    /// @lua PointerEventInfo.InputButton.Left/Right/Middle -- enumeration (PointerEventInfo.button)
    lua.Class<PointerEventInfo>("PointerEventInfo")
        .Inherits<EventInfo>()
        .Constructor<>()
        /// @lua PointerEventInfo.pointerId -- number (mouse -1, -2, -3; touches their id)
        .Field("pointerId", &PointerEventInfo::pointerId)
        /// @lua PointerEventInfo.position, delta, pressPosition, scrollDelta -- Vector2 in screen pixels
        .Field("position", &PointerEventInfo::position)
        .Field("delta", &PointerEventInfo::delta)
        .Field("pressPosition", &PointerEventInfo::pressPosition)
        .Field("scrollDelta", &PointerEventInfo::scrollDelta)
        /// @lua PointerEventInfo.button -- PointerEventInfo.InputButton; clickCount -- number; clickTime -- seconds
        .Field("button", &PointerEventInfo::button)
        .Field("clickCount", &PointerEventInfo::clickCount)
        .Field("clickTime", &PointerEventInfo::clickTime)
        /// @lua PointerEventInfo.eligibleForClick, dragging, useDragThreshold -- booleans
        .Field("eligibleForClick", &PointerEventInfo::eligibleForClick)
        .Field("dragging", &PointerEventInfo::dragging)
        .Field("useDragThreshold", &PointerEventInfo::useDragThreshold)
        /// @lua PointerEventInfo.pointerCurrentRaycast, pointerPressRaycast -- RaycastResult (copies), read-only
        .ReadOnly("pointerCurrentRaycast", [](const PointerEventInfo& e) { return e.pointerCurrentRaycast; })
        .ReadOnly("pointerPressRaycast", [](const PointerEventInfo& e) { return e.pointerPressRaycast; })
        /// @lua PointerEventInfo.pointerEnter, pointerPress, lastPress, rawPointerPress, pointerDrag -- GameObject|nil
        .ReadOnly("pointerEnter", [](const PointerEventInfo& e) { return e.pointerEnter.Get(); })
        .ReadOnly("pointerPress", [](const PointerEventInfo& e) { return e.pointerPress.Get(); })
        .ReadOnly("lastPress", [](const PointerEventInfo& e) { return e.lastPress.Get(); })
        .ReadOnly("rawPointerPress", [](const PointerEventInfo& e) { return e.rawPointerPress.Get(); })
        .ReadOnly("pointerDrag", [](const PointerEventInfo& e) { return e.pointerDrag.Get(); })
        /// @lua PointerEventInfo:IsPointerMoving() -> boolean; PointerEventInfo:IsScrolling() -> boolean
        .Method("IsPointerMoving", &PointerEventInfo::IsPointerMoving)
        .Method("IsScrolling", &PointerEventInfo::IsScrolling);
    lua.Enum<InputButton>("PointerEventInfo.InputButton")
        .Value("Left", InputButton::Left).Value("Right", InputButton::Right).Value("Middle", InputButton::Middle);

    lua.Class<MoveEventInfo>("MoveEventInfo")
        .Inherits<EventInfo>()
        .Constructor<>()
        /// @lua MoveEventInfo.moveVector -- Vector2; MoveEventInfo.moveDir -- MoveDirection; read and write
        .Field("moveVector", &MoveEventInfo::moveVector)
        .Field("moveDir", &MoveEventInfo::moveDir);
    lua.Enum<MoveDirection>("MoveDirection")
        .Value("Left", MoveDirection::Left).Value("Up", MoveDirection::Up).Value("Right", MoveDirection::Right)
        .Value("Down", MoveDirection::Down).Value("None", MoveDirection::None);
}

}  // namespace engine
