// The facade's registry, start-up command and notifications.
#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/ObjectPoolManager.h"

namespace {

using orv::Facade;
using orv::Manager;

// Starts the shared Facade on an engine with a manual clock and checks what it registers, finds,
// runs and pools. Counted takes the place of three managers and counts its instances in a static,
// which shows whether a second start makes more. The Facade is one instance shared by the tests,
// so it is reset before and after each of them. The managers are components on a game object, so
// the engine is made before any start-up.
struct Counted : Manager {
    static inline int made = 0;
    Counted() { ++made; }
};

class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Facade::Reset();
        // A static keeps its value between tests, so the count has to start again here.
        Counted::made = 0;
        engine::Settings s;
        s.Set("paths.persistentData", (dir / "p").string());
        s.Set("log.file", false);
        engine = std::make_unique<engine::Engine>(std::move(s), std::make_unique<engine::ManualClock>());
        // Three factories are enough for four managers: the start-up makes the pool manager
        // itself.
        for (const char* name : {"LuaManager", "NetworkManager", "GameManager"})
            Facade::Instance().SetManagerFactory(name, [](engine::GameObject& host) { return host.AddComponent<Counted>(); });
    }
    void TearDown() override {
        engine.reset();
        Facade::Reset();
    }
    // Members are destroyed in reverse order, so the folder outlasts the engine whose data path
    // lies in it.
    testing_support::TempDir dir;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(FacadeTest, StartUpRegistersFourManagersOnTheHostObjectOnce) {
    Facade& facade = Facade::Instance();
    facade.StartUp();
    // Three, not four, because the pool manager is not a Counted.
    EXPECT_EQ(Counted::made, 3);
    EXPECT_EQ(facade.ManagerCount(), 4u);
    engine::GameObject* host = engine::GameObject::Find("GameManager");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(facade.GetManager("LuaManager")->gameObject(), host);
    EXPECT_NE(facade.GetManager<orv::ObjectPoolManager>("ObjectPoolManager"), nullptr);
    EXPECT_TRUE(facade.HasCommand(orv::NotiConst::DISPATCH_MESSAGE));
    Manager* lua = facade.GetManager("LuaManager");

    facade.StartUp();  // a restart: every name is taken, nothing new is made
    EXPECT_EQ(Counted::made, 3);
    // Counts the components on the host, since a duplicate there would not show in a registry that
    // keeps one manager per name.
    EXPECT_EQ(host->GetComponents<Manager>().size(), 4u);
    EXPECT_EQ(facade.GetManager("LuaManager"), lua);
}

TEST_F(FacadeTest, ManagersNotMadeByTheStartUpAreNotFound) {
    Facade::Instance().StartUp();
    for (const char* name : {"SoundManager", "PanelManager", "ResourceManager", "TimeManager", "ThreadManager", "Nope"})
        EXPECT_EQ(Facade::Instance().GetManager(name), nullptr) << name;
}

TEST_F(FacadeTest, RegisteredNameKeepsItsManager) {
    Facade& facade = Facade::Instance();
    auto* first = facade.AddManager<Counted>("Extra");
    auto* other = engine::GameObject::Create("Other")->AddComponent<Counted>();
    // The name is taken, so the call returns the manager already registered and not the one passed
    // in. A caller must go on with the returned pointer.
    EXPECT_EQ(facade.AddManager("Extra", other), first);
    EXPECT_EQ(facade.GetManager("Extra"), first);
}

TEST_F(FacadeTest, HostObjectSurvivesSceneLoadsWithItsManagers) {
    engine->scenes().Register("Next", [](engine::Engine&) {});
    Facade::Instance().StartUp();
    engine->scenes().LoadScene("Next");
    EXPECT_NE(Facade::Instance().GetManager("GameManager"), nullptr);
}

TEST_F(FacadeTest, MissingFactoryIsLoggedAndSkipped) {
    // Drops the factories that SetUp registered. The start-up then logs an error for a manager it
    // cannot make and carries on to the pool manager.
    Facade::Reset();
    Facade::Instance().StartUp();
    EXPECT_EQ(Facade::Instance().ManagerCount(), 1u);  // only the framework's own pool manager
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "No factory for the manager LuaManager"));
}

// The facade gets its commands from a factory and the test holds none of them, so the record is
// static. The any_cast needs a body that is exactly a std::string and throws for a string literal,
// hence the explicit std::string in the calls.
struct Recorder : orv::ICommand {
    static inline std::vector<std::string> seen;
    void Execute(const orv::Notification& n) override { seen.push_back(n.name + ":" + std::any_cast<std::string>(n.body)); }
};

TEST_F(FacadeTest, NotificationsRunTheirCommand) {
    Recorder::seen.clear();
    Facade& facade = Facade::Instance();
    facade.RegisterCommand("UpdateMessage", [] { return std::make_unique<Recorder>(); });
    facade.SendMessageCommand("UpdateMessage", std::string("body"));
    // A name with no command is ignored without an error.
    facade.SendMessageCommand("Unknown", std::string("ignored"));
    EXPECT_EQ(Recorder::seen, std::vector<std::string>{"UpdateMessage:body"});
}

TEST_F(FacadeTest, ObjectPoolReusesReleasedObjects) {
    auto* pools = Facade::Instance().AddManager<orv::ObjectPoolManager>("ObjectPoolManager");
    // The limit of 1 bounds the parked objects, not those in use: the two calls to Get below both
    // succeed.
    pools->CreatePool("Bullet", 1);
    engine::GameObject* a = pools->Get("Bullet");
    engine::GameObject* b = pools->Get("Bullet");
    ASSERT_TRUE(a && b && a != b);
    EXPECT_TRUE(pools->Release("Bullet", a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(pools->Release("Bullet", b));  // over the limit: destroyed
    EXPECT_EQ(pools->CountParked("Bullet"), 1);
    // The parked object itself comes back, switched on again.
    EXPECT_EQ(pools->Get("Bullet"), a);
    EXPECT_TRUE(a->activeSelf());
    // A pool that was not created gives null.
    EXPECT_EQ(pools->Get("Unknown"), nullptr);
}

}  // namespace
