// Components by name from Lua: every bound component class can be added and
// found by its Lua name; the event components' handlers run from scripts;
// the colour block of selectables.
#include "scripthost/HostFixture.h"

#include "engine/ComponentTypes_lua.h"
#include "luabind/Core.h"
#include "luabind/State.h"
#include "luabind/StackGuard.h"

namespace host_tests {
namespace {

class ComponentNamesTest : public HostTest {};

// Walks the classes registered with the binding instead of a fixed list, so a newly bound
// component missing from the name table fails here without a change to the test.
TEST_F(ComponentNamesTest, EveryBoundComponentClassIsKnownByItsLuaName) {
    auto& lua = StartHost();
    // The class store belongs to the host's Lua state, so the host has to be started before it is
    // read.
    auto& core = luabind::detail::GetCore(lua.state()->L());
    const int component = luabind::detail::typeIndex<engine::Component>;
    std::vector<std::string> missing;
    int checked = 0;
    for (const auto& cls : core.classStore) {
        // Skips empty slots, the Component base itself and bound classes that don't derive from
        // it.
        if (!cls || cls->typeIndex == component || !luabind::detail::IsA(cls.get(), component)) continue;
        if (cls->name == "Transform" || cls->name == "RectTransform") continue;  // asked for by their own names
        ++checked;
        // Names are collected, not failed one by one, so a single run reports all the missing
        // ones.
        if (!engine::luatypes::Table().count(cls->name)) missing.push_back(cls->name);
    }
    // Guards against an empty pass: if the store held no components, missing would be empty too.
    EXPECT_GT(checked, 30);
    EXPECT_TRUE(missing.empty()) << "not addable or findable by name: " << ::testing::PrintToString(missing);
}

TEST_F(ComponentNamesTest, ScriptAddsEventComponentsAndCallsTheirHandlers) {
    auto& lua = StartHost();
    luabind::StackGuard guard(lua.state()->L());
    // The handlers append to seen in call order. The first click carries x = 12; the nil click
    // gets fresh data with x = 0. OnEndEdit reaches the Submit listener without data, hence
    // "submit:nil". The last part sets eventData from the script, reads y = 34 back, then clears
    // it to nil.
    auto r = lua.state()->DoString(R"LUA(
        local go = GameObject.NewUI('Ok')
        go:AddComponent('UIEvent')
        go:AddComponent('UIEventDrag')
        local ev = go:GetComponent('UIEvent')
        local seen = {}
        ev:SetListener(UIEventKind.PointerClick, function(c) seen[#seen + 1] = 'click@' .. c.eventData.position.x end)
        ev:SetListener(UIEventKind.Submit, function(c) seen[#seen + 1] = 'submit:' .. tostring(c.eventData) end)
        ev:SetListener(UIEventKind.Move, function(c) seen[#seen + 1] = 'move:' .. tostring(c.eventData.moveDir == MoveDirection.Up) end)
        local data = PointerEventInfo.New()
        data.position = Vector2.New(12, 34)
        ev:OnPointerClick(data)
        ev:OnPointerClick(nil)           -- fresh data
        local move = MoveEventInfo.New()
        move.moveDir = MoveDirection.Up
        ev:OnMove(move)
        ev:OnEndEdit()
        local drag = go:GetComponent('UIEventDrag')
        drag:SetListener(UIEventKind.Drag, function(c) seen[#seen + 1] = 'drag' end)
        drag:OnDrag(PointerEventInfo.New())
        ev.eventData = data              -- scripts may set the data
        local kept = ev.eventData.position.y
        ev.eventData = nil
        return table.concat(seen, ','), kept, ev.eventData == nil,
               go:GetComponent('UILuaEvent') ~= nil, #go:GetComponents('UILuaEvent'))LUA");
    // Fatal, because the lines below index the results.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), "click@12,click@0,move:true,submit:nil,drag");
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 34);
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    // UIEvent and UIEventDrag both answer to the name UILuaEvent, so a lookup by base name returns
    // the two of them.
    EXPECT_DOUBLE_EQ(r[4].AsNumber(), 2);
}

// Besides adding by name, this checks lookup by a base class: the CanvasHitTester is found as
// HitTester, and the InputDispatcher as BaseInputModule. The latter must compare equal to the
// value AddComponent returned, so Lua sees one object, not two.
TEST_F(ComponentNamesTest, InputModuleAndHitTesterAreAddableByName) {
    auto& lua = StartHost();
    auto r = lua.state()->DoString(R"LUA(
        local es = GameObject.New('Events')
        es:AddComponent('EventSystem')
        local m = es:AddComponent('InputDispatcher')
        local canvas = GameObject.NewUI('Canvas')
        canvas:AddComponent('Canvas')
        canvas:AddComponent('CanvasHitTester')
        return m.multiClickTime, canvas:GetComponent('HitTester') ~= nil, es:GetComponent('BaseInputModule') == m)LUA");
    ASSERT_EQ(r.size(), 3u);
    // The script never sets multiClickTime, so this is the default that a new dispatcher has.
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 0.3);
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
}

TEST_F(ComponentNamesTest, ButtonKeepsTheImageColourAndTheColourBlockRoundTrips) {
    auto& lua = StartHost();
    // Adding a Button must take the image's colour as its normal colour and leave the image alone:
    // blue stays 0.6 and normalColor.g is 0.4. The block is then changed, assigned back and read
    // again, so pressedColor must come back as red 1, green 0. The white image gives normalColor.r
    // = 1.
    auto r = lua.state()->DoString(R"LUA(
        local go = GameObject.NewUI('Panel')
        local image = go:AddComponent('Image')
        image.color = Color.New(0.2, 0.4, 0.6, 1)
        local button = go:AddComponent('Button')
        local kept = image.color
        local block = button.colors
        local normal = block.normalColor
        block.pressedColor = Color.New(1, 0, 0, 1)
        button.colors = block
        -- a second button on a white image keeps the default block
        local plain = GameObject.NewUI('Plain')
        plain:AddComponent('Image')
        local b2 = plain:AddComponent('Button')
        return kept.b, normal.g, button.colors.pressedColor.r, button.colors.pressedColor.g,
               b2.colors.normalColor.r, button.targetGraphic == image, button.transition == Selectable.Transition.ColorTint)LUA");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_NEAR(r[0].AsNumber(), 0.6, 1e-6);
    EXPECT_NEAR(r[1].AsNumber(), 0.4, 1e-6);
    EXPECT_NEAR(r[2].AsNumber(), 1, 1e-6);
    EXPECT_NEAR(r[3].AsNumber(), 0, 1e-6);
    EXPECT_NEAR(r[4].AsNumber(), 1, 1e-6);
    // The script sets neither property: adding the button picks the image on the same object as
    // its target, and ColorTint is the default transition.
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_TRUE(r[6].AsBool());
}

}  // namespace
}  // namespace host_tests
