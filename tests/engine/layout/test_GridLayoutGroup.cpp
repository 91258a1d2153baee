/*
 * Checks where a grid layout puts its cells for different start corners, fill axes, constraints,
 * alignment and padding, and when the layout runs within a frame. SetUp builds a content rectangle
 * with four children; the tests change the grid, and Layout rebuilds at once and returns the
 * corners in the order the children were added, not in cell order. An expected list therefore
 * reads as the cell given to child 0, child 1 and so on. The last test leaves the rebuild to the
 * frame.
 */
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/layout/GridLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/layout/LayoutQueue.h"

using namespace engine;
using Grid = GridLayoutGroup;

namespace {

// A 100 x 100 content with top-left pivot and four 20 x 10 cells of spacing
// 5 in a 2-column grid: child positions are read as top-left corners.
class GridTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::Create("content", true);
        content = root->rectTransform();
        // Puts the content's local origin in its top-left corner, which lets TopLeft read
        // positions without knowing the content's size.
        content->SetPivot({0, 1});
        content->SetSizeDelta({100, 100});
        grid = root->AddComponent<Grid>();
        grid->SetCellSize({20, 10});
        grid->SetSpacing({5, 5});
        for (int i = 0; i < 4; ++i) AddChild();
    }
    RectTransform* AddChild() {
        GameObject* c = GameObject::Create("cell", true);
        c->transform()->SetParent(content, false);
        children.push_back(c->rectTransform());
        return c->rectTransform();
    }
    // Top-left corner of a child in the content's space (y down, positive).
    Vector2 TopLeft(const RectTransform* child) const {
        auto corners = child->GetLocalCorners();  // bottom-left, top-left, ...
        // localPosition is the child's pivot and the corner is relative to that pivot, so the sum
        // holds whatever pivot the child has; rotation and scale are not taken into account.
        Vector3 p = child->localPosition() + corners[1];
        return {p.x, -p.y};
    }
    std::vector<Vector2> Layout() {
        LayoutQueue::RebuildNow(content);
        std::vector<Vector2> out;
        for (auto* c : children) out.push_back(TopLeft(c));
        return out;
    }

    RectTransform* content = nullptr;
    Grid* grid = nullptr;
    std::vector<RectTransform*> children;
};

}  // namespace

TEST_F(GridTest, StartCornerAndAxisDecideTheOrder) {
    grid->SetConstraint(Grid::Constraint::ColumnCount);
    grid->SetConstraintCount(2);
    // Cells: columns at x 0 / 25, rows at y 0 / 15.
    const Vector2 a{0, 0}, b{25, 0}, c{0, 15}, d{25, 15};
    struct Case { Grid::Corner corner; Grid::Axis axis; std::vector<Vector2> expected; };
    // For example, TopRight with the horizontal axis starts at b (25, 0), goes left to a, then
    // takes d and c on the next row; with the vertical axis it goes down first: b, d, a, c.
    const Case cases[] = {
        {Grid::Corner::TopLeft, Grid::Axis::Horizontal, {a, b, c, d}},
        {Grid::Corner::TopRight, Grid::Axis::Horizontal, {b, a, d, c}},
        {Grid::Corner::BottomLeft, Grid::Axis::Horizontal, {c, d, a, b}},
        {Grid::Corner::BottomRight, Grid::Axis::Horizontal, {d, c, b, a}},
        {Grid::Corner::TopLeft, Grid::Axis::Vertical, {a, c, b, d}},
        {Grid::Corner::TopRight, Grid::Axis::Vertical, {b, d, a, c}},
        {Grid::Corner::BottomLeft, Grid::Axis::Vertical, {c, a, d, b}},
        {Grid::Corner::BottomRight, Grid::Axis::Vertical, {d, b, c, a}},
    };
    for (const Case& k : cases) {
        grid->SetStartCorner(k.corner);
        grid->SetStartAxis(k.axis);
        EXPECT_EQ(Layout(), k.expected) << static_cast<int>(k.corner) << "/" << static_cast<int>(k.axis);
    }
    for (auto* child : children) EXPECT_EQ(child->rect().size(), Vector2(20, 10));
}

TEST_F(GridTest, ConstraintsFixColumnsOrRowsOrFitTheWidth) {
    AddChild();  // five cells
    struct Case { Grid::Constraint constraint; int count; Vector2 fifth; float preferredHeight; };
    // The fifth cell has index 4. With 2 columns it opens the third row, y = 2 * 15 = 30, and the
    // height is 3 * 10 + 2 * 5 = 40. With Flexible, four columns need 4 * 20 + 3 * 5 = 95 of the
    // 100 and five would need 120, so it wraps to y 15.
    const Case cases[] = {
        {Grid::Constraint::ColumnCount, 2, {0, 30}, 40},   // 3 rows
        {Grid::Constraint::ColumnCount, 3, {25, 15}, 25},  // 2 rows
        {Grid::Constraint::RowCount, 2, {25, 15}, 25},     // 2 rows of up to 3 columns
        {Grid::Constraint::Flexible, 0, {0, 15}, 25},           // 100 wide: 4 columns fit
    };
    for (const Case& k : cases) {
        grid->SetConstraint(k.constraint);
        if (k.count) grid->SetConstraintCount(k.count);
        EXPECT_EQ(Layout()[4], k.fifth) << static_cast<int>(k.constraint) << " " << k.count;
        EXPECT_FLOAT_EQ(grid->preferredHeight(), k.preferredHeight);
    }
    grid->SetConstraintCount(0);  // refused: at least one
    // The last count set was 2, so reading 1 shows that zero is raised to the minimum and does not
    // leave the former value in place.
    EXPECT_EQ(grid->constraintCount(), 1);
}

TEST_F(GridTest, AlignmentAndPaddingPlaceTheBlock) {
    grid->SetConstraint(Grid::Constraint::ColumnCount);
    grid->SetConstraintCount(2);
    grid->SetPadding({10, 0, 4, 0});
    EXPECT_EQ(Layout()[0], Vector2(10, 4));
    // The block is 2 * 20 + 5 = 45 wide and 2 * 10 + 5 = 25 high, so the free space halves to (90
    // - 45) / 2 = 22.5 and (96 - 25) / 2 = 35.5, added to the left and top padding.
    grid->SetChildAlignment(Alignment::Center);
    // block 45 x 25 in the padded 90 x 96: centred
    EXPECT_EQ(Layout()[0], Vector2(10 + 22.5f, 4 + 35.5f));
}

TEST_F(GridTest, IgnoredAndInactiveChildrenTakeNoCell) {
    children[0]->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    children[1]->gameObject()->SetActive(false);
    auto positions = Layout();
    EXPECT_EQ(positions[2], Vector2(0, 0));
    EXPECT_EQ(positions[3], Vector2(25, 0));
}

TEST_F(GridTest, FrameRebuildsMarkedLayoutsBeforeRendering) {
    LayoutQueue::RebuildNow(content);
    Frames(1);
    grid->SetSpacing({0, 0});  // marks the layout
    EXPECT_EQ(LayoutQueue::PendingCount(), 1);
    std::vector<Vector2> seenAtRender;
    engine->AddFrameHook(FramePhase::PreRender, [&] { seenAtRender.push_back(TopLeft(children[1])); }, 0);
    Frames(1);
    EXPECT_EQ(LayoutQueue::PendingCount(), 0);
    ASSERT_EQ(seenAtRender.size(), 1u);
    EXPECT_EQ(seenAtRender[0], Vector2(20, 0));  // laid out before the order-0 hook ran

    AddChild();  // a new child marks it too
    Frames(1);
    // Without gaps, five cells of 20 fill the 100 exactly, so the new one still fits the first row
    // at x = 4 * 20 = 80.
    EXPECT_EQ(TopLeft(children[4]), Vector2(80, 0));
}
