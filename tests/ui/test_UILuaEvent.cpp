// Event forwarding driven through the engine's event system in a headless
// scene: order of native and Lua handlers, duplicates, end of edit, click
// sound, press scale and pass-on.
#include <gtest/gtest.h>

#include "engine/ui/EventRecorder.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "luabind/State.h"
#include "scripthost/LuaHelperHost_lua.h"
#include "ui/UIEvent.h"
#include "ui/UILuaEvent_lua.h"

namespace {

using orv::UIEventKind;

class UILuaEventTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        orv::RegisterUILuaEvent(lua);
        host = orv::MakeStateHostLink(lua);
        orv::ScriptHostLink::Register(host.get());
        lua.DoString("calls = {} AudioManager = { PlayOnce = function(p, n) calls[#calls+1] = 'sound:'..p..':'..n end }");
    }
    void TearDown() override {
        orv::ScriptHostLink::Unregister(host.get());
        UITest::TearDown();
    }
    orv::UIEvent* Button(const std::string& name, float x, float y) {
        auto* go = Element(name, x, y, 100, 100);
        go->AddComponent<engine::Image>();
        return go->AddComponent<orv::UIEvent>();
    }
    void Click(engine::Vector2 p) {
        Press(p);
        Release(p);
    }
    std::string Calls() {
        return lua.DoString("return table.concat(calls, ',')").at(0).AsString();
    }
    luabind::State lua;
    std::unique_ptr<orv::ScriptHostLink> host;
};

TEST_F(UILuaEventTest, NativeBeforeLuaAndOneCallPerRegisteredFunction) {
    auto* ev = Button("B", 0, 0);
    ev->SetListener(UIEventKind::PointerClick, [this](orv::UILuaEvent&) { lua.DoString("calls[#calls+1]='native'"); });
    lua.SetGlobal("ev", static_cast<orv::UILuaEvent*>(ev));
    lua.DoString(R"(
        local f = function(e) calls[#calls+1] = 'lua:' .. tostring(e == ev) end
        ev:SetListener(UIEventKind.PointerClick, f)
        ev:SetListener(UIEventKind.PointerClick, f)
        ev:SetListener(UIEventKind.PointerDown, f))");
    Frames(1);
    Click({50, 50});
    EXPECT_EQ(Calls(), "lua:true,native,lua:true");
    EXPECT_GT(orv::UILuaEvent::latestEventTime, 0.0f);
}

TEST_F(UILuaEventTest, FailingHandlerIsLoggedAndTheOthersRun) {
    auto* ev = Button("B", 0, 0);
    ev->SetListener(UIEventKind::PointerClick, [](orv::UILuaEvent&) { throw std::runtime_error("boom"); });
    lua.SetGlobal("ev", static_cast<orv::UILuaEvent*>(ev));
    lua.DoString(R"(
        ev:SetListener(4, function() error('script failed') end)
        ev:SetListener(4, function() calls[#calls+1] = 'second' end))");
    Frames(1);
    Click({50, 50});
    EXPECT_EQ(Calls(), "second");
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "boom"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "script failed"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "stack traceback"));
}

TEST_F(UILuaEventTest, EndOfEditIsSubmitWithoutEventData) {
    auto* ev = Button("B", 0, 0);
    lua.SetGlobal("ev", static_cast<orv::UILuaEvent*>(ev));
    lua.DoString("ev:SetListener(UIEventKind.Submit, function(e) calls[#calls+1] = tostring(e.eventData) end)");
    Frames(1);
    ev->OnEndEdit();
    EXPECT_EQ(Calls(), "nil");
    EXPECT_EQ(ev->eventData(), nullptr);
}

TEST_F(UILuaEventTest, ClickSoundOnlyWithAPath) {
    auto* ev = Button("B", 0, 0);
    Frames(1);
    Click({50, 50});
    EXPECT_EQ(Calls(), "");
    ev->clickAudioPath = "Sound/click";
    Click({50, 50});
    EXPECT_EQ(Calls(), "sound:Sound/click:0");
}

TEST_F(UILuaEventTest, PressScalesUpAndReleaseBackOnlyWithClickScale) {
    auto* ev = Button("B", 0, 0);
    Frames(1);
    Press({50, 50});
    Frames(3);
    EXPECT_FLOAT_EQ(ev->transform()->localScale().x, 1.0f);
    Release({50, 50});
    ev->clickScale = true;
    Press({50, 50});
    Frames(3);
    EXPECT_NEAR(ev->transform()->localScale().x, 1.1f, 1e-5);
    Release({50, 50});
    Frames(3);
    EXPECT_NEAR(ev->transform()->localScale().x, 1.0f, 1e-5);
}

TEST_F(UILuaEventTest, PassOnReachesTheElementUnderneathOnly) {
    testing_support::EventLog events;
    auto* below = Element("Below", 0, 0, 100, 100);
    below->AddComponent<engine::Image>();
    testing_support::Record<testing_support::ClickRecorder>(below, events);
    auto* ev = Button("Above", 0, 0);  // created later: drawn in front
    ev->SetPassEvent(UIEventKind::PointerClick);
    ev->SetListener(UIEventKind::PointerClick, [&](orv::UILuaEvent&) { events.push_back("Above:Click"); });
    Frames(1);
    Click({50, 50});
    EXPECT_EQ(events, (testing_support::EventLog{"Above:Click", "Below:Click"}));

    // Cleared listeners: the kind is still passed on.
    ev->ClearListener();
    events.clear();
    Click({50, 50});
    EXPECT_EQ(events, (testing_support::EventLog{"Below:Click"}));
}

TEST_F(UILuaEventTest, PassOnWithNothingUnderneathDoesNothing) {
    auto* ev = Button("Alone", 0, 0);
    ev->SetPassEvent(UIEventKind::PointerClick);
    int count = 0;
    ev->SetListener(UIEventKind::PointerClick, [&](orv::UILuaEvent&) { ++count; });
    Frames(1);
    Click({50, 50});
    EXPECT_EQ(count, 1);
}

}  // namespace
