/*
 * Measures children stacked in a row or column and then divides the group's real size among them.
 * CalcAlongAxis folds the child sizes into totals kept by the base class, and SetChildrenAlongAxis
 * reads those totals back, so measuring must come first and with the same child list and settings.
 * Both ask GetChildSizes, which keeps the two steps in agreement.
 */
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/layout/LayoutUtility.h"
#include "engine/math/MathUtil.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
    // A child whose size is not controlled reports its current size as both minimum and preferred,
    // so its slot does not shrink below that size.
    if (!control_[axis]) {
        min = preferred = child->sizeDelta()[axis];
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their slot grows with the surplus while their own size
    // stays as it is.
    if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float padding = static_cast<float>(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // For a column, axis 0 gives true != false, so across; axis 1 gives true != true, so along.
    bool across = isVertical != (axis == 1);  // the axis the children are not stacked along
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        if (across) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing per child, one more than there are gaps: three children of 50 with
    // spacing 10 come to 180 - 10 = 170 before padding.
    if (!across && !rectChildren_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    SetLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rect = rectTransform();
    if (!rect) return;
    float size = rect->rect().size()[axis];
    float padding = static_cast<float>(axis == 0 ? this->padding().horizontal() : this->padding().vertical());
    float alignment = GetAlignmentOnAxis(axis);
    bool across = isVertical != (axis == 1);
    // A copy, so that reversing does not disturb the collected list.
    std::vector<RectTransform*> order = rectChildren_;
    if (reverse_) std::reverse(order.begin(), order.end());

    if (across) {
        float inner = size - padding;
        for (RectTransform* child : order) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, min, preferred, flexible);
            // A flexible child fills the inner room and others stop at their preferred size, but
            // the minimum wins even if it overflows. With size 200, padding 20 and preferred 120,
            // the result is 180 if flexible and 120 if not.
            float required = std::max(min, std::min(inner, flexible > 0 ? size : preferred));
            float start = GetStartOffset(axis, required);
            if (control_[axis]) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                SetChildAlongAxis(child, axis, start + (required - child->sizeDelta()[axis]) * alignment);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? this->padding().left : this->padding().top);
    float totalPreferred = GetTotalPreferredSize(axis), totalMin = GetTotalMinSize(axis);
    float totalFlexible = GetTotalFlexibleSize(axis);
    float flexibleShare = 0;
    float surplus = size - totalPreferred;
    if (surplus > 0) {
        // With nothing flexible the whole block is aligned instead; GetStartOffset adds the
        // padding itself, so it is taken off here. Otherwise a surplus of 60 over a total of 3
        // gives 20 per flexible unit.
        if (totalFlexible == 0) pos = GetStartOffset(axis, totalPreferred - padding);
        else flexibleShare = surplus / totalFlexible;
    }
    float minToPreferred = 0;
    // Equal totals would divide by zero. A size of 150 between totals of 100 and 200 gives 0.5,
    // and below the minimum the clamp holds 0, so children overflow rather than shrink further.
    if (totalMin != totalPreferred) minToPreferred = MathUtil::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    for (RectTransform* child : order) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        float childSize = MathUtil::LerpUnbounded(min, preferred, minToPreferred) + flexible * flexibleShare;
        if (control_[axis]) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // Aligns the unchanged child inside its slot: a slot of 180 and a child of 100,
            // centred, shift it by 40.
            SetChildAlongAxis(child, axis, pos + (childSize - child->sizeDelta()[axis]) * alignment);
        }
        pos += childSize + spacing_;
    }
}

}  // namespace engine
