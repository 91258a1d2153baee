// The demo's bag and shop panel, its prefab of the bag bundle filled by its
// script in a headless scene, and used with real drags, wheel steps and
// clicks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LuaScrollFixture.h"
#include "ui/UIController.h"
#include "ui/UIController_lua.h"
#include "ui/UILuaEvent_lua.h"
#include "ui/UIScrollSnap.h"

namespace engine {
void RegisterMediaClasses(luabind::State& lua);
}  // namespace engine

namespace ui_tests {
namespace {

class BagPanelTest : public LuaScrollTest {
protected:
    void SetUp() override {
        LuaScrollTest::SetUp();
        const char* source = std::getenv("ORV_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        engine::RegisterMediaClasses(lua);  // Prefab, Instantiate
        orv::RegisterUILuaEvent(lua);
        orv::RegisterUIController(lua);
        orv::UIController::RegisterPrefabFields();
        lua.SetGlobal("source", std::string(source));
        lua.DoString("package.path = source .. '/content/lua/?.lua;' .. package.path");
        lua.DoFile(std::string(source) + "/content/lua/Logic/BagPanel.lua");
        lua.SetGlobal("canvasRect", canvasObject->rectTransform());
        // The panel as the panel manager makes it, its frame moved to the
        // canvas's bottom-left corner: the views sit at (0, 0), (250, 150)
        // and (250, 0) of the canvas.
        lua.DoString(R"(
            local file = assert(io.open(source .. '/content/bundles/bag/panels/BagPanel.prefab.json', 'rb'))
            local json = file:read('*a')
            file:close()
            local go = Instantiate(Prefab.FromJson('panels/BagPanel', json), canvasRect)
            go.name = 'BagPanel'
            local frame = go.transform:Find('BagFrame').gameObject.rectTransform
            frame.anchorMin = Vector2.New(0, 0)
            frame.anchorMax = Vector2.New(0, 0)
            frame.pivot = Vector2.New(0, 0)
            frame.anchoredPosition = Vector2.New(0, 0)
            BagPanel.wanted = true
            BagPanel.Awake(go)
            panel = BagPanel.current)");
        Frames(2);
    }
    double Number(const std::string& expression) { return lua.DoString("return " + expression).at(0).AsNumber(); }
    std::string Text(const std::string& expression) { return lua.DoString("return " + expression).at(0).AsString(); }
};

TEST_F(BagPanelTest, BagListShowsTenThousandEntriesWithASmallPool) {
    EXPECT_EQ(Number("panel.bag.maxCount"), 10000);
    EXPECT_EQ(Number("#panel.bag.scrollItems"), 1 * (8 + 2));
    EXPECT_EQ(Text("panel.texts[1].text"), "Item 1");
    const double filledAtStart = Number("panel.filled");
    auto* bagScroll = engine::GameObject::Find("BagView")->GetComponent<engine::ScrollRect>();
    bagScroll->inertia = false;  // the demo's bag coasts; here it stops where the drag ends

    // Up by 240 px, six rows: the first visible row counts from its middle,
    // so row 5 comes first and records 10 to 13 get items.
    BeginDrag({120, 20});
    for (int dy = 40; dy <= 240; dy += 40) DragTo({0, static_cast<float>(dy)});
    EndDrag({0, 240});
    EXPECT_EQ(Number("panel.firstVisible"), 5);
    EXPECT_EQ(Number("panel.filled") - filledAtStart, 4);
    // Record 13 sits in pool item 13 mod 10.
    EXPECT_EQ(Text("panel.texts[4].text"), "Item 14");

    // One wheel step down, one row on.
    MoveTo({120, 150});
    bagScroll->scrollSensitivity = 40;
    input().AddScroll({0, -1});
    Frames(1);
    EXPECT_EQ(Number("panel.firstVisible"), 6);
    EXPECT_EQ(Text("panel.texts[5].text"), "Item 15");
}

TEST_F(BagPanelTest, ShopCarouselTurnsByAFlickAndWraps) {
    // A flick leftwards: 12 px in 5 ms.
    Press({330, 220});
    input().SetMousePosition({318, 220});
    Frames(1, 0.005);
    Release({316, 220});
    Frames(4);
    EXPECT_EQ(Number("panel.banner"), 1);
    lua.DoString("for k = 1, 6 do panel.shop:SnapToNext() end");
    for (int k = 0; k < 6; ++k) Frames(4);
    lua.DoString("panel.shop:SnapToNext()");
    Frames(4);
    EXPECT_EQ(Number("panel.banner"), (1 + 7) % 5);
}

TEST_F(BagPanelTest, CategoryOpensOnAClickAndFoldsTheOpenOne) {
    Press({300, 130});  // the first header, 30 px below the view's top at 140
    Release({300, 130});
    Frames(6);
    EXPECT_TRUE(lua.DoString("return panel.groups[1].active").at(0).AsBool());
    lua.DoString("panel.groups[3]:Show()");
    Frames(6);
    EXPECT_FALSE(lua.DoString("return panel.groups[1].active").at(0).AsBool());
    EXPECT_TRUE(lua.DoString("return panel.groups[3].active").at(0).AsBool());
}

}  // namespace
}  // namespace ui_tests
