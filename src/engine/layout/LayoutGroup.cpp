/*
 * Collects the children a group lays out, stores its measured sizes per axis, and turns padding
 * and alignment into positions. Subclasses fill the list through the base horizontal input pass,
 * report totals with SetLayoutInputForAxis, and place children with GetStartOffset and
 * SetChildAlongAxis.
 */
#include "engine/layout/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/layout/LayoutQueue.h"
#include "engine/layout/LayoutUtility.h"

namespace engine {

RectTransform* LayoutGroup::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

void LayoutGroup::SetDirty() {
    // A disabled group queues nothing here, which is why OnDisable calls the queue directly.
    if (isActiveAndEnabled()) LayoutQueue::MarkForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
    // This group no longer drives its children: whatever contains it re-lays out.
    if (RectTransform* rect = rectTransform()) LayoutQueue::MarkForRebuild(rect);
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the early return, so no pointers from an earlier pass stay behind.
    rectChildren_.clear();
    RectTransform* rect = rectTransform();
    if (!rect) return;
    for (int i = 0; i < rect->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i));
        if (!child || !child->gameObject()->activeInHierarchy() || child->IsDestroying()) continue;
        bool ignored = false;
        // One enabled ignorer that says yes is enough to leave the child out.
        for (ILayoutIgnorer* ig : LayoutUtility::EnabledComponents<ILayoutIgnorer>(child->gameObject()))
            ignored = ignored || ig->ignoreLayout();
        if (!ignored) rectChildren_.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // Relies on the alignments being numbered row by row, three to a row: 5 gives 5 % 3 = 2, so
    // 1.0 across, and 5 / 3 = 1, so 0.5 down.
    int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    RectTransform* rect = rectTransform();
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rect ? rect->rect().size()[axis] : 0;
    // Goes negative when the content is too large, so centred content spills over both sides. With
    // 200 available, padding of 10 on each side and content of 100, the surplus is 80 and a
    // centred start is 10 + 40 = 50.
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position) {
    // The child must not be null, since its size is read before the call.
    SetChildAlongAxis(child, axis, position, child->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float position, float size) {
    if (!child) return;
    child->PlaceAgainstParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position,
                                         size);
}

}  // namespace engine
