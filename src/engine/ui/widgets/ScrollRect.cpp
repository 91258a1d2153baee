/*
 * Scrolls a content rectangle by writing its anchored position, with the viewport's and content's
 * edges cached in the viewport's local space. CalculateOffset works only from those cached bounds,
 * so callers run UpdateBounds before asking how far a planned position breaks the edges. Dragging,
 * the wheel and the per-frame motion then go through SetContentAnchoredPosition, which refreshes
 * the bounds after a real move. LateUpdate runs spring-back and inertia on the shared velocity,
 * then compares the result with the last snapshot to decide whether listeners hear of a change.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RectMath.h"
#include "engine/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/HitTester.h"

namespace engine {

namespace {

// A critically damped spring towards target (the classic game smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when smoothTime is zero.
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        // A step that would cross the target ends exactly on it with zero speed, so the spring
        // cannot swing back and forth.
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::content() const { return content_.Get(); }

void ScrollRect::SetContent(RectTransform* content) {
    content_ = content;
    UpdateBounds();
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    viewport_ = viewport;
    UpdateBounds();
}

void ScrollRect::OnEnable() {
    UpdateBounds();
    // Taking the snapshot here keeps the first LateUpdate from raising an event when nothing has
    // moved since enabling.
    UpdatePrevData();
}

// Drops the drag and the speed, so the view is at rest when enabled again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
}

// Without a viewport the old bounds stay and the run is not counted; without content the content
// bounds become empty.
void ScrollRect::UpdateBounds() {
    RectTransform* view = viewport();
    RectTransform* c = content();
    if (!view) return;
    ++boundsUpdates_;
    const Rect vr = view->rect();
    viewBounds_ = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};
    if (!c) {
        contentBounds_ = {};
        return;
    }
    // Starts inside out, so the first corner sets both limits.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-lo.x, -lo.y};
    // Content inside the view (the usual case) goes straight into the view's space.
    auto corners = c->GetLocalCorners();
    if (!c->TransformPointsInto(corners, view)) {
        c->TransformPoints(corners);
        view->InverseTransformPoints(corners);
    }
    for (const Vector3& p : corners) {
        lo = Vector2::Min(lo, {p.x, p.y});
        hi = Vector2::Max(hi, {p.x, p.y});
    }
    // Content smaller than the view counts as the view's size, grown around its pivot.
    const Vector2 pivot = c->pivot();
    // With a view 100 high, content 40 high and pivot y of 1, the excess is 60: lo drops by 60 and
    // hi stays, so the top edges remain the ones compared.
    for (int a = 0; a < 2; ++a) {
        const float excess = viewBounds_.size()[a] - (hi[a] - lo[a]);
        if (excess > 0) {
            lo[a] -= excess * pivot[a];
            hi[a] += excess * (1 - pivot[a]);
        }
    }
    contentBounds_ = {lo, hi};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        const float lo = contentBounds_.min[a] + delta[a];
        const float hi = contentBounds_.max[a] + delta[a];
        // Slack of a float's rounding: sizes of a few thousand pixels.
        constexpr float kEpsilon = 0.001f;
        // For a view from 0 to 100 and content from -50 to 100, a delta of 60 puts lo at 10 and
        // the answer is -10. Content bounds are at least as large as the view, so a gap can open
        // on one side only.
        if (lo > viewBounds_.min[a] + kEpsilon)
            offset[a] = viewBounds_.min[a] - lo;
        else if (hi < viewBounds_.max[a] - kEpsilon)
            offset[a] = viewBounds_.max[a] - hi;
    }
    return offset;
}

// The result grows with the pull but stays below viewSize: a pull of 100 in a view of 100 gives (1
// - 1 / 1.55) * 100, about 35.5. An empty view returns 0 before the division.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// Uses the camera of the module that took the press, so the whole drag is measured through the
// same one even when the pointer moves over something else.
bool ScrollRect::LocalCursor(const PointerEventInfo& eventData, Vector2& local) const {
    RectTransform* view = viewport();
    if (!view) return false;
    const HitTester* m = eventData.pointerPressRaycast.module.Get();
    return RectMath::ScreenToLocalPoint(*view, eventData.position,
                                                                    m ? m->eventCamera() : nullptr, local);
}

// A left press halts coasting content at once, before it is known whether a drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !content()) return;
    UpdateBounds();
    // If the cursor cannot be converted, dragging_ stays false and OnDrag ignores the rest of the
    // gesture.
    if (!LocalCursor(eventData, pointerStartLocalCursor_)) return;
    contentStartPosition_ = content()->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventInfo& eventData) {
    if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled() || !content()) return;
    Vector2 cursor;
    if (!LocalCursor(eventData, cursor)) return;
    UpdateBounds();
    // Measured from the start of the drag, not from the last event, so resistance or clamping in
    // one event does not add up over the next ones.
    Vector2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
    // Where the edges want it, then (elastic) a resisted share of the overshoot.
    const Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
    position += offset;
    // The offset has already put the content on the edge. An overshoot of 100 in a view of 100 has
    // offset -100, and subtracting RubberDelta's -35.5 leaves the content 35.5 past the edge.
    if (movementType == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], viewBounds_.size()[a]);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is kept, so LateUpdate can carry the content on.
void ScrollRect::OnEndDrag(PointerEventInfo& eventData) {
    if (eventData.button != InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventInfo& eventData) {
    if (!isActiveAndEnabled() || !content()) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y = -delta.y;  // wheel down shows what lies below: the content moves up
    // A one-axis view takes the stronger wheel axis.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (eventData.IsScrolling()) scrolling_ = true;
    Vector2 position = content()->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may be wheeled past the edge; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content()->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content();
    if (!c) return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (!(position == current)) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (!c) return;
    // Only restricted movement reads the bounds before moving; otherwise they
    // are computed once, by the move or at the end.
    const bool restricted = movementType != MovementType::Unrestricted;
    // Comparing this count at the end tells whether the bounds were measured during this call.
    const std::uint32_t updatesBefore = boundsUpdates_;
    if (restricted) UpdateBounds();
    Engine* engine = Engine::Current();
    // Without an engine dt is 0, which skips both the motion and the velocity tracking.
    const float dt = engine ? static_cast<float>(engine->time().realDeltaTime()) : 0.0f;
    const Vector2 offset = CalculateOffset({});
    // The offset alone is enough to enter, so content left outside the edges is brought back even
    // at zero speed.
    if (!dragging_ && dt > 0 && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        float decay = -1;  // the frame's deceleration factor, the same for both axes
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                // A wheel step since the last LateUpdate makes the spring three times slower, so
                // it works less against the scrolling.
                const float smooth = scrolling_ ? elasticity * 3.0f : elasticity;
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Computed at most once a frame. With a rate of 0.135 and dt of 0.5 the factor is
                // about 0.367, so a speed of 1000 falls to 367.
                if (decay < 0) decay = std::pow(decelerationRate, dt);
                velocity_[a] *= decay;
                if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Inertia may have carried the content over an edge; it is put back and loses its
            // speed on that axis only.
            const Vector2 back = CalculateOffset(position - c->anchoredPosition());
            position += back;
            for (int a = 0; a < 2; ++a)
                if (back[a] != 0) velocity_[a] = 0;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        const Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends instead of replacing, so one jerky frame does not set the release speed: at dt of
        // 0.02 the new speed counts for a fifth. It needs prevPosition_ from before
        // UpdatePrevData.
        velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
    }
    if (boundsUpdates_ == updatesBefore) UpdateBounds();
    if (!hasPrevData_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        !(c->anchoredPosition() == prevPosition_)) {
        // The snapshot comes before the event, so a listener that moves the content causes another
        // event next frame.
        UpdatePrevData();
        onValueChanged_.Invoke({CachedNormalizedPosition(0), CachedNormalizedPosition(1)});
    }
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    RectTransform* c = content();
    prevPosition_ = c ? c->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrevData_ = c != nullptr;
}

float ScrollRect::NormalizedPosition(int axis) {
    UpdateBounds();
    return CachedNormalizedPosition(axis);
}

// For a view from 0 to 100 and content from -50 to 250, 200 is hidden and 50 of it lies before the
// view, giving 0.25. With nothing hidden the answer is 0 or 1, which avoids dividing by zero.
float ScrollRect::CachedNormalizedPosition(int axis) const {
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    if (hidden <= 0) return viewBounds_.min[axis] > contentBounds_.min[axis] ? 1.0f : 0.0f;
    return (viewBounds_.min[axis] - contentBounds_.min[axis]) / hidden;
}

float ScrollRect::horizontalNormalizedPosition() { return NormalizedPosition(0); }
float ScrollRect::verticalNormalizedPosition() { return NormalizedPosition(1); }
Vector2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    return {CachedNormalizedPosition(0), CachedNormalizedPosition(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// The inverse of CachedNormalizedPosition: 0.25 with 200 hidden wants the content's minimum 50
// below the view's. It writes to the content directly, so code can also place an axis that does
// not scroll. The value is not limited to 0..1.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content();
    if (!c) return;
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    const float wantedMin = viewBounds_.min[axis] - value * hidden;
    Vector2 position = c->anchoredPosition();
    const float move = wantedMin - contentBounds_.min[axis];
    // Tiny moves are skipped, which also leaves the velocity of that axis alone.
    if (std::fabs(move) > 0.01f) {
        position[axis] += move;
        c->SetAnchoredPosition(position);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

}  // namespace engine
