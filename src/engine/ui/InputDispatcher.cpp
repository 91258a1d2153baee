/*
 * Turns one frame of mouse, touch and key input into UI events. Process drives the frame: the
 * mouse or touch path fills a stored record for each pointer it handles, raycasts under it, and
 * passes it to the press, move and drag steps. That record carries the pressed object, drag target
 * and hover from frame to frame, so position and raycast must be fresh before those steps read
 * them. The event system's selection links the two halves: a press may clear it, and the key
 * events go to whatever it holds.
 */
#include "engine/ui/InputDispatcher.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventRelay.h"
#include "engine/ui/Input.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// These ids share the pointers_ map with finger ids, so a finger id must not take one of these
// values.
constexpr int kMouseLeft = -1, kMouseRight = -2, kMouseMiddle = -3;

// Compares squared lengths, which spares a square root. With a threshold of 10, a press at (100,
// 100) and a pointer at (106, 108) give 36 + 64 = 100, equal to 10 * 10, so the drag starts:
// reaching the threshold is enough.
bool ShouldStartDrag(Vector2 press, Vector2 current, float threshold, bool useThreshold) {
    return !useThreshold || (press - current).sqrMagnitude() >= threshold * threshold;
}
}  // namespace

double InputDispatcher::Now() const { return UISystem::Get().engine().time().realTime(); }

// std::map keeps references valid while other entries are inserted, so ProcessMouse can hold the
// left record while this creates the other two.
PointerEventInfo& InputDispatcher::GetPointerData(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        it = pointers_.emplace(pointerId, PointerEventInfo(eventSystem())).first;
        it->second.pointerId = pointerId;
    }
    return it->second;
}

// Looks up without creating a record, so an unknown pointer, or a finger whose touch has ended,
// gives false.
bool InputDispatcher::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter.Get() != nullptr;
}

// Touches win over the mouse, which is not read in a frame that has a touch. Navigation runs last
// so that it acts on the selection as this frame's presses left it.
void InputDispatcher::Process() {
    SendUpdateToSelected();
    if (input().touchCount() > 0)
        ProcessTouches();
    else if (input().mousePresent())
        ProcessMouse();
    SendNavigation();
}

void InputDispatcher::Raycast(PointerEventInfo& data) {
    if (EventSystem* es = eventSystem()) es->RaycastAll(data, hits_);
    // With no event system the list is still empty here, since each call clears it on the way out;
    // the buffer is shared by every pointer.
    data.pointerCurrentRaycast = FindFirstRaycast(hits_);
    hits_.clear();
}

void InputDispatcher::ProcessMouse() {
    Input& in = input();
    PointerEventInfo& left = GetPointerData(kMouseLeft);
    left.Reset();
    const Vector2 pos = in.mousePosition();
    // The first sighting of the mouse is no movement.
    left.delta = mouseSeen_ ? pos - left.position : Vector2{};
    mouseSeen_ = true;
    left.position = pos;
    left.scrollDelta = in.mouseScrollDelta();
    left.button = InputButton::Left;
    Raycast(left);

    const int ids[] = {kMouseLeft, kMouseRight, kMouseMiddle};
    // The index b is at once the position in ids, the button number asked of the input and the
    // InputButton value, so these three orders must agree. Left comes first because the others
    // copy its position and raycast.
    for (int b = 0; b < 3; ++b) {
        PointerEventInfo& data = b == 0 ? left : GetPointerData(ids[b]);
        if (b != 0) {
            data.Reset();
            data.delta = left.delta;
            data.position = left.position;
            data.scrollDelta = {};
            data.button = static_cast<InputButton>(b);
            data.pointerCurrentRaycast = left.pointerCurrentRaycast;
        }
        ProcessPress(data, in.GetMouseButtonDown(b), in.GetMouseButtonUp(b));
        if (b == 0) ProcessMove(data);
        ProcessDrag(data);
    }
    if (left.IsScrolling())
        EventRelay::ExecuteHierarchy(left.pointerCurrentRaycast.gameObject.Get(), left, EventRelay::scrollHandler);
}

void InputDispatcher::ProcessTouches() {
    for (const Touch& t : input().touches()) {
        PointerEventInfo& data = GetPointerData(t.fingerId);
        data.Reset();
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A new touch has no earlier position to measure from, so its first delta is zero.
        data.delta = pressed ? Vector2{} : t.position - data.position;
        data.position = t.position;
        data.button = InputButton::Left;
        Raycast(data);
        // Enter is sent before the press so that an object sees the finger arrive before it sees
        // pointer-down.
        if (pressed) HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
        ProcessPress(data, pressed, released);
        if (released) {
            HandlePointerExitAndEnter(data, nullptr);
            // The erase leaves data dangling, so the loop must move on at once. Hover was ended
            // just before, while the record still existed.
            pointers_.erase(t.fingerId);
            continue;
        }
        ProcessMove(data);
        ProcessDrag(data);
    }
}

// Clears the selection when the nearest select handler under the press is not the selected object,
// which includes finding none. Runs before pointer-down, so a selection made by that handler is
// not undone here.
void InputDispatcher::DeselectIfSelectionChanged(GameObject* currentOver, EventInfo& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    GameObject* selectable = EventRelay::GetEventHandler<SelectReceiver>(currentOver);
    if (selectable != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, data);
}

// Both flags can be true in one frame; the press is then set up in full before the release reads
// it, so a quick tap still gets its down, up and click.
void InputDispatcher::ProcessPress(PointerEventInfo& data, bool pressed, bool released) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over, data);

        GameObject* target = EventRelay::ExecuteHierarchy(over, data, EventRelay::pointerDownHandler);
        if (!target) target = EventRelay::GetEventHandler<PointerClickReceiver>(over);
        const double now = Now();
        // Needs the same target as the last released press, in less than multiClickTime. With 0.3,
        // presses at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, because the last gap is 0.4.
        if (target && target == data.lastPress.Get() && now - data.clickTime < multiClickTime)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = target;
        data.rawPointerPress = over;
        data.pointerDrag = EventRelay::GetEventHandler<DragReceiver>(over);
        if (data.pointerDrag.Get())
            EventRelay::Execute(data.pointerDrag.Get(), data, EventRelay::initializePotentialDrag);
    }
    if (released) ReleasePointer(data);
}

// Sends pointer-up, then either click or drop, then end-drag. The press fields are cleared before
// end-drag, but dragging and pointerDrag must last until it has been sent.
void InputDispatcher::ReleasePointer(PointerEventInfo& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    EventRelay::Execute(data.pointerPress.Get(), data, EventRelay::pointerUpHandler);
    GameObject* clickHandler = EventRelay::GetEventHandler<PointerClickReceiver>(over);
    GameObject* pressed = data.pointerPress.Get();
    if (pressed && pressed == clickHandler && data.eligibleForClick)
        EventRelay::Execute(pressed, data, EventRelay::pointerClickHandler);
    else if (data.pointerDrag.Get() && data.dragging)
        EventRelay::ExecuteHierarchy(over, data, EventRelay::dropHandler);

    data.eligibleForClick = false;
    // A press that a drag has already ended leaves pressed null, and lastPress then keeps its
    // older value.
    if (pressed) data.lastPress = pressed;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    if (data.pointerDrag.Get() && data.dragging)
        EventRelay::Execute(data.pointerDrag.Get(), data, EventRelay::endDragHandler);
    data.dragging = false;
    data.pointerDrag.Reset();
    // The hover may have changed while the pointer was held.
    if (over != data.pointerEnter.Get()) {
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, over);
    }
}

void InputDispatcher::ProcessMove(PointerEventInfo& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
}

void InputDispatcher::ProcessDrag(PointerEventInfo& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag || !data.IsPointerMoving()) return;
    EventSystem* es = eventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    // The distance is measured from the press position, not from the last frame, so slow movement
    // adds up until it reaches the threshold.
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        EventRelay::Execute(drag, data, EventRelay::beginDragHandler);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // If another object took the press, the drag ends that press now and rules out its click. If
    // the drag target is itself the pressed object, the click stays possible on release.
    if (data.pointerPress.Get() != drag) {
        EventRelay::Execute(data.pointerPress.Get(), data, EventRelay::pointerUpHandler);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    EventRelay::Execute(drag, data, EventRelay::dragHandler);
}

void InputDispatcher::SendUpdateToSelected() {
    EventSystem* es = eventSystem();
    if (!es || !es->currentSelectedGameObject()) return;
    EventInfo data(es);
    EventRelay::Execute(es->currentSelectedGameObject(), data, EventRelay::updateSelectedHandler);
}

// Opposite arrows pressed in the same frame cancel out: Left and Right give x = -1 + 1 = 0, and no
// move is sent unless y is set.
void InputDispatcher::SendNavigation() {
    EventSystem* es = eventSystem();
    if (!es || !es->sendNavigationEvents || !es->currentSelectedGameObject()) return;
    Input& in = input();
    float x = 0, y = 0;
    if (in.GetKeyDown(NavigationKey::Left)) x -= 1;
    if (in.GetKeyDown(NavigationKey::Right)) x += 1;
    if (in.GetKeyDown(NavigationKey::Up)) y += 1;
    if (in.GetKeyDown(NavigationKey::Down)) y -= 1;
    if (x != 0 || y != 0) {
        MoveEventInfo axis(es);
        axis.moveVector = {x, y};
        axis.moveDir = DetermineMoveDirection(x, y);
        if (axis.moveDir != MoveDirection::None)
            EventRelay::Execute(es->currentSelectedGameObject(), axis, EventRelay::moveHandler);
    }
    EventInfo data(es);
    if (in.GetKeyDown(NavigationKey::Submit))
        EventRelay::Execute(es->currentSelectedGameObject(), data, EventRelay::submitHandler);
    // The selection is read again because the move or submit handler may have cleared or changed
    // it.
    if (in.GetKeyDown(NavigationKey::Cancel) && es->currentSelectedGameObject())
        EventRelay::Execute(es->currentSelectedGameObject(), data, EventRelay::cancelHandler);
}

}  // namespace engine
