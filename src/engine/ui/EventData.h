// The data handed to event handlers: the base record (selection, the input
// module), pointer data for pointer and drag events, axis data for moves,
// and the raycast result that names what lies under a pointer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class BaseInputModule;
class HitTester;
class EventSystem;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<HitTester> module;
    float distance = 0;
    float index = 0;      // position in the raycast's list
    int depth = 0;        // drawing position: higher is in front
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool isValid() const { return gameObject.Get() != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

class EventInfo {
public:
    explicit EventInfo(EventSystem* eventSystem = nullptr) : eventSystem_(eventSystem) {}
    virtual ~EventInfo() = default;

    EventSystem* eventSystem() const { return eventSystem_; }
    BaseInputModule* currentInputModule() const;
    GameObject* selectedObject() const;
    void SetSelectedObject(GameObject* object);

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };
enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

class PointerEventInfo : public EventInfo {
public:
    using EventInfo::EventInfo;

    int pointerId = -1;  // mouse buttons -1, -2, -3; touches their finger id
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 delta;          // since the last frame
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    double clickTime = 0;   // unscaled time of the last press
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;

    RaycastResult pointerCurrentRaycast;  // what is under the pointer now
    RaycastResult pointerPressRaycast;    // what was under it when pressed

    Ref<GameObject> pointerEnter;     // the object the pointer is over (with an enter handler)
    Ref<GameObject> pointerPress;     // the object that received the press
    Ref<GameObject> lastPress;        // the previous press target (click counting)
    Ref<GameObject> rawPointerPress;  // the raw hit at the press, handler or not
    Ref<GameObject> pointerDrag;      // the object that receives the drag
    std::vector<Ref<GameObject>> hovered;  // pointerEnter and its ancestors with enter handlers

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class MoveEventInfo : public EventInfo {
public:
    using EventInfo::EventInfo;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace engine
