// Base of the components that place their children: padding, child
// alignment, the list of children it lays out (active RectTransform
// children that do not ignore layout), and its own sizes as a layout element
// (so groups nest). Any change of a setting, of the children or of its size
// marks the layout for the next frame's rebuild.
#pragma once

#include "engine/text/Alignment.h"
#include <vector>

#include "engine/Component.h"
#include "engine/RectTransform.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/math/Vector2.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding() const { return padding_; }
    void SetPadding(RectOffset padding) { Set(padding_, padding); }
    Alignment childAlignment() const { return childAlignment_; }
    void SetChildAlignment(Alignment alignment) { Set(childAlignment_, alignment); }

    // Collects the children; subclasses call it first.
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_.x; }
    float preferredWidth() const override { return totalPreferred_.x; }
    float flexibleWidth() const override { return totalFlexible_.x; }
    float minHeight() const override { return totalMin_.y; }
    float preferredHeight() const override { return totalPreferred_.y; }
    float flexibleHeight() const override { return totalFlexible_.y; }

    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    // Marks this group's layout for the next frame's rebuild.
    void SetDirty();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnTransformChildrenChanged() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    template <typename T>
    void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }

    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where content of that size starts along the axis, after padding and alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Places a child from the left (axis 0) or top (axis 1) edge; with a size, sizes it too.
    static void SetChildAlongAxis(RectTransform* child, int axis, float position);
    static void SetChildAlongAxis(RectTransform* child, int axis, float position, float size);

    std::vector<RectTransform*> rectChildren_;

private:
    RectOffset padding_;
    Alignment childAlignment_ = Alignment::TopLeft;
    Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

}  // namespace engine
