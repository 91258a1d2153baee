// The recycling list in a headless scene, scrolled by real drags and wheel
// steps: pool sizes, which callbacks a scroll causes, jumps, unrestricted
// lists, refused records, fitting the view, and bad settings.
#include <gtest/gtest.h>

#include <climits>

#include "ScrollListFixture.h"

namespace ui_tests {
namespace {

using Calls = std::vector<std::string>;
using Movement = engine::ScrollRect::MovementType;

// The pool depends on view size and spacing and not on the million records. Along the scrolling
// axis it holds the visible lines plus two: 400 / 100 + 2 = 6. Across it there are no spares, so
// the 300 high horizontal list has 3 rows. The signs reversX and reversY give the direction in
// which cells are laid out from the anchor: right and down from the top left, left and up from the
// bottom right.
TEST_F(ScrollListTest, PoolHoldsTheVisibleCellsPlusASpareLineEachSide) {
    struct Case {
        const char* name;
        ListShape shape;
        int columns, rows, reversX, reversY;
    };
    ListShape vertical;
    ListShape horizontal;
    horizontal.viewSize = {400, 300};
    horizontal.spacing = {100, 100};
    horizontal.horizontal = true;
    horizontal.vertical = false;
    ListShape bottomRight = vertical;
    bottomRight.contentAnchor = {1, 0};
    ListShape neither = horizontal;
    neither.horizontal = false;  // a view scrolling on no axis counts as horizontal
    const Case cases[] = {
        {"vertical, top-left", vertical, 1, 6, 1, -1},
        {"horizontal grid", horizontal, 6, 3, 1, -1},
        {"anchored bottom-right", bottomRight, 1, 6, -1, 1},
        {"no scrolling axis", neither, 6, 3, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a scene and a call log of its own.
        SetUp();
        BuildList(c.shape);
        list->Initialize(1000000);
        EXPECT_EQ(list->horizontalCount, c.columns);
        EXPECT_EQ(list->verticalCount, c.rows);
        EXPECT_EQ(list->poolSize(), c.columns * c.rows);
        EXPECT_EQ(list->reversX, c.reversX);
        EXPECT_EQ(list->reversY, c.reversY);
        // Every item starts hidden; the script was only told the root.
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(calls, (Calls{"root(0)"}));
        TearDown();
    }
}

// Three of the six pooled items get a record. The others stay hidden and the script is not asked
// about them.
TEST_F(ScrollListTest, ShortListAsksOnlyForItsRecords) {
    BuildList();
    list->Initialize(3);
    // Initialize already reports the root, so the log is emptied to leave just what Reset causes.
    calls.clear();
    list->Reset(3);
    EXPECT_EQ(calls, (Calls{"item(0,0)", "item(1,1)", "item(2,2)", "root(0)"}));
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    // Clamped: the three rows fit, a drag moves nothing and asks nothing.
    calls.clear();
    BeginDrag();
    DragTo({0, 200});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    EXPECT_TRUE(calls.empty());
}

// The first visible row changes half a row late: it is (y - 50) / 100 rounded down and not below
// 0, so 149 gives 0, 150 gives 1 and 250 gives 2. The items cover six rows starting one before it.
// At row 2 they cover 1 to 6, so the item of record 0 is reused for record 6.
TEST_F(ScrollListTest, ScrollingAsksOnlyForItemsThatChangeCell) {
    BuildList();
    list->Initialize(100);
    list->Reset(100);
    calls.clear();
    BeginDrag();
    DragTo({0, 149});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 149);
    EXPECT_TRUE(calls.empty());
    // First visible row 1: the spare line before it still covers cell 0.
    DragTo({0, 150});
    EXPECT_EQ(calls, (Calls{"root(1)"}));
    DragTo({0, 249});
    EXPECT_EQ(calls, (Calls{"root(1)"}));
    DragTo({0, 250});
    EXPECT_EQ(calls, (Calls{"root(1)", "item(6,0)", "root(2)"}));
    // Item 0 now shows record 6: half a cell, 50, plus six rows of 100 below the top.
    EXPECT_EQ(ItemAt(0), (engine::Vector2{150, -50 - 600}));
    EndDrag({0, 250});

    // A wheel step down moves one more row.
    calls.clear();
    scroll->scrollSensitivity = 100;
    input().AddScroll({0, -1});
    Frames(1);
    // One step of -1 with a sensitivity of 100 adds 100 to 250. The first row becomes 3, the items
    // cover 2 to 7, and record 7 takes item 7 - 6 = 1.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 350);
    EXPECT_EQ(calls, (Calls{"item(7,1)", "root(3)"}));
}

TEST_F(ScrollListTest, ResetBringsTheLineOfARecordFirst) {
    struct Case {
        int index;
        float y;
        const char* firstCall;
    };
    // 100 rows of 100 in a 400 high view: the content stops at 9600.
    const Case cases[] = {{0, 0, "item(0,0)"}, {50, 5000, "item(48,0)"}, {99, 9600, "item(94,4)"}};
    BuildList();
    list->Initialize(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        calls.clear();
        list->Reset(100, c.index);
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, c.y);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), c.firstCall);
        EXPECT_EQ(Shown().size(), 6u);
    }
}

TEST_F(ScrollListTest, RefreshAsksEveryItemAgainWithoutMoving) {
    BuildList();
    list->Initialize(3);
    list->Reset(3);
    calls.clear();
    list->Refresh();
    EXPECT_EQ(calls, (Calls{"item(0,0)", "item(1,1)", "item(2,2)", "root(0)"}));
    calls.clear();
    // A new count resizes the content to 5 rows of 100 but keeps the scroll position, and items 3
    // and 4 come out of hiding.
    list->Refresh(5);
    EXPECT_FLOAT_EQ(content->rect().height, 500);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
    EXPECT_EQ(calls, (Calls{"item(0,0)", "item(1,1)", "item(2,2)", "item(3,3)", "item(4,4)", "root(0)"}));
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ScrollListTest, UnrestrictedListAsksForRecordsBeforeTheFirst) {
    ListShape shape;
    shape.movement = Movement::Unrestricted;
    BuildList(shape);
    list->Initialize(100);
    list->Reset(100);
    calls.clear();
    // At rest the first row counts from half a row above the top: records
    // -2 and -1 already have items (4 and 5).
    EXPECT_EQ(ItemAt(5), (engine::Vector2{150, 50}));
    BeginDrag({160, 280});
    DragTo({0, -250});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, -250);
    // At -250 the first row is (-250 - 50) / 100 = -3 and the items start at -4. Records -4 and -3
    // are new and wrap to items 2 and 3; the other four keep their cells and are not asked again.
    EXPECT_EQ(calls, (Calls{"item(-4,2)", "item(-3,3)", "root(-3)"}));
    EXPECT_EQ(ItemAt(2), (engine::Vector2{150, 350}));
    EXPECT_EQ(Shown().size(), 6u);
}

// With two columns of 150, records -2 and -1 fill the row above the first, with centres at x = 75
// and x = 225.
TEST_F(ScrollListTest, UnrestrictedGridPutsNegativeRecordsInTheLinesBefore) {
    ListShape shape;
    shape.spacing = {150, 100};
    shape.movement = Movement::Unrestricted;
    BuildList(shape);
    list->Initialize(100);
    ASSERT_EQ(list->horizontalCount, 2);
    list->Reset(100);
    BeginDrag({160, 280});
    DragTo({0, -150});
    // Record -1 is the last cell of the row before the first, not a column left of it.
    const int item = list->poolSize() - 1;
    EXPECT_EQ(ItemAt(item), (engine::Vector2{225, 50}));
    EXPECT_EQ(ItemAt(item - 1), (engine::Vector2{75, 50}));
}

// Reset to record 6 starts one spare row before first row 5, at record 4. Record 7 is refused, so
// 8 and 9 are not even asked and their items stay hidden. Shown() lists items and not records: 4,
// 5 and 0 hold records 4, 5 and 6. The root is still reported.
TEST_F(ScrollListTest, RefusedRecordHidesTheRestOfThePass) {
    BuildList();
    refuse = {7};
    list->Initialize(100);
    calls.clear();
    list->Reset(100, 6);
    EXPECT_EQ(calls, (Calls{"item(4,4)", "item(5,5)", "item(6,0)", "item(7,1)", "root(5)"}));
    EXPECT_EQ(Shown(), (std::vector<int>{0, 4, 5}));
}

TEST_F(ScrollListTest, CallbackThatThrowsIsLoggedAndCountsAsRefused) {
    BuildList();
    // Replaces the fixture's item callback, so the log holds the bare record number; the root
    // callback stays in place.
    list->onItemChange = [this](int d, int) {
        calls.push_back(std::to_string(d));
        if (d == 1) throw std::runtime_error("no record");
        return true;
    };
    list->Initialize(10);
    calls.clear();
    list->Reset(10);
    EXPECT_EQ(calls, (Calls{"0", "1", "root(0)"}));
    EXPECT_EQ(Shown(), (std::vector<int>{0}));
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "no record"));
}

// Three rows of 100 shrink the view to 300. Ten rows need 1000, but the view grows back to its
// first height of 400 and no further, so that height must be kept from before the shrinking.
TEST_F(ScrollListTest, AutoFitShrinksTheViewToAShortList) {
    ListShape shape;
    shape.autoFit = true;
    BuildList(shape);
    list->Initialize(3);
    EXPECT_FLOAT_EQ(view->rectTransform()->rect().height, 300);
    list->Reset(10);
    EXPECT_FLOAT_EQ(view->rectTransform()->rect().height, 400);
}

// Initialize must report the bad value, and Reset, Refresh and the frames after it must do no
// harm. The tiny spacing is positive but would need hundreds of thousands of rows, so it is the
// pool limit that stops it.
TEST_F(ScrollListTest, BadSettingsGiveAnEmptyListAndAnError) {
    struct Case {
        const char* name;
        engine::Vector2 spacing, viewSize;
        int count;
    };
    const Case cases[] = {
        {"zero spacing", {0, 100}, {320, 400}, 10},
        {"negative spacing", {300, -5}, {320, 400}, 10},
        {"view without height", {300, 100}, {320, 0}, 10},
        {"tiny spacing", {0.001f, 0.001f}, {320, 400}, 10},
        {"negative count", {300, 100}, {320, 400}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ListShape shape;
        shape.spacing = c.spacing;
        shape.viewSize = c.viewSize;
        BuildList(shape);
        list->Initialize(c.count);
        list->Reset(c.count);
        list->Refresh();
        Frames(2);
        EXPECT_TRUE(Shown().empty());
        // Counts entries that start with 'i', the item calls; root calls are allowed here.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& s) { return s[0] == 'i'; }), 0);
        EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "UIScrollContent"));
        EXPECT_LE(list->poolSize(), orv::UIScrollContent::kMaxPoolSize);
        TearDown();
    }
}

// The count may go up to INT_MAX, whose length at 100 per row is far beyond an int. Jumping to the
// last of a million records still fills the same six items.
TEST_F(ScrollListTest, PoolDoesNotGrowWithTheRecordCount) {
    BuildList();
    list->Initialize(INT_MAX);
    EXPECT_EQ(list->poolSize(), 6);
    list->Reset(1000000, 999999);
    EXPECT_EQ(list->poolSize(), 6);
    EXPECT_EQ(Shown().size(), 6u);
}

}  // namespace
}  // namespace ui_tests
