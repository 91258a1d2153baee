/*
 * Feeds mouse, touch and keyboard state to UI handlers, one call of Process per frame. Each
 * pointer has a PointerEventData that outlives the frame, and the press, move, drag and release
 * steps communicate through it: the press picks the targets, the drag may take the press away, and
 * the release settles click or drop and resets the state. Handlers run in the middle of these
 * steps and can change the selection, so the key events at the end read it from the event system
 * again.
 */
#include "engine/ui/StandaloneInputModule.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Input.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Negative ids keep the mouse records apart from touches in the same map, as long as finger ids
// are not negative.
constexpr int kMouseLeft = -1, kMouseRight = -2, kMouseMiddle = -3;

// Without the threshold the answer is true at once, even for no distance. With a threshold of 5,
// an offset of (3, 4) gives 9 + 16 = 25 and starts the drag, while (3, 3) gives 18 and does not.
bool ShouldStartDrag(Vector2 press, Vector2 current, float threshold, bool useThreshold) {
    return !useThreshold || (press - current).sqrMagnitude() >= threshold * threshold;
}
}  // namespace

// Click timing subtracts a stored result of this function from a newer one, so clickTime must not
// be filled from another clock.
double StandaloneInputModule::Now() const { return UISystem::Get().engine().time().unscaledTime(); }

// The record is made with the event system current at first use and then kept. The reference stays
// valid until that id is erased, which ProcessTouches does when a touch ends.
PointerEventData& StandaloneInputModule::GetPointerData(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        it = pointers_.emplace(pointerId, PointerEventData(eventSystem())).first;
        it->second.pointerId = pointerId;
    }
    return it->second;
}

bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter.Get() != nullptr;
}

// The selected object gets its update before pointer input can change the selection, and its
// navigation after. Mouse handling is skipped while there are touches, so one frame does not drive
// both.
void StandaloneInputModule::Process() {
    SendUpdateToSelected();
    if (input().touchCount() > 0)
        ProcessTouches();
    else if (input().mousePresent())
        ProcessMouse();
    SendNavigation();
}

void StandaloneInputModule::Raycast(PointerEventData& data) {
    if (EventSystem* es = eventSystem()) es->RaycastAll(data, hits_);
    // The result is copied into the record before the shared hit list is cleared for the next
    // pointer.
    data.pointerCurrentRaycast = FindFirstRaycast(hits_);
    hits_.clear();
}

void StandaloneInputModule::ProcessMouse() {
    Input& in = input();
    PointerEventData& left = GetPointerData(kMouseLeft);
    left.Reset();
    const Vector2 pos = in.mousePosition();
    // The first sighting of the mouse is no movement.
    left.delta = mouseSeen_ ? pos - left.position : Vector2{};
    mouseSeen_ = true;
    left.position = pos;
    left.scrollDelta = in.mouseScrollDelta();
    left.button = InputButton::Left;
    // One raycast serves the three buttons, since they share a position. It needs the position set
    // above.
    Raycast(left);

    const int ids[] = {kMouseLeft, kMouseRight, kMouseMiddle};
    for (int b = 0; b < 3; ++b) {
        PointerEventData& data = b == 0 ? left : GetPointerData(ids[b]);
        if (b != 0) {
            data.Reset();
            data.delta = left.delta;
            data.position = left.position;
            // The wheel is reported through the left record, the one tested for scrolling after
            // the loop.
            data.scrollDelta = {};
            data.button = static_cast<InputButton>(b);
            data.pointerCurrentRaycast = left.pointerCurrentRaycast;
        }
        ProcessPress(data, in.GetMouseButtonDown(b), in.GetMouseButtonUp(b));
        if (b == 0) ProcessMove(data);
        ProcessDrag(data);
    }
    if (left.IsScrolling())
        ExecuteEvents::ExecuteHierarchy(left.pointerCurrentRaycast.gameObject.Get(), left, ExecuteEvents::scrollHandler);
}

void StandaloneInputModule::ProcessTouches() {
    for (const Touch& t : input().touches()) {
        PointerEventData& data = GetPointerData(t.fingerId);
        // Reset comes before the new values are written; the old position is still needed after
        // it, to work out the delta.
        data.Reset();
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        data.delta = pressed ? Vector2{} : t.position - data.position;
        data.position = t.position;
        data.button = InputButton::Left;
        Raycast(data);
        if (pressed) HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
        ProcessPress(data, pressed, released);
        // A touch that ends gets no move or drag step. Its hover is closed with an exit, then its
        // record is dropped, so data must not be used after the erase.
        if (released) {
            HandlePointerExitAndEnter(data, nullptr);
            pointers_.erase(t.fingerId);
            continue;
        }
        ProcessMove(data);
        ProcessDrag(data);
    }
}

// Pressing a child of the selected object keeps the selection, because the search climbs to the
// nearest select handler. Pressing where there is none clears it.
void StandaloneInputModule::DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
    if (selectable != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, data);
}

// Stores the gesture's targets at the press; later frames use these stored objects rather than
// whatever is then under the pointer.
void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        data.eligibleForClick = true;
        // The movement that led up to the press is not part of the gesture, so the drag step in
        // this frame must not see it.
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over, data);

        GameObject* target = ExecuteEvents::ExecuteHierarchy(over, data, ExecuteEvents::pointerDownHandler);
        // An object that handles clicks but not pointer-down still has to be remembered as
        // pressed, or the release would have nothing to compare with.
        if (!target) target = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        const double now = Now();
        // The time runs from the previous press, not its release. With multiClickTime at 0.5,
        // presses on one object at 2.0, 2.4 and 2.8 seconds count 1, 2 and 3, as each gap is 0.4.
        if (target && target == data.lastPress.Get() && now - data.clickTime < multiClickTime)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = target;
        data.rawPointerPress = over;
        // The drag target may be a different object from the pressed one, such as a scrolling
        // parent around a button.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        if (data.pointerDrag.Get())
            ExecuteEvents::Execute(data.pointerDrag.Get(), data, ExecuteEvents::initializePotentialDrag);
    }
    if (released) ReleasePointer(data);
}

void StandaloneInputModule::ReleasePointer(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    ExecuteEvents::Execute(data.pointerPress.Get(), data, ExecuteEvents::pointerUpHandler);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* pressed = data.pointerPress.Get();
    // Click compares handlers, not the objects hit: pressing a button's label and releasing on its
    // icon both lead to the button. Drop is tried only when there is no click, so a release sends
    // one or the other.
    if (pressed && pressed == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute(pressed, data, ExecuteEvents::pointerClickHandler);
    else if (data.pointerDrag.Get() && data.dragging)
        ExecuteEvents::ExecuteHierarchy(over, data, ExecuteEvents::dropHandler);

    data.eligibleForClick = false;
    if (pressed) data.lastPress = pressed;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    // End-drag comes after drop, while dragging is still true; clearing the flag earlier would
    // skip it.
    if (data.pointerDrag.Get() && data.dragging)
        ExecuteEvents::Execute(data.pointerDrag.Get(), data, ExecuteEvents::endDragHandler);
    data.dragging = false;
    data.pointerDrag.Reset();
    // The hover may have changed while the pointer was held.
    if (over != data.pointerEnter.Get()) {
        // Leaves the old hover completely before entering the new one.
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, over);
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
}

// Sends nothing while the pointer rests, even in the middle of a drag. Begin-drag goes out once,
// and the same frame continues to the first drag event.
void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag || !data.IsPointerMoving()) return;
    EventSystem* es = eventSystem();
    // Without an event system the threshold falls back to 10.
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        ExecuteEvents::Execute(drag, data, ExecuteEvents::beginDragHandler);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // Taking the press away here makes a button inside a dragged parent give up its click. When
    // one object handles both, its press is left alone.
    if (data.pointerPress.Get() != drag) {
        ExecuteEvents::Execute(data.pointerPress.Get(), data, ExecuteEvents::pointerUpHandler);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute(drag, data, ExecuteEvents::dragHandler);
}

void StandaloneInputModule::SendUpdateToSelected() {
    EventSystem* es = eventSystem();
    if (!es || !es->currentSelectedGameObject()) return;
    BaseEventData data(es);
    ExecuteEvents::Execute(es->currentSelectedGameObject(), data, ExecuteEvents::updateSelectedHandler);
}

// Move, submit and cancel can go out in the same frame, in that order, each to the object selected
// at that moment. A move handler that changes the selection therefore redirects a submit that
// follows.
void StandaloneInputModule::SendNavigation() {
    EventSystem* es = eventSystem();
    if (!es || !es->sendNavigationEvents || !es->currentSelectedGameObject()) return;
    Input& in = input();
    float x = 0, y = 0;
    if (in.GetKeyDown(NavigationKey::Left)) x -= 1;
    if (in.GetKeyDown(NavigationKey::Right)) x += 1;
    if (in.GetKeyDown(NavigationKey::Up)) y += 1;
    if (in.GetKeyDown(NavigationKey::Down)) y -= 1;
    if (x != 0 || y != 0) {
        AxisEventData axis(es);
        axis.moveVector = {x, y};
        axis.moveDir = DetermineMoveDirection(x, y);
        if (axis.moveDir != MoveDirection::None)
            ExecuteEvents::Execute(es->currentSelectedGameObject(), axis, ExecuteEvents::moveHandler);
    }
    BaseEventData data(es);
    if (in.GetKeyDown(NavigationKey::Submit))
        ExecuteEvents::Execute(es->currentSelectedGameObject(), data, ExecuteEvents::submitHandler);
    if (in.GetKeyDown(NavigationKey::Cancel) && es->currentSelectedGameObject())
        ExecuteEvents::Execute(es->currentSelectedGameObject(), data, ExecuteEvents::cancelHandler);
}

}  // namespace engine
