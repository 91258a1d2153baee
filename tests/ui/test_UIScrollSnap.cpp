// The snapping carousel in a headless scene: a 400 px view over five cells
// of a grid, dragged with real pointer moves (slow and flicked), snapped by
// code with and without wrap-around, and grown and shrunk at both ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/GridLayoutGroup.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "ui/UIScrollSnap.h"

namespace ui_tests {
namespace {

// The view and each grid cell share this width, so one cell fills the view, and cell n is in place
// when the content's x is -400 * n, for example -1200 for cell 3.
constexpr float kCell = 400;

class ScrollSnapTest : public testing_support::UITest {
protected:
    // The view stays inactive until its settings and cells are in place, because waking up is when
    // the carousel starts to use them. By the time this returns it stands on startingIndex, and
    // that first placement has already put one entry in `released`, which tests comparing the
    // whole list must count.
    orv::UIScrollSnap* Build(int cells, bool wrap = false, int startingIndex = 0) {
        auto* view = Element("Carousel", 0, 0, kCell, 200);
        view->SetActive(false);  // settings first, then the carousel wakes up
        view->AddComponent<engine::Image>();
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->vertical = false;
        scroll->inertia = false;
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
        group = view->AddComponent<engine::CanvasGroup>();
        auto* contentObject = engine::GameObject::Create("Cells", true);
        contentObject->transform()->SetParent(view->transform(), false);
        content = contentObject->rectTransform();
        // Anchors on the view's left edge and a pivot on the content's own left side make the
        // anchored x the distance between the two edges: 0 shows the first cell, negative values
        // the later ones.
        content->SetAnchorMin({0, 0});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({kCell, 0});
        content->SetAnchoredPosition({0, 0});
        contentObject->AddComponent<engine::GridLayoutGroup>()->SetCellSize({kCell, 200});
        for (int i = 0; i < cells; ++i) AddCell("Cell" + std::to_string(i));
        scroll->SetContent(content);
        snap = view->AddComponent<orv::UIScrollSnap>();
        snap->wrapAround = wrap;
        snap->startingIndex = startingIndex;
        snap->onRelease().AddListener([this](int cell) { released.push_back(cell); });
        // Index and kind are packed into one number, so a glide ending on cell 2 with the 7 given
        // here is recorded as 207.
        snap->SetOnLerpComplete([this](int index, int kind) { completed.push_back(index * 100 + kind); }, 7);
        view->SetActive(true);
        Frames(1);
        return snap;
    }
    engine::GameObject* AddCell(const std::string& name) {
        auto* cell = engine::GameObject::Create(name, true);
        cell->transform()->SetParent(content, false);
        return cell;
    }
    // Enough frames for a 200 ms glide at 100 ms a frame.
    void Settle() { Frames(4); }
    float x() const { return content->anchoredPosition().x; }
    // Goes by child order and not by what is on screen, so it proves what the view shows only
    // together with a check that x() equals -400 * cellIndex.
    std::string VisibleCell() const { return content->GetChild(snap->cellIndex)->gameObject()->name(); }

    // A drag from the middle of the view: the first 12 px start it, then the
    // content follows by `by` in steps of at most 12 px per 100 ms frame
    // (0.12 px/ms, slow) unless flicked in a 5 ms frame.
    void Drag(float by, bool flick) {
        const engine::Vector2 start{200, 100};
        const float sign = by < 0 ? -1.0f : 1.0f;
        Press(start);
        input().SetMousePosition({start.x + 12 * sign, start.y});
        // This frame's length is all that separates a flick from a slow drag: 12 px in 5 ms is 2.4
        // px/ms, in 100 ms only 0.12.
        Frames(1, flick ? 0.005 : 0.1);
        float moved = 0;
        while (std::fabs(moved) < std::fabs(by)) {
            // The last step is cut to the distance left, so `moved` ends on `by`: -24 takes two
            // steps of 12, and -1 a single step of 1.
            moved += sign * std::fmin(12.0f, std::fabs(by) - std::fabs(moved));
            MoveTo({start.x + 12 * sign + moved, start.y});
        }
        // Lets go at the point already reached, so the release itself adds no distance.
        Release({start.x + 12 * sign + moved, start.y});
    }

    engine::ScrollRect* scroll = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::RectTransform* content = nullptr;
    orv::UIScrollSnap* snap = nullptr;
    // Jumps by MoveToIndex and snaps both end up here, in call order.
    std::vector<int> released;
    std::vector<int> completed;
};

// The first row sits right on the 3 % mark (12 of 400 px) and must still return. In the second the
// content goes from -400 to -424 and has to settle on -800, the place of cell 2.
TEST_F(ScrollSnapTest, DragMovesOneCellWhenFarOrFastEnough) {
    struct Case {
        const char* name;
        int startCell;
        float by;  // pointer movement after the drag began; 3 % of a cell is 12 px
        bool flick;
        int endCell;
    };
    const Case cases[] = {
        {"slow 3 % glides back", 1, -12, false, 1},
        {"slow 6 % turns to the next", 1, -24, false, 2},
        {"slow 6 % rightwards turns to the previous", 1, 24, false, 0},
        {"flick of 1 px turns", 1, -1, true, 2},
        {"the same 1 px slowly glides back", 1, -1, false, 1},
        {"past the first cell without wrap stays", 0, 24, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Build(5);
        snap->MoveToIndex(c.startCell);
        Drag(c.by, c.flick);
        // Checked before another frame runs: even a drag that returns to its start cell does so by
        // a glide.
        EXPECT_TRUE(snap->isLerping);
        EXPECT_FALSE(group->blocksRaycasts);  // no input while gliding
        Settle();
        EXPECT_FALSE(snap->isLerping);
        EXPECT_TRUE(group->blocksRaycasts);
        EXPECT_EQ(snap->cellIndex, c.endCell);
        EXPECT_FLOAT_EQ(x(), -kCell * static_cast<float>(c.endCell));
        TearDown();
    }
}

TEST_F(ScrollSnapTest, GlideTakesTheSetTimeAndEndsWithTheCallback) {
    Build(5);
    // The listener hears the target at once, before the content moves, while the completion
    // callback waits for the end. Half the time covers half the way from 0 to -800, hence -400
    // below.
    snap->SnapToIndex(2);
    EXPECT_EQ(released, (std::vector<int>{0, 2}));  // MoveToIndex at start, then the snap
    Frames(1);  // 100 of 200 ms
    EXPECT_NEAR(x(), -400, 0.5);
    EXPECT_TRUE(completed.empty());
    Settle();
    EXPECT_FLOAT_EQ(x(), -800);
    EXPECT_EQ(completed, (std::vector<int>{2 * 100 + 7}));
}

TEST_F(ScrollSnapTest, WithoutWrapSnapsBeyondTheLastCellStay) {
    Build(5);
    ASSERT_EQ(snap->MaxIndex(), 4);
    snap->SnapToIndex(4);
    Settle();
    // Drops the entries of the start and of the first snap, so the single 4 below shows that a
    // step with nowhere to go still reports the cell it stays on.
    released.clear();
    snap->SnapToNext();
    Settle();
    EXPECT_EQ(snap->cellIndex, 4);
    EXPECT_EQ(released, (std::vector<int>{4}));
    EXPECT_FLOAT_EQ(x(), -1600);
}

// Three indices are told apart: cellIndex is a place among the children and stays in range,
// actualIndex counts on past the end, and CurrentIndex folds it back onto the five cells. At step
// 7 actualIndex is 7, CurrentIndex 2, and Cell2 is in view.
TEST_F(ScrollSnapTest, WrapAroundRunsWithoutEnd) {
    Build(5, true);
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE(step);
        snap->SnapToNext();
        Settle();
        EXPECT_GE(snap->cellIndex, 0);
        EXPECT_LE(snap->cellIndex, snap->MaxIndex());
        EXPECT_EQ(snap->actualIndex, step);
        EXPECT_EQ(snap->CurrentIndex(), step % 5);
        // The view shows the cell the logical index names.
        EXPECT_EQ(VisibleCell(), "Cell" + std::to_string(step % 5));
        EXPECT_FLOAT_EQ(x(), -kCell * static_cast<float>(snap->cellIndex));
    }
    for (int step = 1; step <= 7; ++step) {
        snap->SnapToPrev();
        Settle();
    }
    // Ten steps forward and seven back leave the logical index at 3.
    EXPECT_EQ(snap->CurrentIndex(), 3);
    EXPECT_EQ(VisibleCell(), "Cell3");
    // One completion per settled snap, 10 + 7, with none lost or doubled where the carousel wraps.
    EXPECT_EQ(completed.size(), 17u);
}

TEST_F(ScrollSnapTest, MoveToIndexJumpsWithoutGlideOrCallback) {
    Build(5, false, 3);
    EXPECT_EQ(snap->cellIndex, 3);
    EXPECT_FLOAT_EQ(x(), -1200);
    snap->MoveToIndex(1);
    EXPECT_FALSE(snap->isLerping);
    EXPECT_FLOAT_EQ(x(), -400);
    snap->MoveToIndex(9);  // out of range: stays
    Settle();
    EXPECT_EQ(snap->cellIndex, 1);
    // The 3 comes from the start, the first 1 from the valid jump, and the second from the refused
    // jump to 9, which still notifies with the unchanged cell.
    EXPECT_EQ(released, (std::vector<int>{3, 1, 1}));
    EXPECT_TRUE(completed.empty());
}

TEST_F(ScrollSnapTest, CellsAddedAndRemovedAtBothEndsKeepTheView) {
    Build(3);
    snap->MoveToIndex(1);
    snap->PushLayoutElement(engine::GameObject::Create("Last", true));
    EXPECT_EQ(snap->LayoutElementCount(), 4);
    EXPECT_FLOAT_EQ(content->rect().width, 4 * kCell);
    // A cell put in front moves the others one place on, so index and x must follow, from 1 to 2
    // and from -400 to -800, to keep Cell1 in view. Adding at the back needs no such shift.
    snap->UnshiftLayoutElement(engine::GameObject::Create("First", true));
    EXPECT_EQ(snap->LayoutElementCount(), 5);
    EXPECT_EQ(snap->cellIndex, 2);
    EXPECT_FLOAT_EQ(x(), -800);
    EXPECT_EQ(VisibleCell(), "Cell1");
    snap->ShiftLayoutElement();
    EXPECT_EQ(snap->LayoutElementCount(), 4);
    EXPECT_EQ(snap->cellIndex, 1);
    EXPECT_FLOAT_EQ(x(), -400);
    Frames(1);
    EXPECT_EQ(VisibleCell(), "Cell1");
    // Popping the cell in view steps back one.
    snap->MoveToIndex(3);
    // The children are now Cell0, Cell1, Cell2 and Last. Index 3 goes away with Last, so the
    // carousel must fall back to 2, the new end.
    snap->PopLayoutElement();
    EXPECT_EQ(snap->LayoutElementCount(), 3);
    EXPECT_EQ(snap->cellIndex, 2);
    EXPECT_FLOAT_EQ(content->rect().width, 3 * kCell);
}

TEST_F(ScrollSnapTest, LockedScrollSwitchesViewAndCarousel) {
    Build(3);
    // The argument is the enabled state to set, whatever the name suggests: false switches both
    // components off.
    snap->LockedScroll(false);
    EXPECT_FALSE(scroll->enabled());
    EXPECT_FALSE(snap->enabled());
    snap->LockedScroll(true);
    EXPECT_TRUE(scroll->enabled());
    EXPECT_TRUE(snap->enabled());
    snap->ScrollRectEnable(false);
    EXPECT_FALSE(scroll->enabled());
}

}  // namespace
}  // namespace ui_tests
