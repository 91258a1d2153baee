/*
 * Maps a value between two limits onto the anchors of a fill and a handle, and maps pointer
 * positions back to a value. Set clamps and stores the value, redraws, and only then notifies if
 * it changed. A press stores the grab offset that later drags subtract in UpdateDrag. Moves along
 * the slider's axis step the value, while the others go to the base class for navigation.
 */
#include "engine/ui/widgets/Slider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RectMath.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/HitTester.h"

namespace engine {

namespace {

// Gives null both for an empty reference and for a transform that is not a rectangle.
RectTransform* AsRect(const Ref<Transform>& t) { return dynamic_cast<RectTransform*>(t.Get()); }

const Camera* PressCamera(const PointerEventInfo& d) {
    const HitTester* m = d.pointerPressRaycast.module.Get();
    return m ? m->eventCamera() : nullptr;
}

}  // namespace

RectTransform* Slider::fillRect() const { return AsRect(fillRect_); }
RectTransform* Slider::handleRect() const { return AsRect(handleRect_); }

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

// Clamps before rounding; std::round takes halves away from zero, so 2.5 becomes 3.
float Slider::ClampValue(float v) const {
    v = MathUtil::Clamp(v, minValue_, maxValue_);
    return wholeNumbers_ ? std::round(v) : v;
}

float Slider::value() const { return ClampValue(value_); }

float Slider::normalizedValue() const {
    // An empty range has no fraction; 0 avoids dividing by its zero length.
    if (minValue_ == maxValue_) return 0;
    return MathUtil::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(MathUtil::Lerp(minValue_, maxValue_, v)); }

void Slider::SetMinValue(float v) {
    if (minValue_ == v) return;
    minValue_ = v;
    // The stored value must fit the new limit: raising the minimum to 5 turns a value of 3 into 5
    // and notifies.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (wholeNumbers_ == v) return;
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    if (value_ == clamped) {
        // The value may be the same while its place is not: 5 moves from 0.5 to 0.25 when the
        // maximum goes from 10 to 20.
        UpdateVisuals();
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    // Runs last, so a listener already finds the new value and the moved anchors.
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into range without telling listeners, since enabling is not a user's
    // change.
    Set(value_, false);
    UpdateVisuals();
}

// The fill spans from the start edge to the value; the handle's anchors sit
// on the value. Both along the slider's axis only.
void Slider::UpdateVisuals() {
    // At a fraction of 0.25 the fill spans 0 to 0.25 and the handle sits at 0.25; reversed, the
    // fill spans 0.75 to 1 and the handle sits at 0.75.
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        if (reverse()) {
            lo[a] = 1 - n;
            hi[a] = 1;
        } else {
            lo[a] = 0;
            hi[a] = n;
        }
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[a] = hi[a] = reverse() ? 1 - n : n;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

// Anchors are fractions of the parent, so the pointer is measured in the parent's rectangle. The
// handle's parent goes first; null turns dragging off.
RectTransform* Slider::DragArea() const {
    if (RectTransform* h = handleRect()) return dynamic_cast<RectTransform*>(h->parent());
    if (RectTransform* f = fillRect()) return dynamic_cast<RectTransform*>(f->parent());
    return nullptr;
}

void Slider::UpdateDrag(const PointerEventInfo& eventData, const Camera* camera) {
    RectTransform* area = DragArea();
    if (!area) return;
    const Rect r = area->rect();
    const int a = axis();
    const float size = a == 0 ? r.width : r.height;
    if (size <= 0) return;
    Vector2 local;
    if (!RectMath::ScreenToLocalPoint(*area, eventData.position, camera, local)) return;
    local -= offset_;
    const float start = a == 0 ? r.x : r.y;
    // In an area starting at -100 and 200 wide, a local x of 50 gives 150 / 200 = 0.75, or 0.25
    // when reversed. Beyond the ends the fraction stays at 0 or 1.
    const float t = MathUtil::Clamp01((local[a] - start) / size);
    SetNormalizedValue(reverse() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left || !IsInteractable()) return;
    Selectable::OnPointerDown(eventData);
    // Cleared first, so a press beside the handle does not use the grab point of an earlier one.
    offset_ = {};
    // A press on the handle keeps the grab point; elsewhere the value jumps there.
    RectTransform* handle = handleRect();
    const Camera* cam = PressCamera(eventData);
    if (handle && RectMath::ContainsScreenPoint(*handle, eventData.pressPosition, cam)) {
        Vector2 local;
        if (RectMath::ScreenToLocalPoint(*handle, eventData.pressPosition, cam, local))
            offset_ = local - handle->rect().center();
        // A press on the handle leaves the value alone until the pointer is dragged.
        return;
    }
    UpdateDrag(eventData, cam);
}

// Relies on offset_ from OnPointerDown to keep the grabbed point under the pointer.
void Slider::OnDrag(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left || !IsInteractable()) return;
    UpdateDrag(eventData, PressCamera(eventData));
}

void Slider::OnMove(MoveEventInfo& eventData) {
    // A slider that cannot be changed still lets moves along its axis leave it.
    if (!IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const bool horizontal = axis() == 0;
    float sign = 0;
    switch (eventData.moveDir) {
        case MoveDirection::Left: if (horizontal) sign = -1; break;
        case MoveDirection::Right: if (horizontal) sign = 1; break;
        case MoveDirection::Down: if (!horizontal) sign = -1; break;
        case MoveDirection::Up: if (!horizontal) sign = 1; break;
        case MoveDirection::None: break;
    }
    if (sign == 0) {
        Selectable::OnMove(eventData);
        return;
    }
    // Keeps the handle moving the way that was pressed: on a reversed horizontal slider, right
    // lowers the value.
    if (reverse()) sign = -sign;
    // The base is not called here, so a move along the axis keeps the selection even at a limit.
    SetValue(value() + sign * StepSize());
}

}  // namespace engine
