// Overrides the layout sizes of its object (-1 = leave to the other
// elements), with priority 1 over the object's own content sizes, or takes
// the object out of its parent group's layout altogether.
#pragma once

#include "engine/Component.h"
#include "engine/layout/LayoutInterfaces.h"

namespace engine {

class RectTransform;

class LayoutElement final : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool v) { Set(ignoreLayout_, v); }
    float minWidth() const override { return size_[0]; }
    void SetMinWidth(float v) { Set(size_[0], v); }
    float minHeight() const override { return size_[1]; }
    void SetMinHeight(float v) { Set(size_[1], v); }
    float preferredWidth() const override { return size_[2]; }
    void SetPreferredWidth(float v) { Set(size_[2], v); }
    float preferredHeight() const override { return size_[3]; }
    void SetPreferredHeight(float v) { Set(size_[3], v); }
    float flexibleWidth() const override { return size_[4]; }
    void SetFlexibleWidth(float v) { Set(size_[4], v); }
    float flexibleHeight() const override { return size_[5]; }
    void SetFlexibleHeight(float v) { Set(size_[5], v); }
    int layoutPriority() const override { return priority_; }
    void SetLayoutPriority(int v) { Set(priority_, v); }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

private:
    template <typename T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();

    bool ignoreLayout_ = false;
    float size_[6] = {-1, -1, -1, -1, -1, -1};
    int priority_ = 1;
};

}  // namespace engine
