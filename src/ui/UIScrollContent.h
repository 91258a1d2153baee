// A recycling scroll list: the content element of a scroll view shows any
// number of data records with a small fixed pool of item elements (copies of
// its child "ScrollItem"). Only the cells of the visible area plus one spare
// line on each side along the scrolling direction have an item; when the
// first visible line changes, the items that left one edge move to the other
// and the script is asked to fill them (onItemChange(dataIndex, itemIndex)).
//
// Data index d always uses pool item d mod N (N = pool size, non-negative
// remainder). Cells are numbered in reading order along lines: for a list
// scrolling along x a line is a column of verticalCount cells, otherwise a row
// of horizontalCount cells. An unrestricted scroll view allows data indices
// below zero and beyond maxCount.
//
// Within one re-layout pass, once an item is hidden (data ran out, or the
// script returned false) every later item of that pass is hidden without
// asking the script. A callback that throws is logged and counts as false.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace orv {

class UIScrollOnCenter;

class UIScrollContent : public engine::Component {
public:
    using InitializeCallback = std::function<void(const std::vector<engine::RectTransform*>& items)>;
    using ItemChangeCallback = std::function<bool(int dataIndex, int itemIndex)>;
    using RootChangeCallback = std::function<void(int dataIndex)>;

    // Largest pool a view may ask for; a bigger one means a broken layout.
    static constexpr int kMaxPoolSize = 4096;

    int maxCount = 0;
    engine::Vector2 spacing;
    engine::Vector2 border;
    bool autoFit = false;
    InitializeCallback onInitialize;
    ItemChangeCallback onItemChange;
    RootChangeCallback onRootChange;

    bool horizontal = false;
    int horizontalCount = 1;
    bool vertical = false;
    int verticalCount = 1;
    engine::Vector2 itemStartPosition;
    engine::Vector3 lastPosition;
    int rootVerticalIndex = 0;
    int rootHorizontalIndex = 0;
    int rootDataIndex = 0;
    int reversX = 1;
    int reversY = 1;
    int checkMin = 0;
    engine::Rect defaultRect;

    // Scratch values of the re-layout, shared by all lists.
    static int horizontalMoveCount;
    static int verticalMoveCount;

    void Initialize(int count);
    void Reset(int count) { Reset(count, 0); }
    void Reset(int count, int dataIndex);
    void Refresh();
    void Refresh(int count);
    // Listener of the scroll view's value change (normalised position).
    void AddOnValueChange(std::function<void(engine::Vector2)> listener);

    engine::RectTransform* rectTransform();
    engine::ScrollRect* scrollRect() const;
    engine::RectTransform* scrollRectTransform() const;
    engine::RectTransform* scrollItem() const;
    UIScrollOnCenter* scrollOnCenter() const;
    // The pool; entry 0 is the template. Items destroyed by others read as null.
    std::vector<engine::RectTransform*> scrollItems() const;
    int poolSize() const { return static_cast<int>(scrollItems_.size()); }

protected:
    void Awake() override;

private:
    // Finds the scroll view, the template and the page companion (once).
    void Bind();
    // Pool counts from the view and the spacing; false (logged) when they
    // cannot give a sound list.
    bool ComputeCounts();
    void UpdateContent(bool resetPosition, int dataIndex);
    void ReLayout(bool reset, bool hide);
    bool AskItem(int dataIndex, int itemIndex);
    bool Usable() const;
    int SafeCount(int count, const char* what);

    bool bound_ = false;
    bool broken_ = false;  // bad spacing or view: the list stays empty
    bool unrestricted_ = false;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::RectTransform> scrollRectTransform_;
    engine::Ref<engine::RectTransform> scrollItem_;
    engine::Ref<UIScrollOnCenter> scrollOnCenter_;
    engine::Ref<engine::RectTransform> rectTransform_;
    std::vector<engine::Ref<engine::RectTransform>> scrollItems_;
};

}  // namespace orv
