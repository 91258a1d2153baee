// The scroll widgets as scripts use them: the list's three callback kinds
// and its Lua-facing operations, drag forwarding to Lua.
#include <gtest/gtest.h>

#include "LuaScrollFixture.h"
#include "luabind/StackGuard.h"
#include "engine/layout/GridLayoutGroup.h"
#include "ui/UIScaleTabGroup.h"
#include "ui/UIScrollController.h"
#include "ui/UIScrollOnCenter.h"
#include "ui/UIScrollSnap.h"

namespace ui_tests {
namespace {

// Both C++ handlers are emptied first, so that what lands in calls comes from the script's
// functions. onInitialize is set before Initialize because that call reports the pool of six
// items.
TEST_F(LuaScrollTest, ListCallsTheScriptsCallbacksInOrder) {
    BuildList();
    list->onItemChange = nullptr;
    list->onRootChange = nullptr;
    lua.SetGlobal("list", list);
    // The guard is created after the globals are set and asked at the end. A callback that left a
    // value on the Lua stack would show as a delta.
    luabind::StackGuard guard(lua.L());
    lua.DoString(R"(
        list.onInitialize = function(items) calls[#calls+1] = 'pool:' .. #items end
        itemFn = function(d, i) calls[#calls+1] = d .. '>' .. i; return true end
        list.onItemChange = itemFn
        list.onRootChange = function(d) calls[#calls+1] = 'root:' .. d end
        list:AddOnValueChange(function(p) changed = true end)
        list:Initialize(10)
        list:Reset(10)
        sameFunction = list.onItemChange == itemFn)");
    EXPECT_EQ(Calls(), "pool:6 root:0 0>0 1>1 2>2 3>3 4>4 5>5 root:0");
    // Reading the property gives back the very function that was assigned, not a new wrapper, so
    // scripts can compare handlers.
    EXPECT_TRUE(lua.DoString("return sameFunction").at(0).AsBool());
    EXPECT_EQ(Shown().size(), 6u);

    ClearCalls();
    BeginDrag();
    DragTo({0, 250});
    // Rows are 100 high, so 250 makes row 2 the first. Pool item 0, which showed record 0, is
    // reused for record 6, and the other five keep their records without a call.
    EXPECT_EQ(Calls(), "6>0 root:2");  // one pass from row 0 to row 2
    EXPECT_TRUE(lua.DoString("return changed").at(0).AsBool());
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();
}

// A result of true accepts a record. An error or any refusal stops the pass, so record 3 is not
// asked for, while records 0 and 1 stay shown. The error is logged and does not reach the code
// that called Reset.
TEST_F(LuaScrollTest, ScriptErrorOrNoResultHidesTheItemAndTheRest) {
    BuildList();
    lua.SetGlobal("list", list);
    lua.DoString(R"(
        list.onRootChange = nil
        list.onItemChange = function(d, i)
            calls[#calls+1] = tostring(d)
            if d == 2 then error('record ' .. d .. ' is broken') end
            return true
        end
        list:Initialize(10)
        list:Reset(10))");
    EXPECT_EQ(Calls(), "0 1 2");
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "record 2 is broken"));

    // A function that returns nothing refuses the record.
    ClearCalls();
    lua.DoString(R"(
        list.onItemChange = function(d) calls[#calls+1] = tostring(d) end
        list:Refresh(4))");
    // Refresh starts again at record 0. Its refusal ends the pass at once and hides the items that
    // were shown before.
    EXPECT_EQ(Calls(), "0");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LuaScrollTest, ListOperationsFromScripts) {
    BuildList();
    lua.SetGlobal("list", list);
    lua.DoString(R"(
        list.onItemChange = nil
        list.onRootChange = nil
        list:Initialize(100)
        list:Reset(100, 50))");
    // Reset's second argument is the starting row: 50 rows of 100 put the content at 5000.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 5000);
    lua.DoString("list:Refresh(3)");
    EXPECT_EQ(list->maxCount, 3);
    // Refresh changes the record count from 100 to 3, but the pool keeps its six items.
    EXPECT_EQ(lua.DoString("return #list.scrollItems").at(0).AsNumber(), 6);
    // The same object reached by two paths must compare equal in Lua, or scripts could not use it
    // as a key or in a test.
    EXPECT_EQ(lua.DoString("return list.rectTransform == list.gameObject.transform").at(0).AsBool(), true);
    EXPECT_EQ(lua.DoString("return list.gameObject:GetComponent('UIScrollContent') == list").at(0).AsBool(), true);
}

TEST_F(LuaScrollTest, ControllerForwardsDragStartAndEnd) {
    // On the scroll view's element, beside the view that takes the drag.
    BuildList();
    auto* controller = view->AddComponent<orv::UIScrollController>();
    lua.SetGlobal("controller", controller);
    lua.DoString(R"(
        controller.BeginDragEvent = function(data) calls[#calls+1] = 'begin' end
        controller.EndDragEvent = function(data) calls[#calls+1] = 'end:' .. data.position.y end)");
    Frames(1);
    BeginDrag({100, 20});
    DragTo({0, 50});
    EndDrag({0, 60});
    // The drag in between gives no call. The end handler reads the position from the event data,
    // so the data has to be usable from Lua during the call.
    EXPECT_EQ(Calls(), "begin end:92");
}

TEST_F(LuaScrollTest, CarouselReportsTheEndOfAGlideToTheScript) {
    auto* view = Element("Carousel", 0, 0, 100, 100);
    // The view stays inactive until its cells and content are in place, so the snap component
    // starts with three cells to count.
    view->SetActive(false);
    auto* scroller = view->AddComponent<engine::ScrollRect>();
    auto* cells = Element("Cells", 0, 0, 100, 100, view);
    cells->AddComponent<engine::GridLayoutGroup>()->SetCellSize({100, 100});
    for (int i = 0; i < 3; ++i) Element("Cell" + std::to_string(i), 0, 0, 100, 100, cells);
    scroller->SetContent(cells->rectTransform());
    auto* snap = view->AddComponent<orv::UIScrollSnap>();
    view->SetActive(true);
    lua.SetGlobal("snap", snap);
    lua.DoString(R"(
        snap:SetOnLerpComplete(function(index, kind) calls[#calls+1] = index .. '/' .. kind end, 3)
        snap:AddReleaseListener(function(cell) calls[#calls+1] = 'cell' .. cell end)
        count = snap:LayoutElementCount()
        snap:SnapToNext())");
    Frames(4);
    // The release listener gets the target cell first, then the completion handler gets the index
    // and the 3 that was handed over with it.
    EXPECT_EQ(Calls(), "cell1 1/3");
    EXPECT_EQ(lua.DoString("return count").at(0).AsNumber(), 3);
    EXPECT_EQ(lua.DoString("return snap.CurrentIndex").at(0).AsNumber(), 1);
    lua.DoString("snap:MoveToIndex(2) snap:LockedScroll(false)");
    Frames(4);
    // The second move calls the release listener again but not the completion handler.
    EXPECT_EQ(Calls(), "cell1 1/3 cell2");
    // Passing false to LockedScroll switches the ScrollRect off.
    EXPECT_FALSE(scroller->enabled());
}

// The header serves as the first tab and as the model for the others: SetTabCount(3) returns three
// objects, the first being the header itself. Showing the group ends at full scale along the
// chosen axis.
TEST_F(LuaScrollTest, TabGroupAndPagesFromScripts) {
    auto* holder = Element("Group", 0, 0, 300, 0);
    auto* header = Element("Header", 0, 0, 300, 50, holder);
    auto* group = holder->AddComponent<orv::UIScaleTabGroup>();
    lua.SetGlobal("group", group);
    lua.SetGlobal("header", header->rectTransform());
    lua.DoString(R"(
        group.baseObject = header
        group.duration = 0.2
        group.increaseDirect = RectTransform.Axis.Vertical
        local headers = group:SetTabCount(3)
        calls[#calls+1] = #headers .. ':' .. tostring(headers[1] == header.gameObject)
        group:Show())");
    Frames(3);
    EXPECT_EQ(Calls(), "3:true");
    EXPECT_TRUE(group->active);
    EXPECT_FLOAT_EQ(group->transform()->localScale().y, 1);

    auto* pagesView = Element("Pages", 0, 0, 100, 100);
    auto* pages = pagesView->AddComponent<orv::UIScrollOnCenter>();
    lua.SetGlobal("pages", pages);
    // No cells were added under this view. A step forward and one back must still end at page 0.
    lua.DoString("pages.OnePageClosePoint = true pages:MoveToNext() pages:MoveToPrev()");
    EXPECT_TRUE(pages->OnePageClosePoint);
    EXPECT_EQ(lua.DoString("return pages.currentPage").at(0).AsNumber(), 0);
}

}  // namespace
}  // namespace ui_tests
