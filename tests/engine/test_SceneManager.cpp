/*
 * Tests scene loads: registered builders fill the new scene, old root objects go unless marked to
 * survive, and listeners run once the new objects exist. Loads are started both straight from a
 * test and from a component's Update, where the switch waits for the end of the frame. Refs are
 * used to see whether an object is gone.
 */
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/EngineFixture.h"

using engine::GameObject;
using engine::Ref;

namespace {

class Loader : public engine::Component {
public:
    std::string target;

protected:
    void Update() override {
        // std::exchange empties target before the load is requested, so the next Update does not
        // ask again.
        if (!target.empty()) engine::Engine::Current()->scenes().LoadScene(std::exchange(target, {}));
    }
};

// Destroys another root object when it is destroyed itself.
class TakesPartnerAlong : public engine::Component {
public:
    Ref<GameObject> partner;

protected:
    void OnDestroy() override {
        // Get gives null once the partner is gone, so an object already destroyed is left alone.
        if (GameObject* p = partner.Get()) engine::Object::Destroy(p);
    }
};

class SceneTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->scenes().Register("First", [this](engine::Engine&) {
            ++firstBuilds;
            GameObject::Create("FirstThing");
        });
        engine->scenes().Register("Main", [](engine::Engine&) { GameObject::Create("GameManager"); });
    }
    int firstBuilds = 0;
};

}  // namespace

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsSurvivorsAndTheirChildren) {
    ASSERT_TRUE(engine->scenes().LoadScene("First"));
    EXPECT_EQ(engine->scenes().activeSceneName(), "First");
    // A Ref and not a plain pointer, since the object is destroyed below and the Ref then reads
    // false.
    Ref<GameObject> first = GameObject::Find("FirstThing");
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* keeperChild = GameObject::Create("KeeperChild");
    keeperChild->transform()->SetParent(keeper->transform());
    engine->KeepAcrossSceneLoads(keeperChild);  // marks its root
    auto* loader = keeper->AddComponent<Loader>();
    // The target is still empty, so this frame requests no load.
    Frames(1);

    loader->target = "Main";
    Frames(1);  // the load happens at the end of this frame
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main");
    EXPECT_FALSE(first);
    // Finding the child by its path shows that it is still attached to the kept root.
    EXPECT_NE(GameObject::Find("Keeper/KeeperChild"), nullptr);
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);
    EXPECT_TRUE(keeper->survivesSceneLoads());
}

TEST_F(SceneTest, UnknownSceneIsReportedAndChangesNothing) {
    engine->scenes().LoadScene("First");
    EXPECT_FALSE(engine->scenes().LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "Scene 'Nowhere' couldn't be loaded because it has not been registered"));
    // The name is looked up before anything is torn down, so the old scene stays active with its
    // objects.
    EXPECT_EQ(engine->scenes().activeSceneName(), "First");
    EXPECT_NE(GameObject::Find("FirstThing"), nullptr);
}

TEST_F(SceneTest, LoadedListenerSeesTheNewSceneObjects) {
    bool seen = false;
    engine->scenes().AddLoadedListener([&](const std::string& name) {
        seen = name == "Main" && GameObject::Find("GameManager") != nullptr;
    });
    engine->scenes().LoadScene("Main");
    // No frame is run in between: outside a frame, LoadScene has built the scene and called the
    // listener by the time it returns.
    EXPECT_TRUE(seen);
}

TEST_F(SceneTest, RootsDestroyingEachOtherDuringALoadAreEachDestroyedOnce) {
    // Created before the scene load's list is taken, the partner comes after
    // the first root in it; destroying the first must not free it early.
    GameObject* first = GameObject::Create("First");
    GameObject* partner = GameObject::Create("Partner");
    first->AddComponent<TakesPartnerAlong>()->partner = partner;
    // The two point at each other, so whichever goes first destroys the other from its OnDestroy
    // while the load is still working through the roots.
    partner->AddComponent<TakesPartnerAlong>()->partner = first;
    // Taken before the load, as the plain pointers must not be used after it.
    Ref<GameObject> firstRef(first), partnerRef(partner);
    engine->scenes().LoadScene("Main");
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(partnerRef);
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);
}
