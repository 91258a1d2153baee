/*
 * Resizes an object's rectangle to its minimum or preferred layout size, one axis at a time.
 * Changing a mode only marks the layout for rebuild; FitAlongAxis does the resizing.
 */
#include "engine/layout/ContentSizeFitter.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/layout/LayoutRebuilder.h"
#include "engine/layout/LayoutUtility.h"

namespace engine {

RectTransform* ContentSizeFitter::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

void ContentSizeFitter::SetDirty() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void ContentSizeFitter::SetFit(int axis, FitMode mode) {
    // Setting the same mode again requests no rebuild.
    if (fit_[axis] == mode) return;
    fit_[axis] = mode;
    SetDirty();
}

void ContentSizeFitter::FitAlongAxis(int axis) {
    RectTransform* rect = rectTransform();
    if (!rect || fit_[axis] == FitMode::Unconstrained) return;
    float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                                : LayoutUtility::GetPreferredSize(rect, axis);
    // The axis number indexes fit_ and is also cast to RectTransform::Axis, so both numberings
    // must agree.
    rect->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace engine
