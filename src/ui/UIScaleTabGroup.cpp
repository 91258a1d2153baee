/*
 * Stacks copies of a header template and animates nested groups opening and closing beneath them.
 * Opening a group involves two objects: the group starts a fold, which changes its own scale,
 * while the enclosing group records which header opens and which closes and starts a slide, which
 * moves its headers. Each object advances its own timers in Update, so both have to be updating
 * for an animated change to finish. Open searches the headers held by the enclosing group, so
 * SetTabCount must have built them first.
 */
#include "ui/UIScaleTabGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/widgets/ScrollRect.h"

namespace orv {

using engine::RectTransform;
using engine::Vector2;

void UIScaleTabGroup::Awake() { Capture(); }

void UIScaleTabGroup::Capture() {
    RectTransform* base = baseObject.Get();
    // The template is compared with header 0, so repeated calls keep the existing headers. A
    // different template restarts the list with that one entry and measures the header size again.
    if (!base || (!objects_.empty() && objects_.front().Get() == base->gameObject())) return;
    objects_.assign(1, base->gameObject());
    objectSize = base->rect().size();
}

RectTransform* UIScaleTabGroup::rectTransform() const { return gameObject() ? gameObject()->rectTransform() : nullptr; }

float UIScaleTabGroup::Now() const {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? static_cast<float>(engine->time().time()) : 0.0f;
}

std::vector<engine::GameObject*> UIScaleTabGroup::objects() const {
    std::vector<engine::GameObject*> out;
    for (const auto& o : objects_) out.push_back(o.Get());
    return out;
}

// The list grows but is not cut back: going from 5 headers to 3 deactivates the last two, and a
// later call with 5 reuses them. A negative count is treated as 0.
std::vector<engine::GameObject*> UIScaleTabGroup::SetTabCount(int count) {
    Capture();
    currentCount = std::max(0, count);
    RectTransform* base = baseObject.Get();
    while (base && static_cast<int>(objects_.size()) < currentCount) {
        engine::GameObject* copy = engine::Instantiate(*base->gameObject(), transform());
        if (!copy) break;
        copy->transform()->SetLocalScale(engine::Vector3::one());
        objects_.push_back(copy);
    }
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (engine::GameObject* header = objects_[i].Get()) header->SetActive(static_cast<int>(i) < currentCount);
    // Offsets are cleared before the layout, otherwise room for a previously opened group would
    // still be added to the length and positions.
    ClearOffsets();
    LayoutStep(1);
    active = false;
    folding_ = false;
    // With active false, a finished fold means a y scale of 0, so the group stays folded until
    // Show or ShowDirect.
    FoldStep(1);
    return objects();
}

void UIScaleTabGroup::ClearOffsets() {
    showOffsetIndex = hideOffsetIndex = -1;
    showOffsetSize = hideOffsetSize = {};
}

// The direction comes from active, so callers set that flag first. At progress 0.4 an opening
// group has y scale 0.4 and a closing one 0.6; progress above 1 is cut to 1.
void UIScaleTabGroup::FoldStep(float progress) {
    const float p = std::min(progress, 1.0f);
    currentScale = {1, active ? p : 1 - p, 1};
    transform()->SetLocalScale(currentScale);
}

void UIScaleTabGroup::LayoutStep(float progress) {
    RectTransform* self = rectTransform();
    if (!self) return;
    const int a = axis();
    // The length takes the full size of the opening group from the first step, while the headers
    // slide gradually. With padding 10, three headers of 40 and an opening size of 100 it is 20 +
    // 100 + 120 = 240.
    self->SetSizeAlongAxis(increaseDirect,
                           2 * padding[a] + showOffsetSize[a] + objectSize[a] * static_cast<float>(currentCount));
    const float p = std::min(progress, 1.0f);
    const float grow = p * showOffsetSize[a];
    const float shrink = (1 - p) * hideOffsetSize[a];
    const float pivot = a == 0 ? self->pivot().x : self->pivot().y;
    const float sign = pivot != 0 ? -1.0f : 1.0f;  // away from the pivot's edge
    for (int i = 0; i < static_cast<int>(objects_.size()); ++i) {
        engine::GameObject* header = objects_[static_cast<std::size_t>(i)].Get();
        if (!header) continue;
        // With those numbers and header 0 opening, header 1 sits at 10 + 50 + 40 = 100 at half
        // progress and at 150 when done. The closing term reaches 0 at progress 1, so stale hide
        // values no longer matter then.
        const float distance = padding[a] + (i > showOffsetIndex ? grow : 0) + (i > hideOffsetIndex ? shrink : 0) +
                               objectSize[a] * static_cast<float>(i);
        engine::Vector3 position = header->transform()->localPosition();
        position[a] = sign * distance;
        header->transform()->SetLocalPosition(position);
        // A zero scroll size means that Open found no scroll view, so the group's position is left
        // alone.
        if (i != showOffsetIndex || (scrollRectSize.x == 0 && scrollRectSize.y == 0)) continue;
        // Keep the opened header inside the enclosing scroll view.
        Vector2 groupPosition = self->anchoredPosition();
        float g = groupPosition[a];
        const float e = std::fabs(position[a]);
        // For a vertical group at position 0, a header of 40 at distance 300 in a view of 200 ends
        // at 340, so the position becomes 340 - 200 = 140. A header before the current position
        // pulls the group back to it instead.
        if (e < g) g = e;
        else if (e + objectSize[a] - g > scrollRectSize[a]) g = e + objectSize[a] - scrollRectSize[a];
        groupPosition[a] = g;
        self->SetAnchoredPosition(groupPosition);
    }
}

UIScaleTabGroup* UIScaleTabGroup::EnclosingGroup() const {
    engine::Transform* parent = transform() ? transform()->parent() : nullptr;
    return parent ? parent->gameObject()->GetComponentInParent<UIScaleTabGroup>(true) : nullptr;
}

void UIScaleTabGroup::StartFold(bool animate) {
    if (animate) {
        activeStartTime = Now();
        folding_ = true;
        FoldStep(0);
    } else {
        folding_ = false;
        FoldStep(1);
    }
}

void UIScaleTabGroup::StartLayout(bool animate) {
    if (animate) {
        offsetStartTime = Now();
        sliding_ = true;
        LayoutStep(0);
    } else {
        sliding_ = false;
        LayoutStep(1);
    }
}

void UIScaleTabGroup::Open(bool animate) {
    Capture();
    UIScaleTabGroup* outer = EnclosingGroup();
    if (!outer) {
        active = true;
        StartFold(animate);
        return;
    }
    // Old indices must go first, because the loop below sets the hide index only when it meets an
    // open sibling.
    outer->ClearOffsets();
    for (int i = 0; i < static_cast<int>(outer->objects_.size()); ++i) {
        engine::GameObject* header = outer->objects_[static_cast<std::size_t>(i)].Get();
        if (!header) continue;
        UIScaleTabGroup* nested = nullptr;
        for (int c = 0; c < header->transform()->childCount() && !nested; ++c)
            nested = header->transform()->GetChild(c)->gameObject()->GetComponentInChildren<UIScaleTabGroup>(true);
        if (!nested) continue;
        // Folding changes only the local scale, while this size is read from the rect.
        const RectTransform* nestedRect = nested->rectTransform();
        const Vector2 size = nestedRect ? nestedRect->rect().size() : Vector2{};
        if (nested == this) {
            outer->showOffsetIndex = i;
            outer->showOffsetSize = size;
            // This branch is tested before the active check, so showing a group that is already
            // open replays its unfolding instead of closing it.
            active = true;
            StartFold(animate);
        } else if (nested->active) {
            outer->hideOffsetIndex = i;
            outer->hideOffsetSize = size;
            nested->active = false;
            nested->StartFold(animate);
        }
    }
    outer->scrollRectSize = {};
    if (engine::Transform* holder = outer->transform()->parent())
        if (auto* scroll = holder->gameObject()->GetComponent<engine::ScrollRect>())
            if (RectTransform* view = scroll->gameObject()->rectTransform()) outer->scrollRectSize = view->rect().size();
    outer->StartLayout(animate);
}

void UIScaleTabGroup::Update() {
    const float now = Now();
    // A duration of zero or less completes on the next Update and avoids dividing by zero.
    const float length = duration > 0 ? duration : 0;
    if (folding_) {
        const float elapsed = now - activeStartTime;
        FoldStep(length > 0 ? elapsed / length : 1);
        // The step above has already run with progress cut to 1, so the exact end pose is in place
        // before the animation stops.
        if (elapsed >= length) {
            folding_ = false;
            activeStartTime = 0;
        }
    }
    if (sliding_) {
        const float elapsed = now - offsetStartTime;
        LayoutStep(length > 0 ? elapsed / length : 1);
        if (elapsed >= length) {
            sliding_ = false;
            offsetStartTime = 0;
        }
    }
}

}  // namespace orv
