// A scroll view: moves its content rectangle inside a viewport rectangle
// by dragging, the mouse wheel, inertia after a drag, and code.
//
// Contract: the content is a child (usually the direct child) of the
// viewport, without rotation or scale between the two; content bounds are
// measured in the viewport's local space. The viewport is this object's own
// rectangle unless another one is set.
//
// Movement types, along each enabled axis:
//   Unrestricted  the content goes anywhere;
//   Elastic       it may be pulled past the edges with growing resistance
//                 and springs back (over about `elasticity` seconds) when let go;
//   Clamped       it never leaves the viewport's edges.
// Content smaller than the viewport counts as the viewport's size, placed by
// the content's pivot (a top-pivoted list rests at the top).
//
// Each LateUpdate: while not dragged, elastic spring-back and inertia
// (velocity × decelerationRate^seconds, unscaled time; stops below 1 px/s);
// while dragged with inertia on, the velocity follows the drag. When the
// content's position or either bounds changed since the last frame,
// onValueChanged is raised with normalizedPosition ((0,0) bottom-left of the
// content shown, (1,1) top-right).
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/widgets/WidgetEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public PotentialDragReceiver,
                   public BeginDragReceiver,
                   public DragReceiver,
                   public EndDragReceiver,
                   public ScrollReceiver {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        friend bool operator==(const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; }
    };

    RectTransform* content() const;
    void SetContent(RectTransform* content);
    // The own rectangle unless set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport);

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds of the spring-back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    float scrollSensitivity = 1;      // pixels per wheel step

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    // Ends inertia and spring-back motion at once.
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    WidgetEvent<Vector2>& onValueChanged() { return onValueChanged_; }

    // Bounds as of the last update, in the viewport's local space.
    const Bounds& viewBounds() const { return viewBounds_; }
    const Bounds& contentBounds() const { return contentBounds_; }
    // Recomputes both bounds now (after moving or resizing the content).
    void UpdateBounds();

    void OnInitializePotentialDrag(PointerEventInfo& eventData) override;
    void OnBeginDrag(PointerEventInfo& eventData) override;
    void OnDrag(PointerEventInfo& eventData) override;
    void OnEndDrag(PointerEventInfo& eventData) override;
    void OnScroll(PointerEventInfo& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Writes the content's anchored position, leaving the axes that do not scroll alone.
    virtual void SetContentAnchoredPosition(Vector2 position);

private:
    void SetNormalizedPosition(float value, int axis);
    float NormalizedPosition(int axis);
    float CachedNormalizedPosition(int axis) const;  // from the last bounds
    // How far the content (moved by delta) must go back to respect the edges.
    Vector2 CalculateOffset(Vector2 delta) const;
    static float RubberDelta(float overStretching, float viewSize);
    bool LocalCursor(const PointerEventInfo& eventData, Vector2& local) const;
    void UpdatePrevData();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    Bounds viewBounds_, contentBounds_;
    std::uint32_t boundsUpdates_ = 0;  // counts UpdateBounds runs (a frame computes them once when it can)
    Bounds prevViewBounds_, prevContentBounds_;
    Vector2 prevPosition_;
    bool hasPrevData_ = false;
    WidgetEvent<Vector2> onValueChanged_;
};

}  // namespace engine
