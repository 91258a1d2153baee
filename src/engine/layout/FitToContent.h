// Sizes its own rectangle to the minimum or preferred size of its layout
// elements (a layout group on the same object, a text, ...), per axis, with
// the current anchors. Unconstrained leaves that axis alone.
#pragma once

#include "engine/Component.h"
#include "engine/layout/LayoutInterfaces.h"

namespace engine {

class RectTransform;

class FitToContent : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit() const { return fit_[0]; }
    void SetHorizontalFit(FitMode mode) { SetFit(0, mode); }
    FitMode verticalFit() const { return fit_[1]; }
    void SetVerticalFit(FitMode mode) { SetFit(1, mode); }

    void SetLayoutHorizontal() override { FitAlongAxis(0); }
    void SetLayoutVertical() override { FitAlongAxis(1); }

    // Asks for the size to be recomputed in the next frame's layout pass.
    void SetDirty();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void SetFit(int axis, FitMode mode);
    void FitAlongAxis(int axis);
    RectTransform* rectTransform() const;

    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
