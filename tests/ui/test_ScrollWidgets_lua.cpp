// The scroll widgets as scripts use them: the list's three callback kinds
// and its Lua-facing operations, drag forwarding to Lua.
#include <gtest/gtest.h>

#include "LuaScrollFixture.h"
#include "luabind/StackGuard.h"
#include "ui/UIScrollController.h"

namespace ui_tests {
namespace {

TEST_F(LuaScrollTest, ListCallsTheScriptsCallbacksInOrder) {
    BuildList();
    list->onItemChange = nullptr;
    list->onRootChange = nullptr;
    lua.SetGlobal("list", list);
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
    EXPECT_TRUE(lua.DoString("return sameFunction").at(0).AsBool());
    EXPECT_EQ(Shown().size(), 6u);

    ClearCalls();
    BeginDrag();
    DragTo({0, 250});
    EXPECT_EQ(Calls(), "6>0 root:2");  // one pass from row 0 to row 2
    EXPECT_TRUE(lua.DoString("return changed").at(0).AsBool());
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();
}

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
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 5000);
    lua.DoString("list:Refresh(3)");
    EXPECT_EQ(list->maxCount, 3);
    EXPECT_EQ(lua.DoString("return #list.scrollItems").at(0).AsNumber(), 6);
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
    EXPECT_EQ(Calls(), "begin end:92");
}

}  // namespace
}  // namespace ui_tests
