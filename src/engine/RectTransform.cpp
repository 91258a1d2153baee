/*
 * Derives a UI rectangle's size and local position from its anchors, pivot and parent rectangle.
 * Setters store a value, rewrite the local position where it depends on that value, and lay out
 * the children again if the rectangle may have changed. Position changes from elsewhere flow the
 * other way, into anchoredPosition_; placing_ tells the two directions apart.
 */
#include "engine/RectTransform.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return {};
}

Vector2 RectTransform::AnchorReference() const {
    Rect p = ParentRect();
    // The pivot picks a point between the anchors: anchors 0.5 and 1 with pivot 0.5 give 0.75, so
    // a parent spanning -200 to 200 gives 100.
    Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return p.min() + Vector2::Scale(p.size(), anchor);
}

Rect RectTransform::rect() const {
    Vector2 size = Vector2::Scale(ParentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::PlaceFromAnchoredPosition() {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    placing_ = true;
    SetLocalPosition({ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z});
    placing_ = false;
}

void RectTransform::LocalPositionChanged() {
    // This placement came from anchoredPosition_, so computing it back could only add rounding
    // error.
    if (placing_) return;
    Vector3 lp = localPosition();
    anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference();
}

void RectTransform::ParentChanged() {
    // The local position is already final (kept or recomputed by SetParent).
    LocalPositionChanged();
    Relayout();
}

void RectTransform::LayoutChildren() {
    for (int i = 0; i < childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) {
            child->PlaceFromAnchoredPosition();
            child->Relayout();
        }
    }
}

void RectTransform::Relayout() {
    Vector2 size = rect().size();
    // Runs even when the size is unchanged, because a new pivot shifts this rectangle's minimum
    // and with it the children's anchor references.
    LayoutChildren();
    if (!(size == lastSize_)) {
        lastSize_ = size;
        if (gameObject()) gameObject()->Notify(&Component::OnRectTransformDimensionsChange);
    }
}

void RectTransform::SetAnchorMin(Vector2 value) {
    anchorMin_ = value;
    PlaceFromAnchoredPosition();
    Relayout();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    anchorMax_ = value;
    PlaceFromAnchoredPosition();
    Relayout();
}

void RectTransform::SetPivot(Vector2 value) {
    pivot_ = value;
    PlaceFromAnchoredPosition();
    Relayout();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    anchoredPosition_ = value;
    // Moving the object changes neither its size nor its local rectangle, so the children need no
    // new layout.
    PlaceFromAnchoredPosition();
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
    anchoredPosition_ = {value.x, value.y};
    Vector2 ref = AnchorReference();
    placing_ = true;
    SetLocalPosition({ref.x + value.x, ref.y + value.y, value.z});
    placing_ = false;
}

void RectTransform::SetSizeDelta(Vector2 value) {
    sizeDelta_ = value;
    Relayout();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    sizeDelta_ -= offset;
    // Keeps offsetMax fixed. With pivot 0.5, size delta 100 and position 0, moving offsetMin from
    // -50 to -70 gives size delta 120 and position -10, so offsetMax is still 50.
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    PlaceFromAnchoredPosition();
    Relayout();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    PlaceFromAnchoredPosition();
    Relayout();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin()), Vector3(r.xMin(), r.yMax()), Vector3(r.xMax(), r.yMax()),
            Vector3(r.xMax(), r.yMin())};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    TransformPoints(corners);
    return corners;
}

void RectTransform::SetSizeAlongAxis(Axis axis, float size) {
    int i = static_cast<int>(axis);
    float parentSize = ParentRect().size()[i];
    // Takes off what the anchors already span: size 250 in a parent of 400 with anchors 0.25 and
    // 0.75 leaves 250 - 200 = 50.
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    Relayout();
}

void RectTransform::PlaceAgainstParentEdge(Edge edge, float inset, float size) {
    int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool farEdge = edge == Edge::Top || edge == Edge::Right;
    float anchor = farEdge ? 1.0f : 0.0f;
    anchorMin_[i] = anchor;
    anchorMax_[i] = anchor;
    sizeDelta_[i] = size;
    // Measured from the edge to the pivot: Right with inset 10, size 40 and pivot 0.5 gives -10 -
    // 20 = -30.
    anchoredPosition_[i] = farEdge ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
    PlaceFromAnchoredPosition();
    Relayout();
}

}  // namespace engine
