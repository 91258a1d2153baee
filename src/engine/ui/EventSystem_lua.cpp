#include "engine/ComponentTypes_lua.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "luabind/State.h"

namespace engine {

void RegisterEventSystem(luabind::State& lua) {
    lua.Class<EventSystem>("EventSystem")
        .Inherits<Component>()
        /// @lua EventSystem.current -- EventSystem|nil, read-only
        .StaticReadOnly("current", &EventSystem::current)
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

    lua.Class<BaseEventData>("BaseEventData")
        /// @lua BaseEventData.selectedObject -- GameObject|nil, read and write
        .Property("selectedObject", &BaseEventData::selectedObject, &BaseEventData::SetSelectedObject)
        /// @lua BaseEventData.used -- boolean, read-only; BaseEventData:Use() -- marks the event used
        .ReadOnly("used", &BaseEventData::used)
        .Method("Use", &BaseEventData::Use);

    /// @lua PointerEventData.InputButton.Left/Right/Middle -- enumeration (PointerEventData.button)
    lua.Class<PointerEventData>("PointerEventData")
        .Inherits<BaseEventData>()
        /// @lua PointerEventData.pointerId -- number (mouse -1, -2, -3; touches their id)
        .Field("pointerId", &PointerEventData::pointerId)
        /// @lua PointerEventData.position, delta, pressPosition, scrollDelta -- Vector2 in screen pixels
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        /// @lua PointerEventData.button -- PointerEventData.InputButton; clickCount -- number; clickTime -- seconds
        .Field("button", &PointerEventData::button)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("clickTime", &PointerEventData::clickTime)
        /// @lua PointerEventData.eligibleForClick, dragging, useDragThreshold -- booleans
        .Field("eligibleForClick", &PointerEventData::eligibleForClick)
        .Field("dragging", &PointerEventData::dragging)
        .Field("useDragThreshold", &PointerEventData::useDragThreshold)
        /// @lua PointerEventData.pointerCurrentRaycast, pointerPressRaycast -- RaycastResult (copies), read-only
        .ReadOnly("pointerCurrentRaycast", [](const PointerEventData& e) { return e.pointerCurrentRaycast; })
        .ReadOnly("pointerPressRaycast", [](const PointerEventData& e) { return e.pointerPressRaycast; })
        /// @lua PointerEventData.pointerEnter, pointerPress, lastPress, rawPointerPress, pointerDrag -- GameObject|nil
        .ReadOnly("pointerEnter", [](const PointerEventData& e) { return e.pointerEnter.Get(); })
        .ReadOnly("pointerPress", [](const PointerEventData& e) { return e.pointerPress.Get(); })
        .ReadOnly("lastPress", [](const PointerEventData& e) { return e.lastPress.Get(); })
        .ReadOnly("rawPointerPress", [](const PointerEventData& e) { return e.rawPointerPress.Get(); })
        .ReadOnly("pointerDrag", [](const PointerEventData& e) { return e.pointerDrag.Get(); })
        /// @lua PointerEventData:IsPointerMoving() -> boolean; PointerEventData:IsScrolling() -> boolean
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving)
        .Method("IsScrolling", &PointerEventData::IsScrolling);
    lua.Enum<InputButton>("PointerEventData.InputButton")
        .Value("Left", InputButton::Left).Value("Right", InputButton::Right).Value("Middle", InputButton::Middle);

    lua.Class<AxisEventData>("AxisEventData")
        .Inherits<BaseEventData>()
        /// @lua AxisEventData.moveVector -- Vector2; AxisEventData.moveDir -- MoveDirection; read-only
        .ReadOnly("moveVector", [](const AxisEventData& e) { return e.moveVector; })
        .ReadOnly("moveDir", [](const AxisEventData& e) { return e.moveDir; });
    lua.Enum<MoveDirection>("MoveDirection")
        .Value("Left", MoveDirection::Left).Value("Up", MoveDirection::Up).Value("Right", MoveDirection::Right)
        .Value("Down", MoveDirection::Down).Value("None", MoveDirection::None);
}

}  // namespace engine
