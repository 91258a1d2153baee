// Event forwarding driven through the engine's event system in a headless
// scene: order of native and Lua handlers, duplicates, end of edit, click
// sound, press scale and pass-on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "boot/CryptUtils.h"
#include "boot/ProjectSetting.h"
#include "engine/Application.h"
#include "engine/ui/EventRecorder.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "luabind/State.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "scripthost/LuaHelperHost_lua.h"
#include "scripthost/LuaManager.h"
#include "ui/UIEvent.h"
#include "ui/UIEventDrag.h"
#include "ui/UILuaEvent_lua.h"

namespace {

using orv::UIEventKind;

// Drives a button through real presses and releases, and checks what its listeners did through one
// Lua table, calls. Lua handlers, the stubbed AudioManager and the native handler in the ordering
// test append to that same table, so Calls() shows the order across both languages. SetUp binds
// the event class into the fixture's Lua state and registers a host link made from that state,
// which is how a click sound gets back to the stub.
class UILuaEventTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        orv::RegisterUILuaEvent(lua);
        host = orv::MakeStateHostLink(lua);
        orv::ScriptHostLink::Register(host.get());
        // The stub writes both arguments into the entry, so "sound:Sound/click:0" also checks that
        // the second argument is 0.
        lua.DoString("calls = {} AudioManager = { PlayOnce = function(p, n) calls[#calls+1] = 'sound:'..p..':'..n end }");
    }
    // The link is unregistered before the scene goes down, while the state it was made from is
    // still alive.
    void TearDown() override {
        orv::ScriptHostLink::Unregister(host.get());
        UITest::TearDown();
        orv::Facade::Reset();
    }
    // Gives a 100 by 100 element, so a button at (0, 0) is hit by the tests' clicks at (50, 50).
    orv::UIEvent* Button(const std::string& name, float x, float y) {
        auto* go = Element(name, x, y, 100, 100);
        go->AddComponent<engine::Image>();
        return go->AddComponent<orv::UIEvent>();
    }
    void Click(engine::Vector2 p) {
        Press(p);
        Release(p);
    }
    // Joins the entries with commas in call order. The table is not emptied between calls, so a
    // later check sees the earlier entries too.
    std::string Calls() {
        return lua.DoString("return table.concat(calls, ',')").at(0).AsString();
    }
    // Declared before host so that it is destroyed after host, which was made from it.
    luabind::State lua;
    std::unique_ptr<orv::ScriptHostLink> host;
};

// One function is registered twice for the click and once for the press. The press gives the first
// "lua:true"; the release then gives "native" and a single "lua:true", so the duplicate was
// dropped for the click but the same function still counts for another kind.
TEST_F(UILuaEventTest, NativeBeforeLuaAndOneCallPerRegisteredFunction) {
    auto* ev = Button("B", 0, 0);
    ev->SetListener(UIEventKind::PointerClick, [this](orv::UILuaEvent&) { lua.DoString("calls[#calls+1]='native'"); });
    // Exposed as the base type, the type that handlers receive. The handler's e == ev then shows
    // that Lua gets the same object back and not a new wrapper that compares unequal.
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

// The native handler throws first and the first Lua handler fails next, yet "second" is still
// recorded: an error ends its own handler and not the round. Both messages must reach the error
// log, the Lua one with its traceback.
TEST_F(UILuaEventTest, FailingHandlerIsLoggedAndTheOthersRun) {
    auto* ev = Button("B", 0, 0);
    ev->SetListener(UIEventKind::PointerClick, [](orv::UILuaEvent&) { throw std::runtime_error("boom"); });
    lua.SetGlobal("ev", static_cast<orv::UILuaEvent*>(ev));
    // Here the kind is passed as a plain number instead of through the UIEventKind table.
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

// OnEndEdit takes no event data, so Submit listeners must cope with a nil eventData. It is still
// null after the call.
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
    // Set after the component started, so the path has to be read at the moment of the click. The
    // final list holds one sound for two clicks, which shows that the first click played nothing.
    ev->clickAudioPath = "Sound/click";
    Click({50, 50});
    EXPECT_EQ(Calls(), "sound:Sound/click:0");
}

// PlayAudio is called once before the first frame and once after it. One sound in the final list
// means that the early call was dropped and not queued until the start.
TEST_F(UILuaEventTest, NoClickSoundBeforeTheComponentStarted) {
    auto* ev = Button("B", 0, 0);
    ev->clickAudioPath = "Sound/click";
    ev->PlayAudio();
    EXPECT_EQ(Calls(), "");
    Frames(1);
    ev->PlayAudio();
    EXPECT_EQ(Calls(), "sound:Sound/click:0");
}

// Scripts simulate events by calling the handlers with event data they hold,
// and may replace or clear the stored data; data a script keeps stays valid
// after the component's own copy was replaced; nil passes fresh data.
TEST_F(UILuaEventTest, ScriptsCallTheHandlersAndSetTheEventData) {
    auto* ev = Button("B", 0, 0);
    // Placed at x = 200, away from the click at (50, 50), so its listener runs through the
    // script's direct call alone.
    auto* drag = Element("D", 200, 0, 100, 100)->AddComponent<orv::UIEventDrag>();
    lua.SetGlobal("ev", static_cast<orv::UILuaEvent*>(ev));
    lua.SetGlobal("drag", static_cast<orv::UILuaEvent*>(drag));
    lua.DoString(R"(
        ev:SetListener(UIEventKind.PointerClick, function(e) calls[#calls+1] = 'click' end)
        ev:SetListener(UIEventKind.Select, function(e) calls[#calls+1] = 'select' end)
        drag:SetListener(UIEventKind.Drag, function(e) calls[#calls+1] = 'drag:' .. tostring(e.eventData ~= nil) end))");
    Frames(1);
    // This real click leaves event data on ev for the script to pick up. No sound path is set yet,
    // so it adds just "click".
    Click({50, 50});
    ev->clickAudioPath = "Sound/tap";
    // With the path set, OnPointerClick plays the sound before it runs the listeners, hence
    // "sound:Sound/tap:0,click". OnBeginDrag and OnEndDrag have no listeners and add nothing. The
    // last line goes through pcall, so an error from passing nil would show as "nil data:false"
    // instead of stopping the script.
    lua.DoString(R"(
        local data = ev.eventData
        ev:OnPointerClick(data)
        ev:OnSelect(data)
        drag:OnDrag(data)
        drag:OnBeginDrag(data)
        drag:OnEndDrag(data)
        ev.eventData = nil
        calls[#calls+1] = 'cleared:' .. tostring(ev.eventData == nil)
        drag.eventData = data
        calls[#calls+1] = 'copied:' .. tostring(drag.eventData.position.x == data.position.x)
        calls[#calls+1] = 'nil data:' .. tostring(pcall(ev.OnPointerDown, ev, nil)))");
    EXPECT_EQ(Calls(), "click,sound:Sound/tap:0,click,select,drag:true,cleared:true,copied:true,nil data:true");
}

// The first press happens with clickScale off and must leave the scale at 1. With the flag on,
// three frames are enough to reach 1.1, and three more after the release to come back to 1.
TEST_F(UILuaEventTest, PressScalesUpAndReleaseBackOnlyWithClickScale) {
    auto* ev = Button("B", 0, 0);
    Frames(1);
    Press({50, 50});
    Frames(3);
    EXPECT_FLOAT_EQ(ev->transform()->localScale().x, 1.0f);
    Release({50, 50});
    // Set between a release and the next press, so the flag has to be looked at per press and not
    // once at the start.
    ev->clickScale = true;
    Press({50, 50});
    Frames(3);
    EXPECT_NEAR(ev->transform()->localScale().x, 1.1f, 1e-5);
    Release({50, 50});
    Frames(3);
    EXPECT_NEAR(ev->transform()->localScale().x, 1.0f, 1e-5);
}

TEST_F(UILuaEventTest, PassOnReachesTheElementUnderneathOnly) {
    // The recorder below and the listener above write to this one log, so it proves the order as
    // well as the calls.
    testing_support::EventLog events;
    auto* below = Element("Below", 0, 0, 100, 100);
    below->AddComponent<engine::Image>();
    testing_support::Record<testing_support::ClickRecorder>(below, events);
    auto* ev = Button("Above", 0, 0);  // created later: drawn in front
    ev->SetPassEvent(UIEventKind::PointerClick);
    // The element's own listener runs before the event is passed on, which puts "Above:Click"
    // first.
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

// The count of 1 also shows that a pass-on with no other target does not come back to the element
// itself, which would make it 2.
TEST_F(UILuaEventTest, PassOnWithNothingUnderneathDoesNothing) {
    auto* ev = Button("Alone", 0, 0);
    ev->SetPassEvent(UIEventKind::PointerClick);
    int count = 0;
    ev->SetListener(UIEventKind::PointerClick, [&](orv::UILuaEvent&) { ++count; });
    Frames(1);
    Click({50, 50});
    EXPECT_EQ(count, 1);
}

// The real script host: a restart closes the Lua state the element saw at
// its start and opens a new one; the click sound must reach the new state.
class UILuaEventHostTest : public testing_support::UITest {
protected:
    // Encrypts the startup script with the project key and IV and writes it to the persistent data
    // folder. This comes before the manager is added and before any state is opened, so the file
    // is in place by the time the host starts.
    void SetUp() override {
        UITest::SetUp();
        const char* source = std::getenv("ORV_SOURCE_DIR");
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs.
        // TearDown therefore must not use host, which is still null then.
        ASSERT_NE(source, nullptr) << "tests run from ctest, which sets ORV_SOURCE_DIR";
        // Binary mode keeps the bytes as they are; text mode could change line ends on Windows.
        std::ifstream in(std::filesystem::path(source) / "content/lua/luabind/startup.lua", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto bytes = orv::CryptUtils::EnCrypt(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            orv::ProjectSetting::Project_EnCrypt_Key(), orv::ProjectSetting::Project_EnCrypt_IV());
        const auto file = std::filesystem::path(engine->application().persistentDataFolder()) / "Lua/luabind/startup.lua";
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the manager is added.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        host = orv::Facade::Instance().AddManager<orv::LuaManager>(orv::ManagerName::Lua);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        UITest::TearDown();
        orv::Facade::Reset();
    }
    // Opens a fresh Lua state whose sound script records what it plays.
    void OpenState(const std::string& label) {
        // InitStart comes first because the stub has to go into the state it opens. With the label
        // "first" a click sound is stored as "first:Sound/click:0".
        host->InitStart();
        host->state()->DoString("played = '' AudioManager = { PlayOnce = function(p, n) played = '" + label +
                                ":' .. p .. ':' .. n end }");
    }
    // Asks the host's current state. A sound sent to a closed state could not show up here.
    std::string Played() { return host->state()->DoString("return played").at(0).AsString(); }

    orv::LuaManager* host = nullptr;
};

TEST_F(UILuaEventHostTest, ClickSoundAfterARestartReachesTheNewState) {
    OpenState("first");
    auto* go = Element("B", 0, 0, 100, 100);
    go->AddComponent<engine::Image>();
    auto* ev = go->AddComponent<orv::UIEvent>();
    ev->clickAudioPath = "Sound/click";
    Frames(1);
    input().SetMousePosition({50, 50});
    input().PressMouseButton(0);
    // Press and release each get a frame of their own, so the event system sees them as two steps
    // of one click. The mouse position is set once and kept for the later clicks.
    Frames(1);
    input().ReleaseMouseButton(0);
    Frames(1);
    EXPECT_EQ(Played(), "first:Sound/click:0");

    // The button is not rebuilt: the same component must find the new state by itself.
    OpenState("second");
    input().PressMouseButton(0);
    Frames(1);
    input().ReleaseMouseButton(0);
    Frames(1);
    EXPECT_EQ(Played(), "second:Sound/click:0");

    // With the host gone the click plays nothing and nothing breaks.
    engine::Object::Destroy(host);
    // Lets the destruction take effect before the next click. Played() cannot be asked from here
    // on, since it goes through host.
    Frames(1);
    input().PressMouseButton(0);
    Frames(1);
    input().ReleaseMouseButton(0);
    Frames(1);
}

}  // namespace
