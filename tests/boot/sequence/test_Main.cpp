// The boot state machine against a controllable resource manager and real
// encrypted scripts that record what they are called with.
#include "scripthost/HostFixture.h"

#include "boot/sequence/FirstSceneController.h"
#include "boot/sequence/ResourceBoot.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "luabind/State.h"

namespace host_tests {
namespace {

using orv::Main;
using State = Main::EState;

// Both flags start true, so the boot sequence runs through without waiting; a test lowers one to
// hold it at the matching state. The counters show whether a waiting state repeats its request.
struct FakeResources : orv::ResourceBoot {
    bool ready = true, scriptsReady = true;
    int initializeCalls = 0, updateCalls = 0;
    void Initialize() override { ++initializeCalls; }
    bool initialized() const override { return ready; }
    void UpdateLuaScripts() override { ++updateCalls; }
    bool luaInitialized() const override { return scriptsReady; }
};

// Each call appends "<name>" or "<name>(<arg>)" to the global Trace; a
// number in FailUpdates makes Game.Update fail that many times.
const char* kGame = R"LUA(
Trace = Trace or {}
Generation = (Generation or 0) + 1
Game = {}
function Game.Start() Trace[#Trace + 1] = "Game.Start" end
function Game.Update()
  Trace[#Trace + 1] = "Game.Update"
  if (FailUpdates or 0) > 0 then FailUpdates = FailUpdates - 1 error("update failed on purpose") end
end
function Game.OnApplicationFocus(f) Trace[#Trace + 1] = "Focus(" .. tostring(f) .. ")" end
function Game.OnApplicationPause(p) Trace[#Trace + 1] = "Pause(" .. tostring(p) .. ")" end
function Game.OnApplicationQuit() Trace[#Trace + 1] = "Quit" end
)LUA";
// OnSocket joins the code and the data with a colon, so code 104 with data "hi" is recorded as
// "OnSocket(104:hi)".
const char* kNetwork = R"LUA(
Network = {}
function Network.Start() Trace[#Trace + 1] = "Network.Start" end
function Network.OnSocket(code, data) Trace[#Trace + 1] = "OnSocket(" .. code .. ":" .. data .. ")" end
function Network.Unload() end
)LUA";

class MainTest : public HostTest {
protected:
    // The scripts are written and the fake resources set before Main is added, so the first
    // Frame() already runs against them. No frame is run here: each test counts its frames from
    // zero.
    void SetUp() override {
        HostTest::SetUp();
        WriteScript("Logic/Game", kGame);
        WriteScript("Logic/Network", kNetwork);
        resources = std::make_shared<FakeResources>();
        Main::SetResourceBoot(resources);
        Main::SetRolePicClear([this] { ++rolePicClears; });
        main = engine::GameObject::Create("Main")->AddComponent<Main>();
    }
    // One engine frame of 0.05 s. The tests count states in frames, so the number of calls matters
    // and the length of time does not.
    void Frame() { engine->RunFrames(1, 0.05); }
    // Empty when the LuaManager is missing or its state is closed, so a test may ask before the
    // scripts have run. The list lives in the Lua state, so a fresh state starts a new one.
    std::vector<std::string> Trace() {
        auto* lua = orv::Facade::Instance().GetManager<orv::LuaManager>("LuaManager");
        if (!lua || !lua->IsOpen()) return {};
        return lua->state()->DoString("return Trace")[0].As<std::vector<std::string>>();
    }
    // How often Logic/Game has run in the current Lua state. Unlike Trace() it has no guard, so
    // call it once the LuaManager is registered and open.
    double Generation() {
        auto* lua = orv::Facade::Instance().GetManager<orv::LuaManager>("LuaManager");
        return lua->state()->GetGlobal("Generation").AsNumber();
    }

    std::shared_ptr<FakeResources> resources;
    Main* main = nullptr;
    int rolePicClears = 0;
};

TEST_F(MainTest, StepsOneStatePerFrameAndUpdatesFromTheFrameAfterComplete) {
    Frame();  // Start sets None; the first step calls Initialize
    EXPECT_EQ(Main::state, State::ResourceInitializing);
    EXPECT_EQ(resources->initializeCalls, 1);
    // The screen settings are already in place after the first frame, long before the scripts
    // start.
    EXPECT_EQ(engine->screen().screenTimeout(), engine::Screen::NeverTimeOut);
    EXPECT_FALSE(engine->screen().autorotateToPortrait);
    Frame();
    EXPECT_EQ(Main::state, State::LuaInitializing);
    Frame();
    EXPECT_EQ(Main::state, State::GameInitializing);
    // Reaching GameInitializing took one UpdateLuaScripts call; the scripts themselves have not
    // started yet.
    EXPECT_EQ(resources->updateCalls, 1);
    Frame();
    EXPECT_EQ(Main::state, State::Complete);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Network.Start", "Game.Start"}));  // no update in this frame
    Frame();
    EXPECT_EQ(Trace().back(), "Game.Update");
    // Two start calls and a single update: Complete calls Game.Update once per frame.
    EXPECT_EQ(Trace().size(), 3u);
    for (const char* name : {"ResourceInitializing", "LuaInitializing", "GameInitializing", "Complete"})
        EXPECT_TRUE(log.Contains(engine::LogType::Log, name)) << name;
}

TEST_F(MainTest, WaitsWhileTheResourceFlagsStayFalse) {
    resources->ready = false;
    // While ready is false the state stays put and polls the flag; Initialize is not called a
    // second time.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Main::state, State::ResourceInitializing);
    EXPECT_EQ(resources->initializeCalls, 1);
    resources->ready = true;
    resources->scriptsReady = false;
    // Now the second flag holds the sequence. Five frames would be enough to reach Complete, so
    // stopping at GameInitializing is due to scriptsReady alone.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Main::state, State::GameInitializing);
    EXPECT_EQ(resources->updateCalls, 1);
    // The managers are not registered until the scripts are ready, so the lookup finds nothing
    // here.
    EXPECT_EQ(orv::Facade::Instance().GetManager("LuaManager"), nullptr);
}

TEST_F(MainTest, FocusPauseAndQuitBeforeStartUpCallNothingButQuitClearsRolePictures) {
    // One frame leaves the machine at ResourceInitializing, where no Lua manager exists that could
    // take the three notifications.
    Frame();
    engine->SendApplicationFocus(false);
    engine->SendApplicationPause(true);
    engine->SendApplicationQuit();
    EXPECT_EQ(main->luaManager(), nullptr);
    // Clearing the role pictures does not depend on the scripts, so it happens even this early.
    EXPECT_EQ(rolePicClears, 1);
}

TEST_F(MainTest, FocusPauseAndQuitReachTheScriptsOnceStarted) {
    // Four frames end exactly on Complete, before the first Game.Update, which keeps updates out
    // of the trace compared below.
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_EQ(Main::state, State::Complete);
    engine->SendApplicationFocus(false);
    engine->SendApplicationPause(true);
    engine->SendApplicationQuit();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Network.Start", "Game.Start", "Focus(false)", "Pause(true)", "Quit"}));
    EXPECT_EQ(rolePicClears, 1);
}

TEST_F(MainTest, ErrorInGameUpdateIsLoggedAndTheNextFrameCallsItAgain) {
    for (int i = 0; i < 4; ++i) Frame();
    main->luaManager()->CallFunction("HostTestSet", {});  // missing: nothing happens
    // Set in the running state, this makes just the next Game.Update raise; the script lowers the
    // number back to 0 before it does.
    orv::Facade::Instance().GetManager<orv::LuaManager>("LuaManager")->state()->DoString("FailUpdates = 1");
    Frame();
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Exception, "update failed on purpose") ||
                log.ContainsFragment(engine::LogType::Error, "update failed on purpose"));
    Frame();
    auto trace = Trace();
    // The script records the call before it raises, so the failed update counts too: one failed
    // and one good make 2.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Game.Update"), 2);
}

TEST_F(MainTest, RestartRunsTheSequenceAgainOnAFreshStateWithTheSameManagers) {
    // Four frames to Complete and one more for a single Game.Update, which the trace below must
    // still show unchanged.
    for (int i = 0; i < 5; ++i) Frame();
    // Kept to compare addresses after the restart: the manager object must survive while the Lua
    // state inside it is replaced.
    auto* lua = orv::Facade::Instance().GetManager("LuaManager");
    ASSERT_EQ(Generation(), 1);
    Main::Restart();
    Frame();  // None: no Game.Update any more
    EXPECT_EQ(Main::state, State::ResourceInitializing);
    // The old state is still open in this frame, so its trace can be read; it has gained no second
    // update.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Network.Start", "Game.Start", "Game.Update"}));
    // With the frame above this makes four, as many as the first run needed to reach Complete.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(Main::state, State::Complete);
    EXPECT_EQ(resources->initializeCalls, 2);
    EXPECT_EQ(orv::Facade::Instance().GetManager("LuaManager"), lua);
    // A restart that added the managers again would leave more than four components here.
    EXPECT_EQ(engine::GameObject::Find("GameManager")->GetComponents<orv::Manager>().size(), 4u);
    EXPECT_EQ(Generation(), 1);  // a fresh state ran the scripts once
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Network.Start", "Game.Start"}));

    // Socket events reach the new state's Network.OnSocket, not the closed one.
    orv::NetworkManager::AddEvent(104, {'h', 'i'});
    // Queued events are handed over during a frame. Game.Update is recorded in the same frame, so
    // the event is searched for anywhere in the trace.
    Frame();
    auto trace = Trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "OnSocket(104:hi)"), trace.end());
}

TEST_F(MainTest, FailingStartUpStepStopsTheSequenceButUpdatesGoOn) {
    // Replaces the encrypted script that SetUp wrote, so loading the network script fails in the
    // last start-up step.
    WriteRaw("Logic/Network", "not encrypted");
    for (int i = 0; i < 4; ++i) Frame();
    // The state still becomes Complete although the step failed, which is why updates follow.
    EXPECT_EQ(Main::state, State::Complete);
    EXPECT_EQ(Trace(), std::vector<std::string>{});  // Network.Start and Game.Start never ran
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Exception, "Network.lua") ||
                log.ContainsFragment(engine::LogType::Error, "Network.lua"));
    Frame();
    // Logic/Game had been loaded before the failure, so Game.Update can be called even though
    // Game.Start was not.
    EXPECT_EQ(Trace(), std::vector<std::string>{"Game.Update"});
}

TEST_F(MainTest, GameManagerShutsTheHostDownWhenDestroyed) {
    for (int i = 0; i < 4; ++i) Frame();
    auto* lua = orv::Facade::Instance().GetManager<orv::LuaManager>("LuaManager");
    // The managers are components of this object, so destroying it takes them down and the facade
    // must forget them.
    engine::Object::Destroy(engine::GameObject::Find("GameManager"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "~GameManager was destroyed"));
    (void)lua;
    EXPECT_EQ(orv::Facade::Instance().GetManager("LuaManager"), nullptr);
}

// Built on HostTest rather than MainTest, so no Main component runs. The "Main" scene is a stub
// that sets a flag.
TEST_F(HostTest, FirstSceneLoadsMainAfterTwoSeconds) {
    bool mainLoaded = false;
    engine->scenes().Register("Main", [&](engine::Engine&) { mainLoaded = true; });
    engine->scenes().Register("First", [](engine::Engine&) {
        engine::GameObject::Create("First")->AddComponent<orv::FirstSceneController>();
    });
    engine->scenes().LoadScene("First");
    engine->RunFrames(19, 0.1);  // 1.9 s
    EXPECT_FALSE(mainLoaded);
    // Two more frames make 2.1 s, past the two-second wait whichever way the sum of the 0.1 steps
    // rounds.
    engine->RunFrames(2, 0.1);
    EXPECT_TRUE(mainLoaded);
    // Loading Main replaces the first scene, so its objects are gone.
    EXPECT_EQ(engine::GameObject::Find("First"), nullptr);
}

}  // namespace
}  // namespace host_tests
