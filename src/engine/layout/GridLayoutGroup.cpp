/*
 * Measures the grid and puts its children into equal cells. The base class fills rectChildren_ in
 * the horizontal input pass, and the three later passes work from that list, so that pass has to
 * come first. The row count of a flexible grid depends on the width, which is read in the vertical
 * input pass after the horizontal layout has settled it. Positions for both axes are then set
 * together in SetLayoutVertical.
 */
#include "engine/layout/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {
namespace {

// Rounds up so a partly filled line still counts: 7 children at 3 per line give (7 + 2) / 3 = 3
// lines.
int CeilDiv(int count, int per) { return per > 0 ? (count + per - 1) / per : count; }

// Cells that fit along a length: n cells take n * cell + (n - 1) * spacing.
int FitCount(float length, float cell, float spacing) {
    if (cell + spacing <= 0) return INT_MAX;
    // Adding one spacing to the length lets each cell be counted with its own gap: length 320,
    // cell 100 and spacing 10 give 330 / 110 = 3. The small extra keeps float rounding from losing
    // a cell that fits exactly, and the minimum of 1 keeps the result usable as a divisor.
    return std::max(1, static_cast<int>(std::floor((length + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren_.size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint_ == Constraint::ColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::RowCount) {
        minColumns = preferredColumns = CeilDiv(count, constraintCount_);
    } else {
        // A flexible grid can shrink to one column but prefers a near-square: 10 children give
        // ceil(3.16) = 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    // One spacing too many is counted, then taken off: 3 columns of 100 with spacing 10 and
    // padding 20 give 20 + 330 - 10 = 340.
    auto width = [&](int columns) {
        return static_cast<float>(padding().horizontal()) + (cellSize_.x + spacing_.x) * static_cast<float>(columns) -
               spacing_.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren_.size());
    int rows = 1;
    if (constraint_ == Constraint::ColumnCount) {
        rows = CeilDiv(count, constraintCount_);
    } else if (constraint_ == Constraint::RowCount) {
        rows = constraintCount_;
    } else {
        float width = rectTransform() ? rectTransform()->rect().width : 0;
        rows = CeilDiv(count, FitCount(width - static_cast<float>(padding().horizontal()), cellSize_.x, spacing_.x));
    }
    float height =
        static_cast<float>(padding().vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
    // Rows never compress, so minimum and preferred height are equal; -1 leaves the flexible size
    // unset.
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Both axes are placed in the vertical pass, once the sizes are final;
    // here the children only get their cell size and top-left anchors.
    for (RectTransform* child : rectChildren_) {
        child->SetAnchorMin({0, 1});
        child->SetAnchorMax({0, 1});
        child->SetSizeDelta(cellSize_);
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    RectTransform* rect = rectTransform();
    int count = static_cast<int>(rectChildren_.size());
    // With no children the clamps below would get an upper bound of 0 under a lower bound of 1,
    // which std::clamp does not allow.
    if (!rect || count == 0) return;
    Vector2 size = rect->rect().size();
    int cellsX = 1, cellsY = 1;
    if (constraint_ == Constraint::ColumnCount) {
        cellsX = constraintCount_;
        cellsY = std::max(1, CeilDiv(count, cellsX));
    } else if (constraint_ == Constraint::RowCount) {
        cellsY = constraintCount_;
        cellsX = std::max(1, CeilDiv(count, cellsY));
    } else {
        cellsX = FitCount(size.x - static_cast<float>(padding().horizontal()), cellSize_.x, spacing_.x);
        cellsY = FitCount(size.y - static_cast<float>(padding().vertical()), cellSize_.y, spacing_.y);
    }

    // The corner's number holds both sides: BottomLeft is 2, so 2 % 2 = 0 means left and 2 / 2 = 1
    // means bottom.
    int cornerX = static_cast<int>(startCorner_) % 2;
    int cornerY = static_cast<int>(startCorner_) / 2;
    // The used counts cover occupied cells only, so alignment moves the visible block and not
    // empty cells: 5 children in a 4 by 3 grid filled by rows use 4 columns and 2 rows.
    int perLine, usedX, usedY;
    if (startAxis_ == Axis::Horizontal) {
        perLine = cellsX;
        usedX = std::clamp(cellsX, 1, count);
        usedY = std::clamp(cellsY, 1, CeilDiv(count, perLine));
    } else {
        perLine = cellsY;
        usedY = std::clamp(cellsY, 1, count);
        usedX = std::clamp(cellsX, 1, CeilDiv(count, perLine));
    }
    Vector2 required{static_cast<float>(usedX) * cellSize_.x + static_cast<float>(usedX - 1) * spacing_.x,
                     static_cast<float>(usedY) * cellSize_.y + static_cast<float>(usedY - 1) * spacing_.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};

    for (int i = 0; i < count; ++i) {
        int x = startAxis_ == Axis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis_ == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrors the index inside the used block: with 4 used columns, column 1 becomes 4 - 1 - 1
        // = 2.
        if (cornerX == 1) x = usedX - 1 - x;
        if (cornerY == 1) y = usedY - 1 - y;
        RectTransform* child = rectChildren_[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
    }
}

}  // namespace engine
