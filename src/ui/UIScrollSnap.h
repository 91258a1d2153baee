// A horizontal carousel over the children of a grid layout: a drag moves by
// exactly one cell when it is fast enough or far enough, the content then
// glides to that cell in a fixed (wall-clock) time, and with wrapAround the
// carousel runs without end by moving the child at one end to the other
// after each glide. Input to the carousel is blocked while it glides.
//
// Sits on the element that carries the scroll view and a canvas group.
// cellIndex is the content's position in cells (0 = first child at the left
// edge); actualIndex counts the same moves without wrapping, and
// CurrentIndex() is actualIndex modulo the element count.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace orv {

class UIScrollSnap : public engine::Component, public engine::DragReceiver, public engine::EndDragReceiver {
public:
    using LerpCallback = std::function<void(int currentIndex, int kind)>;

    int startingIndex = 0;
    bool wrapAround = false;
    float lerpTimeMilliSeconds = 200;
    float triggerPercent = 5;       // percent of a cell width
    float triggerAcceleration = 1;  // pixels per millisecond

    engine::WidgetEvent<>& onLerpComplete() { return onLerpComplete_; }
    engine::WidgetEvent<int>& onRelease() { return onRelease_; }

    int actualIndex = 0;
    int cellIndex = 0;
    int luaCallBackKind = 0;
    engine::Vector2 cellSize;
    bool indexChangeTriggered = false;
    bool isLerping = false;
    engine::Vector2 releasedPosition;
    engine::Vector2 targetPosition;

    // Direct children of the content that take part in its layout.
    int LayoutElementCount() const;
    // Cells beyond those that fit into the view.
    int MaxIndex() const;
    int CurrentIndex() const;

    void PushLayoutElement(engine::GameObject* element);
    void PopLayoutElement();
    void UnshiftLayoutElement(engine::GameObject* element);
    void ShiftLayoutElement();
    void SnapToNext() { SnapToIndex(cellIndex + 1); }
    void SnapToPrev() { SnapToIndex(cellIndex - 1); }
    void SnapToIndex(int index);
    // Jumps without a glide and without the script callback.
    void MoveToIndex(int index);
    void SetOnLerpComplete(LerpCallback callback, int kind);
    void ScrollRectEnable(bool enable);
    // True enables the scroll view and the carousel, false disables both.
    void LockedScroll(bool locked);

    engine::ScrollRect* scrollRect() const;
    engine::RectTransform* content() const;

    void OnDrag(engine::PointerEventInfo& eventData) override;
    void OnEndDrag(engine::PointerEventInfo& eventData) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<engine::Transform*> LayoutChildren() const;
    void ResizeContent(int elements);
    void ShiftContent(float dx);
    void StartGlide();
    void Wrap();
    void SetInputBlocked(bool blocked);
    double NowMilliseconds() const;

    engine::WidgetEvent<> onLerpComplete_;
    engine::WidgetEvent<int> onRelease_;
    LerpCallback luaCallBack_;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<engine::RectTransform> content_;
    double lerpStartedAt_ = 0;
    bool wrapPending_ = false;
};

}  // namespace orv
