/*
 * Shows a long list of records through a fixed pool of items that are moved and refilled as the
 * content scrolls. Initialize binds the scroll view, derives the pool size from view and spacing,
 * copies the template and listens for scrolling; the items stay hidden until a later pass asks the
 * script for them. Reset and Refresh store a new count, let UpdateContent set the content size and
 * position, then force ReLayout, which reads that position back to choose the records. Scroll
 * events call ReLayout too, but it returns early while the first line is unchanged.
 */
#include "ui/UIScrollContent.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "ui/UIScrollOnCenter.h"

namespace orv {

using engine::RectTransform;
using engine::Vector2;

int UIScrollContent::horizontalMoveCount = 0;
int UIScrollContent::verticalMoveCount = 0;

namespace {

constexpr const char* kTemplateName = "ScrollItem";

// Floor of a line index, kept inside the int range (far scrolls of an
// unrestricted list must not overflow).
std::int64_t LineIndex(double value) {
    // The clamp happens on the double because converting an out-of-range double to an integer is
    // undefined. Infinities go to the matching limit, and NaN, which fails the comparison, goes to
    // INT_MAX.
    if (!std::isfinite(value)) return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<std::int64_t>(std::clamp(std::floor(value), double(INT_MIN), double(INT_MAX)));
}

// Division and remainder rounding towards minus infinity, so that negative
// data indices of an unrestricted grid fall into the lines before the first.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Integer division truncates towards zero, so a remainder with differing signs needs one less:
    // -1 over 4 gives -1, and FloorMod then gives 3. The divisor must not be zero.
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// The sum is widened to 64 bits so that a count near INT_MAX cannot overflow. For 20 records in
// lines of 3 the result is 22 / 3 = 7 lines; a divisor of zero or less gives 0.
int CeilDiv(int a, int b) { return b > 0 ? static_cast<int>((std::int64_t{a} + b - 1) / b) : 0; }

}  // namespace

void UIScrollContent::Awake() { Bind(); }

// Runs from Awake or from Initialize, whichever comes first. The flag is set before the searches,
// so a scroll view or template that was not found is not looked for again.
void UIScrollContent::Bind() {
    if (bound_ || !gameObject()) return;
    bound_ = true;
    rectTransform_ = gameObject()->rectTransform();
    auto* scroll = gameObject()->GetComponentInParent<engine::ScrollRect>(true);
    scrollRect_ = scroll;
    if (scroll) {
        RectTransform* view = scroll->gameObject()->rectTransform();
        scrollRectTransform_ = view;
        // Keeps the view's size from before autoFit changes it; UpdateContent uses it as the upper
        // limit, so a view shrunk for a short list can grow back.
        if (view) defaultRect = engine::Rect(view->anchoredPosition(), view->rect().size());
        // Lower limit for both line and data indices in ReLayout; INT_MIN lets an unrestricted
        // list go below zero.
        checkMin = scroll->movementType == engine::ScrollRect::MovementType::Unrestricted ? INT_MIN : 0;
    }
    RectTransform* self = rectTransform_.Get();
    if (self) {
        for (int i = 0; i < self->childCount(); ++i) {
            auto* child = dynamic_cast<RectTransform*>(self->GetChild(i));
            if (child && child->gameObject()->name() == kTemplateName) {
                scrollItem_ = child;
                break;
            }
        }
        if (RectTransform* item = scrollItem_.Get()) {
            // Items share the content's anchors, so their anchored positions count from the same
            // edge as the signs chosen below.
            item->SetAnchorMin(self->anchorMin());
            item->SetAnchorMax(self->anchorMax());
        }
        // The sign gives the direction in which cells advance: -1 leftwards from a right anchor or
        // downwards from a top anchor. Any anchor value other than exactly 1 counts as the
        // positive direction.
        reversX = self->anchorMin().x == 1 ? -1 : 1;
        reversY = self->anchorMin().y == 1 ? -1 : 1;
    }
    scrollOnCenter_ = gameObject()->GetComponentInParent<UIScrollOnCenter>(true);
}

RectTransform* UIScrollContent::rectTransform() {
    if (!rectTransform_ && gameObject()) rectTransform_ = gameObject()->rectTransform();
    return rectTransform_.Get();
}
engine::ScrollRect* UIScrollContent::scrollRect() const { return scrollRect_.Get(); }
RectTransform* UIScrollContent::scrollRectTransform() const { return scrollRectTransform_.Get(); }
RectTransform* UIScrollContent::scrollItem() const { return scrollItem_.Get(); }
UIScrollOnCenter* UIScrollContent::scrollOnCenter() const { return scrollOnCenter_.Get(); }

// Destroyed items stay in the result as null, so positions in it keep matching the itemIndex given
// to onItemChange.
std::vector<RectTransform*> UIScrollContent::scrollItems() const {
    std::vector<RectTransform*> out;
    out.reserve(scrollItems_.size());
    for (const auto& item : scrollItems_) out.push_back(item.Get());
    return out;
}

int UIScrollContent::SafeCount(int count, const char* what) {
    if (count >= 0) return count;
    engine::Debug::LogError(std::string("UIScrollContent.") + what + ": record count " + std::to_string(count) +
                            " is below zero; the list stays empty");
    return 0;
}

// Before Initialize the pool is empty while the counts are 1, so this is false and Reset or
// Refresh show nothing. The pool size check also keeps the item indices computed in ReLayout
// within the vector.
bool UIScrollContent::Usable() const {
    return !broken_ && scrollRect_ && scrollItem_ && rectTransform_ &&
           poolSize() >= horizontalCount * verticalCount && horizontalCount * verticalCount > 0;
}

void UIScrollContent::Initialize(int count) {
    // Activates the list and each of its ancestors up to the root, including parents that were
    // switched off separately.
    if (gameObject() && !gameObject()->activeInHierarchy())
        for (engine::Transform* t = transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
    Bind();
    maxCount = SafeCount(count, "Initialize");
    engine::ScrollRect* scroll = scrollRect_.Get();
    RectTransform* item = scrollItem_.Get();
    RectTransform* self = rectTransform();
    if (!scroll || !item || !self) return;
    if (scrollItems_.empty()) scrollItems_.push_back(item);

    // border.x follows the horizontal direction, but border.y carries its own sign. For a
    // top-anchored list with spacing (100, 50) and border (10, -10), the first cell is centred at
    // (60, -35).
    itemStartPosition = {(border.x + spacing.x / 2) * static_cast<float>(reversX),
                         border.y + (spacing.y / 2) * static_cast<float>(reversY)};
    scroll->SetContent(self);
    horizontal = scroll->horizontal;
    vertical = scroll->vertical;
    // A scroll view with both directions off is laid out as a horizontal list, so the later code
    // can rely on at least one direction being set.
    if (!horizontal && !vertical) horizontal = true;
    // The listener holds a reference that reads as null once the list is destroyed, since the
    // scroll view may outlive it.
    engine::Ref<UIScrollContent> me(this);
    scroll->onValueChanged().AddListener([me](Vector2) {
        if (UIScrollContent* list = me.Get()) list->ReLayout(false, false);
    });

    broken_ = !ComputeCounts();
    if (broken_) {
        for (auto& pooled : scrollItems_)
            if (RectTransform* p = pooled.Get()) p->gameObject()->SetActive(false);
        return;
    }
    const int wanted = horizontalCount * verticalCount;
    // A later call keeps the items already made and adds just the shortfall; a smaller view leaves
    // surplus items, which ReLayout hides.
    while (poolSize() < wanted) {
        engine::GameObject* copy = engine::Instantiate(*item->gameObject(), item->parent());
        RectTransform* rt = copy ? copy->rectTransform() : nullptr;
        if (!rt) {
            engine::Debug::LogError("UIScrollContent: the item template could not be copied");
            broken_ = true;
            return;
        }
        rt->SetAnchorMin(item->anchorMin());
        rt->SetAnchorMax(item->anchorMax());
        rt->SetLocalPosition(item->localPosition());
        rt->SetLocalScale(item->localScale());
        rt->SetLocalRotation(item->localRotation());
        scrollItems_.push_back(rt);
    }
    if (onInitialize) {
        try {
            onInitialize(scrollItems());
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("UIScrollContent onInitialize failed: ") + e.what());
        }
    }
    // The position must be set before the layout reads it. The second true closes the gate for the
    // whole pass, so items are placed and hidden without calling onItemChange.
    UpdateContent(true, 0);
    ReLayout(true, true);
}

bool UIScrollContent::ComputeCounts() {
    RectTransform* view = scrollRectTransform_.Get();
    const Vector2 size = view ? view->rect().size() : Vector2{};
    // The negated comparisons also reject NaN, which a plain test for zero or less would let
    // through.
    if (!(spacing.x > 0) || !(spacing.y > 0) || !std::isfinite(spacing.x) || !std::isfinite(spacing.y)) {
        engine::Debug::LogError("UIScrollContent: spacing (" + std::to_string(spacing.x) + ", " +
                                std::to_string(spacing.y) + ") must be above zero on both axes; the list stays empty");
        return false;
    }
    if (!(size.x > 0) || !(size.y > 0)) {
        engine::Debug::LogError("UIScrollContent: the scroll view has no area; the list stays empty");
        return false;
    }
    const double w = size.x / spacing.x, h = size.y / spacing.y;
    // A scrolling axis gets spare lines, the other one whole cells that fit. A vertical list with
    // a 320 by 500 view and 100 by 100 cells gets 3 columns and 5 + 2 = 7 rows, a pool of 21.
    const double columns = horizontal ? std::ceil(w) + 2 : std::floor(w);
    const double rows = vertical ? std::ceil(h) + 2 : std::floor(h);
    if (columns * rows > kMaxPoolSize) {
        engine::Debug::LogError("UIScrollContent: the view would need more than " + std::to_string(kMaxPoolSize) +
                                " items; the list stays empty");
        return false;
    }
    // A view narrower or lower than one cell still gets one line, which keeps later divisions by
    // these counts valid.
    horizontalCount = std::max(1, static_cast<int>(columns));
    verticalCount = std::max(1, static_cast<int>(rows));
    return true;
}

void UIScrollContent::UpdateContent(bool resetPosition, int dataIndex) {
    RectTransform* self = rectTransform();
    RectTransform* view = scrollRectTransform_.Get();
    engine::ScrollRect* scroll = scrollRect_.Get();
    if (!self || !view || !scroll) return;
    // Along the scrolling axis the line count follows from the records, across it from the pool.
    // With 20 records in 3 columns there are 7 rows; at spacing 100 and border.y -10 the height is
    // 700 + 20 = 720.
    const int columns = horizontal ? CeilDiv(maxCount, verticalCount) : horizontalCount;
    const int rows = vertical ? CeilDiv(maxCount, horizontalCount) : verticalCount;
    const float width = 2 * border.x + spacing.x * static_cast<float>(columns);
    const float height = spacing.y * static_cast<float>(rows) - 2 * border.y;
    self->SetSizeAlongAxis(RectTransform::Axis::Horizontal, width);
    self->SetSizeAlongAxis(RectTransform::Axis::Vertical, height);
    if (autoFit) {
        if (horizontal) view->SetSizeAlongAxis(RectTransform::Axis::Horizontal, std::min(defaultRect.width, width));
        if (vertical) view->SetSizeAlongAxis(RectTransform::Axis::Vertical, std::min(defaultRect.height, height));
    }
    // Refresh(count) stops here, so the new content size takes effect without moving the list.
    if (!resetPosition) return;
    // Read again because autoFit may just have changed the view, and the limit below depends on
    // the current size.
    const Vector2 viewSize = view->rect().size();
    if (horizontal) {
        const int k = scroll->horizontal ? dataIndex : 0;
        const int column = k / verticalCount;
        const float x = std::min(spacing.x * static_cast<float>(column) * static_cast<float>(-reversX),
                                 std::max(width - viewSize.x, 0.0f));
        self->SetAnchoredPosition({x, 0});
    } else {
        const int k = scroll->vertical ? dataIndex : 0;
        const int row = k / horizontalCount;
        // The start position is limited so that the last records fill the view. In a top-anchored
        // list 720 high with a view of 500 and 3 columns, record 17 is in row 5 at 500, which is
        // cut to 720 - 500 = 220.
        const float y = std::min(spacing.y * static_cast<float>(row) * static_cast<float>(-reversY),
                                 std::max(height - viewSize.y, 0.0f));
        self->SetAnchoredPosition({0, y});
    }
}

bool UIScrollContent::AskItem(int dataIndex, int itemIndex) {
    // Without a handler an item counts as filled and is shown.
    if (!onItemChange) return true;
    try {
        return onItemChange(dataIndex, itemIndex);
    } catch (const std::exception& e) {
        engine::Debug::LogError("UIScrollContent onItemChange(" + std::to_string(dataIndex) + ", " +
                                std::to_string(itemIndex) + ") failed: " + e.what());
        return false;
    }
}

// With reset, each item in the window is placed and asked again even if nothing moved; with hide,
// the script is not asked and the items end up inactive.
void UIScrollContent::ReLayout(bool reset, bool hide) {
    if (!Usable()) return;
    const Vector2 p = rectTransform_->anchoredPosition();
    lastPosition = {p.x, p.y, 0};
    const double rx = reversX, ry = reversY;
    const std::int64_t hc = std::max<std::int64_t>(checkMin, LineIndex((spacing.x * rx * 0.5 - p.x * rx) / spacing.x));
    const std::int64_t vc = std::max<std::int64_t>(checkMin, LineIndex((spacing.y * ry * 0.5 - p.y * ry) / spacing.y));
    horizontalMoveCount = static_cast<int>(hc);
    verticalMoveCount = static_cast<int>(vc);
    // Scroll events arrive here continually; while the first line stays the same no item needs to
    // change. The position and the shared move counts above are updated even so.
    if (!reset && vc == rootVerticalIndex && hc == rootHorizontalIndex) return;
    rootVerticalIndex = static_cast<int>(vc);
    rootHorizontalIndex = static_cast<int>(hc);
    const std::int64_t line = horizontal ? verticalCount : horizontalCount;
    // The index is computed in 64 bits, since a far line times the line length can exceed int; it
    // is clamped just for the public field.
    const std::int64_t root = horizontal ? line * hc + vc : line * vc + hc;
    rootDataIndex = static_cast<int>(std::clamp<std::int64_t>(root, INT_MIN, INT_MAX));

    // The window begins one line before the root, unless that would pass the lower limit. With 3
    // columns and row 2 the root is 6, so a pool of 21 covers records 3 to 23.
    const std::int64_t start = std::max<std::int64_t>(root - line, checkMin);
    const std::int64_t n = static_cast<std::int64_t>(horizontalCount) * verticalCount;
    const bool unrestricted = scrollRect_->movementType == engine::ScrollRect::MovementType::Unrestricted;
    bool gate = !hide;
    for (std::int64_t d = start; d < start + n; ++d) {
        std::int64_t column, row;
        if (horizontal) {
            column = FloorDiv(d, verticalCount);
            row = FloorMod(d, verticalCount);
        } else {
            row = FloorDiv(d, horizontalCount);
            column = FloorMod(d, horizontalCount);
        }
        // Any n consecutive records map to n different items, and a record that stays in the
        // window keeps its item. When the window moves from 0-20 to 3-23, items 0, 1 and 2 take
        // records 21, 22 and 23 and the others stay put.
        const int i = static_cast<int>(FloorMod(d, n));
        RectTransform* item = scrollItems_[static_cast<std::size_t>(i)].Get();
        if (!item) continue;
        const Vector2 target{itemStartPosition.x + spacing.x * static_cast<float>(column) * static_cast<float>(reversX),
                             itemStartPosition.y + spacing.y * static_cast<float>(row) * static_cast<float>(reversY)};
        const Vector2 delta = item->anchoredPosition() - target;
        // An item already at its target still holds the right record, so it is not asked again and
        // does not affect the gate. The tolerance absorbs float rounding.
        if (!reset && delta.x * delta.x + delta.y * delta.y < 1e-10f) continue;
        bool shown = false;
        // A restricted list ends at maxCount, while an unrestricted one asks the script beyond it.
        // The int range is checked because the callback takes int indices.
        if (gate && (d < maxCount || unrestricted) && d >= INT_MIN && d <= INT_MAX)
            shown = AskItem(static_cast<int>(d), i);
        // A hidden item closes the gate, and a closed gate hides the next item, so the effect
        // carries to the end of the pass.
        gate = shown;
        // The script may have destroyed the item in its callback.
        if (!(item = scrollItems_[static_cast<std::size_t>(i)].Get())) continue;
        // The item is shown and moved after the script has filled it, so during onItemChange it
        // still has its earlier position and active state.
        item->gameObject()->SetActive(shown);
        item->SetAnchoredPosition(target);
    }
    // Items of a pool grown by an earlier, larger view take no part: keep them out of sight.
    if (reset)
        for (std::size_t k = static_cast<std::size_t>(n); k < scrollItems_.size(); ++k)
            if (RectTransform* extra = scrollItems_[k].Get()) extra->gameObject()->SetActive(false);
    // Runs after the items are placed, and also on a forced pass whose root is the same as before,
    // so a handler must accept repeated values.
    if (onRootChange) {
        try {
            onRootChange(rootDataIndex);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("UIScrollContent onRootChange failed: ") + e.what());
        }
    }
}

void UIScrollContent::Reset(int count, int dataIndex) {
    // The count is stored even if the list is not usable yet, but a later Initialize replaces it
    // with its own.
    maxCount = SafeCount(count, "Reset");
    if (!Usable()) return;
    UpdateContent(true, dataIndex);
    ReLayout(true, false);
    // The page companion is optional and is told last, when the content already has its new size
    // and position.
    if (UIScrollOnCenter* pages = scrollOnCenter_.Get()) pages->Initialize(maxCount, dataIndex);
}

// The content size is not recomputed here, so a new count needs Refresh(count) for the scroll
// range to follow.
void UIScrollContent::Refresh() { ReLayout(true, false); }

void UIScrollContent::Refresh(int count) {
    maxCount = SafeCount(count, "Refresh");
    if (!Usable()) return;
    UpdateContent(false, 0);
    ReLayout(true, false);
}

// The listener hears each change of the scroll view, not just changes of the first line. If no
// scroll view has been bound yet, it is dropped without a message.
void UIScrollContent::AddOnValueChange(std::function<void(Vector2)> listener) {
    if (engine::ScrollRect* scroll = scrollRect_.Get()) scroll->onValueChanged().AddListener(std::move(listener));
}

}  // namespace orv
