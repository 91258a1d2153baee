/*
 * Keeps a grid's content resting on whole cells and animates the moves between them. OnDrag only
 * notes a fast movement; OnEndDrag decides whether to change cell and goes through SnapToIndex, or
 * straight to StartGlide to return. StartGlide records start, target and time, and LateUpdate
 * interpolates until the target is reached, then wraps if asked and notifies listeners. Awake must
 * have found the content and a cell width before any of this has an effect. Code that adds,
 * removes or wraps cells at the front changes cellIndex and the content position together, so the
 * visible cells stay in place.
 */
#include "ui/UIScrollSnap.h"

#include <cmath>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/LayoutUtility.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/widgets/ScrollRect.h"

namespace orv {

using engine::RectTransform;
using engine::Vector2;

void UIScrollSnap::Awake() {
    actualIndex = cellIndex = startingIndex;
    auto* scroll = GetComponent<engine::ScrollRect>();
    scrollRect_ = scroll;
    canvasGroup_ = GetComponent<engine::CanvasGroup>();
    RectTransform* c = scroll ? scroll->content() : nullptr;
    content_ = c;
    if (!c) {
        engine::Debug::LogError("UIScrollSnap: needs a scroll view with a content on its element");
        return;
    }
    if (auto* grid = c->gameObject()->GetComponent<engine::GridLayoutGroup>()) cellSize = grid->cellSize();
    if (!(cellSize.x > 0)) {
        engine::Debug::LogError("UIScrollSnap: the content needs a grid layout with a cell width above zero");
        // The other methods return early without a content, which also keeps OnEndDrag from
        // dividing by a zero cell width.
        content_ = nullptr;
        return;
    }
    Vector2 p = c->anchoredPosition();
    p.x = -cellSize.x * static_cast<float>(cellIndex);
    c->SetAnchoredPosition(p);
    ResizeContent(LayoutElementCount());
    // The position is already set, so this leaves both indices unchanged and serves to raise
    // onRelease for the starting cell.
    if (startingIndex < LayoutElementCount()) MoveToIndex(startingIndex);
}

engine::ScrollRect* UIScrollSnap::scrollRect() const { return scrollRect_.Get(); }
RectTransform* UIScrollSnap::content() const { return content_.Get(); }

// Cells being destroyed, inactive or ignored by the layout are left out, so counts and widths
// match what the grid arranges.
std::vector<engine::Transform*> UIScrollSnap::LayoutChildren() const {
    std::vector<engine::Transform*> out;
    RectTransform* c = content_.Get();
    if (!c) return out;
    for (int i = 0; i < c->childCount(); ++i) {
        engine::Transform* child = c->GetChild(i);
        engine::GameObject* go = child->gameObject();
        if (!dynamic_cast<RectTransform*>(child) || go->IsDestroying() || !go->activeSelf()) continue;
        bool ignored = false;
        for (auto* ig : engine::LayoutUtility::EnabledComponents<engine::ILayoutIgnorer>(go))
            ignored = ignored || ig->ignoreLayout();
        if (!ignored) out.push_back(child);
    }
    return out;
}

int UIScrollSnap::LayoutElementCount() const { return static_cast<int>(LayoutChildren().size()); }

int UIScrollSnap::MaxIndex() const {
    if (!(cellSize.x > 0)) return 0;
    const RectTransform* view = gameObject() ? gameObject()->rectTransform() : nullptr;
    const float width = view ? view->sizeDelta().x : 0;
    // Five cells of 300 in a 900 wide view give 5 - 3 = 2. The result is negative when more cells
    // fit than exist, and SnapToIndex and MoveToIndex then accept no index.
    return LayoutElementCount() - static_cast<int>(std::floor(width / cellSize.x));
}

int UIScrollSnap::CurrentIndex() const {
    const int count = LayoutElementCount();
    if (count == 0) return actualIndex;
    // Adding count before the second modulo handles moves to the left of the start: -1 with 5
    // cells gives -1 + 5 = 4, where % alone would give -1.
    return ((actualIndex % count) + count) % count;
}

void UIScrollSnap::ResizeContent(int elements) {
    if (RectTransform* c = content_.Get())
        c->SetSizeAlongAxis(RectTransform::Axis::Horizontal, cellSize.x * static_cast<float>(elements));
}

void UIScrollSnap::ShiftContent(float dx) {
    if (RectTransform* c = content_.Get()) c->SetAnchoredPosition(c->anchoredPosition() + Vector2{dx, 0});
}

void UIScrollSnap::PushLayoutElement(engine::GameObject* element) {
    RectTransform* c = content_.Get();
    if (!c || !element) return;
    element->transform()->SetParent(c, false);
    element->transform()->SetAsLastSibling();
    ResizeContent(LayoutElementCount());
}

// The new first cell pushes the others right by one width; the higher cellIndex and the shift to
// the left cancel that out.
void UIScrollSnap::UnshiftLayoutElement(engine::GameObject* element) {
    RectTransform* c = content_.Get();
    if (!c || !element) return;
    ++cellIndex;
    element->transform()->SetParent(c, false);
    element->transform()->SetAsFirstSibling();
    ResizeContent(LayoutElementCount());
    ShiftContent(-cellSize.x);
}

void UIScrollSnap::PopLayoutElement() {
    const auto children = LayoutChildren();
    if (children.empty()) return;
    // Taken before Destroy so that it still includes the cell being removed. A carousel resting at
    // the old end steps back one, for example from 2 to 1 with five cells of which three fit.
    const int maxIndex = MaxIndex();
    engine::Object::Destroy(children.back()->gameObject());
    ResizeContent(static_cast<int>(children.size()) - 1);
    if (cellIndex == maxIndex) --cellIndex;
}

// Mirror of UnshiftLayoutElement: the remaining cells move left by one width, so the content moves
// right by the same amount.
void UIScrollSnap::ShiftLayoutElement() {
    const auto children = LayoutChildren();
    if (children.empty()) return;
    engine::Object::Destroy(children.front()->gameObject());
    ResizeContent(static_cast<int>(children.size()) - 1);
    --cellIndex;
    ShiftContent(cellSize.x);
}

void UIScrollSnap::OnDrag(engine::PointerEventInfo& eventData) {
    engine::Engine* engine = engine::Engine::Current();
    const double seconds = engine ? engine->time().realDeltaTime() : 0;
    // Pixels per millisecond: 24 pixels in a 0.016 second frame give 1.5. A frame time of zero
    // yields infinity or NaN, which isfinite rejects below.
    const double speed = std::fabs(eventData.delta.x / (seconds * 1000.0));
    // Stays set until OnEndDrag, so one fast frame is enough even if the pointer slows before
    // release.
    if (std::isfinite(speed) && speed > triggerAcceleration) indexChangeTriggered = true;
}

void UIScrollSnap::OnEndDrag(engine::PointerEventInfo& eventData) {
    RectTransform* c = content_.Get();
    if (!c) return;
    // Distance from the resting place of the current cell. At 300 per cell and the default 5
    // percent, more than 15 pixels changes the cell.
    const float moved = std::fabs(c->anchoredPosition().x + cellSize.x * static_cast<float>(cellIndex));
    const bool change = indexChangeTriggered || moved / cellSize.x * 100 > triggerPercent;
    indexChangeTriggered = false;
    if (!change) {
        StartGlide();
        return;
    }
    // A release to the left of the press point moves on to the next cell, otherwise to the
    // previous one.
    if (eventData.pressPosition.x - eventData.position.x > 0) SnapToIndex(cellIndex + 1);
    else SnapToIndex(cellIndex - 1);
}

// Without wrapping, an index out of range keeps the current cell, yet onRelease still fires and
// the content glides back. With wrapping the range is not checked, and Wrap makes room at the ends
// after the glide.
void UIScrollSnap::SnapToIndex(int index) {
    if (!content_) return;
    const int maxIndex = MaxIndex();
    if (maxIndex > 0 && wrapAround) {
        // Must come before cellIndex is overwritten, as the step is the difference between the
        // two.
        actualIndex += index - cellIndex;
        cellIndex = index;
        wrapPending_ = true;
    } else if (index >= 0 && index <= maxIndex) {
        actualIndex += index - cellIndex;
        cellIndex = index;
    }
    onRelease_.Invoke(cellIndex);
    StartGlide();
}

void UIScrollSnap::MoveToIndex(int index) {
    RectTransform* c = content_.Get();
    if (!c) return;
    if (index >= 0 && index <= MaxIndex()) {
        actualIndex += index - cellIndex;
        cellIndex = index;
    }
    onRelease_.Invoke(cellIndex);
    c->SetAnchoredPosition({-static_cast<float>(cellIndex) * cellSize.x, c->anchoredPosition().y});
}

void UIScrollSnap::StartGlide() {
    RectTransform* c = content_.Get();
    if (!c) return;
    releasedPosition = c->anchoredPosition();
    targetPosition = {-static_cast<float>(cellIndex) * cellSize.x, c->anchoredPosition().y};
    lerpStartedAt_ = NowMilliseconds();
    // The glide alone moves the content: no inertia left over from the drag.
    if (engine::ScrollRect* scroll = scrollRect_.Get()) scroll->StopMovement();
    // Stays blocked until LateUpdate finishes the glide, so a drag cannot move the content
    // meanwhile.
    SetInputBlocked(true);
    isLerping = true;
}

void UIScrollSnap::LateUpdate() {
    if (!isLerping) return;
    RectTransform* c = content_.Get();
    if (!c) {
        isLerping = false;
        return;
    }
    // A duration of zero or less counts as finished at once. Otherwise 100 of 200 milliseconds
    // gives 0.5, which puts a glide from -40 to -300 at -170.
    double t = lerpTimeMilliSeconds > 0 ? (NowMilliseconds() - lerpStartedAt_) / lerpTimeMilliSeconds : 1.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float x = releasedPosition.x + static_cast<float>(t) * (targetPosition.x - releasedPosition.x);
    c->SetAnchoredPosition({x, c->anchoredPosition().y});
    if (std::fabs(x - targetPosition.x) >= 0.001f) return;
    // The glide state is cleared, and the wrap done, before listeners run, so they see the final
    // cellIndex and may start another glide from the callback.
    isLerping = false;
    SetInputBlocked(false);
    if (wrapPending_) Wrap();
    wrapPending_ = false;
    onLerpComplete_.Invoke();
    if (luaCallBack_) {
        try {
            luaCallBack_(CurrentIndex(), luaCallBackKind);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("UIScrollSnap lerp callback failed: ") + e.what());
        }
    }
}

// Moves one cell from the far end to the end just reached, so the next step has a neighbour to
// show. With five cells and three fitting, cellIndex 0 becomes 1 and 2 becomes 1. actualIndex is
// left alone, so CurrentIndex does not change.
void UIScrollSnap::Wrap() {
    const auto children = LayoutChildren();
    if (children.empty()) return;
    if (cellIndex <= 0) {
        children.back()->SetAsFirstSibling();
        ++cellIndex;
        ShiftContent(-cellSize.x);
    } else if (cellIndex >= MaxIndex()) {
        children.front()->SetAsLastSibling();
        --cellIndex;
        ShiftContent(cellSize.x);
    }
}

// Holds a single callback: a new one replaces the last, and an empty one turns the call off.
void UIScrollSnap::SetOnLerpComplete(LerpCallback callback, int kind) {
    luaCallBack_ = std::move(callback);
    luaCallBackKind = kind;
}

void UIScrollSnap::ScrollRectEnable(bool enable) {
    if (engine::ScrollRect* scroll = scrollRect_.Get()) scroll->SetEnabled(enable);
}

void UIScrollSnap::LockedScroll(bool locked) {
    ScrollRectEnable(locked);
    SetEnabled(locked);
}

// Needs the canvas group; without one, input stays open during a glide. Unblocking sets both flags
// to true whatever they were before.
void UIScrollSnap::SetInputBlocked(bool blocked) {
    if (engine::CanvasGroup* group = canvasGroup_.Get()) {
        group->blocksRaycasts = !blocked;
        group->interactable = !blocked;
    }
}

// Scaled to match lerpTimeMilliSeconds; the glide uses only the difference between two readings.
double UIScrollSnap::NowMilliseconds() const {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->time().realTimeSinceStart() * 1000.0 : 0.0;
}

}  // namespace orv
