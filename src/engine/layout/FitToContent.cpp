/*
 * Applies the chosen fit mode to the rectangle, separately for width and height. Setters and
 * component events queue a rebuild through SetDirty, and the layout callbacks then reach
 * FitAlongAxis with axis 0 for horizontal and 1 for vertical.
 */
#include "engine/layout/FitToContent.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/layout/LayoutQueue.h"
#include "engine/layout/LayoutUtility.h"

namespace engine {

RectTransform* FitToContent::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

void FitToContent::SetDirty() { LayoutQueue::MarkForRebuild(rectTransform()); }

void FitToContent::SetFit(int axis, FitMode mode) {
    if (fit_[axis] == mode) return;
    fit_[axis] = mode;
    SetDirty();
}

void FitToContent::FitAlongAxis(int axis) {
    RectTransform* rect = rectTransform();
    // Leaves the size alone when there is no rectangle or the axis is unconstrained.
    if (!rect || fit_[axis] == FitMode::Unconstrained) return;
    float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeAlongAxis(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace engine
