// The widgets' notifications reaching Lua functions, through the game's
// script host.
#include "scripthost/HostFixture.h"

#include "luabind/State.h"
#include "luabind/StackGuard.h"

namespace host_tests {
namespace {

// Adds nothing to HostTest; it just gives these tests their own suite name.
class WidgetBindingsTest : public HostTest {};

TEST_F(WidgetBindingsTest, ValueChangesReachLuaListenersAndAFailingListenerIsContained) {
    auto& lua = StartHost();
    luabind::StackGuard guard(lua.state()->L());
    // The limit of 5 cuts 'abcdefgh' to 'abcde' before listeners see it. The failing listener must
    // not stop the script, so the lines after it still run. The two WithoutNotify calls change the
    // value but add nothing to seen, and the end-edit listener stays silent because no edit ends.
    // With whole numbers on, 3.6 becomes 4 before the slider's listener is called.
    auto r = lua.state()->DoString(R"LUA(
        local seen = {}
        local go = GameObject.NewUI('Name')
        local field = go:AddComponent('InputField')
        field.characterLimit = 5
        LuaHelper.AddInputFieldValueChangeEvent(field, function(text) seen[#seen + 1] = 'helper:' .. text end)
        field:AddEndEditListener(function(text) seen[#seen + 1] = 'end:' .. text end)
        field:AddValueChangedListener(function() error('listener broke') end)
        field.text = 'abcdefgh'
        field:SetTextWithoutNotify('quiet')
        local toggle = GameObject.NewUI('Check'):AddComponent('Toggle')
        toggle:AddValueChangedListener(function(on) seen[#seen + 1] = 'toggle:' .. tostring(on) end)
        toggle.isOn = true
        toggle:SetIsOnWithoutNotify(false)
        local slider = GameObject.NewUI('Volume'):AddComponent('Slider')
        slider.maxValue = 10
        slider.wholeNumbers = true
        slider:AddValueChangedListener(function(v) seen[#seen + 1] = 'slider:' .. v end)
        slider.value = 3.6
        return table.concat(seen, ','), field.text, slider.value, toggle.isOn)LUA");
    ASSERT_EQ(r.size(), 4u);
    // One entry for each notifying change, in the order the changes were made; 'quiet' and the
    // toggle's return to false are absent.
    EXPECT_EQ(r[0].AsString(), "helper:abcde,toggle:true,slider:4");
    EXPECT_EQ(r[1].AsString(), "quiet");
    EXPECT_DOUBLE_EQ(r[2].AsNumber(), 4);
    EXPECT_FALSE(r[3].AsBool());
}

}  // namespace
}  // namespace host_tests
