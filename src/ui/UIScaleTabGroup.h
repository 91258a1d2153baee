// An accordion of tab headers. The group stacks copies of a header template
// along one axis; a header may hold a nested group, which unfolds by scaling
// its height from 0 to 1. Showing a nested group folds the one that was open
// in the same enclosing group, and the enclosing group's headers slide to make
// room, all over `duration` seconds; the enclosing scroll view is kept on the
// opened header.
//
// Along the stacking axis header i sits at
//   padding + (grow if i > showOffsetIndex) + (shrink if i > hideOffsetIndex) + headerSize * i
// from the group's origin, with grow = p * size of the opening group and
// shrink = (1 - p) * size of the closing one, p the progress 0..1.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace orv {

class UIScaleTabGroup : public engine::Component {
public:
    using Axis = engine::RectTransform::Axis;

    Axis increaseDirect = Axis::Vertical;
    float duration = 0.5f;  // seconds
    engine::Vector2 padding;
    engine::Ref<engine::RectTransform> baseObject;

    engine::Vector2 objectSize;
    int currentCount = 0;
    bool active = false;
    float activeStartTime = 0;
    engine::Vector3 currentScale = engine::Vector3::one();
    float offsetStartTime = 0;
    int showOffsetIndex = -1;
    engine::Vector2 showOffsetSize;
    int hideOffsetIndex = -1;
    engine::Vector2 hideOffsetSize;
    engine::Vector2 scrollRectSize;

    // Makes (or reuses) `count` headers, lays them out and folds this group
    // at once; returns every header, the unused ones inactive.
    std::vector<engine::GameObject*> SetTabCount(int count);
    void Show() { Open(true); }
    void ShowDirect() { Open(false); }

    std::vector<engine::GameObject*> objects() const;
    // The nearest group above this one (starting at the parent), or null.
    UIScaleTabGroup* EnclosingGroup() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Open(bool animate);
    void StartFold(bool animate);
    void StartLayout(bool animate);
    void FoldStep(float progress);
    void LayoutStep(float progress);
    void ClearOffsets();
    int axis() const { return increaseDirect == Axis::Horizontal ? 0 : 1; }
    engine::RectTransform* rectTransform() const;
    float Now() const;

    // The template becomes header 0 (again, when a script sets another one).
    void Capture();
    bool folding_ = false;   // fold/unfold animation running
    bool sliding_ = false;   // header-slide animation running
    std::vector<engine::Ref<engine::GameObject>> objects_;
};

}  // namespace orv
