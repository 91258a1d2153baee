// The transform of UI elements: a rectangle placed by anchors and a pivot
// inside the parent's rectangle.
//
// Model (all in the parent's local space, P = the parent's rect, or an empty
// rect at the origin when the parent is not a RectTransform):
//   anchor reference = P.min + P.size * lerp(anchorMin, anchorMax, pivot)
//   localPosition.xy = anchor reference + anchoredPosition
//   size             = P.size * (anchorMax - anchorMin) + sizeDelta
//   rect             = (-pivot * size, size), relative to the pivot
// anchoredPosition is kept when anchors, pivot, size or the parent's rect
// change (localPosition follows); setting localPosition or the world position
// recomputes anchoredPosition.
//
// Corners (GetLocalCorners, GetWorldCorners) are bottom-left, top-left,
// top-right, bottom-right.
#pragma once

#include <array>

#include "engine/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform final : public Transform {
public:
    RectTransform() { isRect_ = true; }
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 value);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 value);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 value);
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    void SetAnchoredPosition3D(Vector3 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 value);
    // Lower-left corner relative to the lower-left anchor, upper-right
    // corner relative to the upper-right anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 value);

    Rect rect() const;
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Sets the size along one axis, keeping the anchors (sizeDelta changes).
    void SetSizeAlongAxis(Axis axis, float size);
    // Anchors to one edge of the parent, inset from it, with the given size.
    void PlaceAgainstParentEdge(Edge edge, float inset, float size);

protected:
    void LocalPositionChanged() override;
    void ParentChanged() override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    void PlaceFromAnchoredPosition();  // writes localPosition.xy
    void Relayout();                   // own rect may have changed
    void LayoutChildren();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 lastSize_{100, 100};
    bool placing_ = false;
};

}  // namespace engine
