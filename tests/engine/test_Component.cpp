/*
 * Checks the lifecycle of components and the lookup of objects, mainly by comparing the exact
 * sequence of callbacks. Recorder writes its callbacks through the journal pointer into the
 * fixture's lines, and Take hands those lines over and empties them, so a check covers just what
 * happened since the previous Take. Adding, enabling and activating call back at once, whereas
 * Start, Update and LateUpdate wait for Frames. Destroy acts at once outside a frame and at the
 * end of the frame inside one.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/EngineFixture.h"

using engine::GameObject;
using engine::LogType;
using engine::Ref;

namespace {

// Shared by the Recorder objects. It must point at a live vector whenever one of their callbacks
// runs, as Write dereferences it directly.
std::vector<std::string>* journal = nullptr;

// Writes "<name>.<callback>" for every lifecycle callback.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    bool throwInUpdate = false;

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        // Written before the throw, so the journal shows the call even when it fails.
        Write("Update");
        if (throwInUpdate) throw std::runtime_error("update failed in " + tag_);
    }
    void LateUpdate() override { Write("LateUpdate"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Write(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool p) override { Write(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Write("Quit"); }

private:
    void Write(const char* what) { journal->push_back(tag_ + "." + what); }
    std::string tag_;
};

class Counter : public engine::Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

class ComponentTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal = &lines;
    }
    void TearDown() override {
        // The base goes first while the journal is still set: a Recorder called back during the
        // engine's teardown would write through the pointer, which must not be null by then.
        EngineTest::TearDown();
        journal = nullptr;
    }
    // std::exchange leaves an empty vector in the same member, so the journal pointer stays valid
    // and later callbacks land in a fresh list.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(ComponentTest, LifecycleRunsInOrderAcrossFrames) {
    GameObject* go = GameObject::Create("hero");
    go->AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    Frames(2);
    // Start comes once, before the first Update; the second frame adds just Update and LateUpdate.
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
    engine::Object::Destroy(go);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));  // outside a frame: at once
}

TEST_F(ComponentTest, InactiveObjectDefersAwakeAndDisabledComponentDefersStart) {
    GameObject* go = GameObject::Create("box");
    // The object is made inactive before the component is added, so Awake is held back until the
    // object is activated.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("a");
    EXPECT_TRUE(Take().empty());
    Frames(1);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    r->SetEnabled(false);
    // Activation wakes and enables the component before SetEnabled(false) runs, hence the
    // OnDisable. Start has not run yet and stays owed until a frame finds the component enabled.
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());  // no Start while disabled
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(ComponentTest, DeactivatingAParentDisablesTheChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>("c");
    Frames(1);
    Take();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    Frames(1);
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    parent->SetActive(true);
    // Reactivation repeats OnEnable but not Awake.
    EXPECT_EQ(Take(), (Lines{"c.OnEnable"}));
}

TEST_F(ComponentTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildrenAndComponents) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>("c");
    auto* killer = GameObject::Create("killer")->AddComponent<Counter>();
    Ref<GameObject> parentRef = parent, childRef = child;
    Ref<engine::Component> recorderRef = child->GetComponent<Recorder>();
    Frames(1);
    Take();

    // Destroys from within a frame, as a call outside one would act at once. The frame count check
    // limits it to the second frame, the first having already run above.
    engine->AddFrameHook(engine::FramePhase::Update, [&] {
        if (engine->time().frameCount() != 2) return;
        engine::Object::Destroy(parent);
        EXPECT_TRUE(parentRef);  // still there during the frame
        EXPECT_TRUE(parent->IsDestroying());
        EXPECT_EQ(GameObject::Find("parent"), nullptr);  // but no longer found
    });
    Frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    // WasSet stays true after the object is gone, which tells a lost reference from one that never
    // had a target.
    EXPECT_TRUE(parentRef.WasSet());
    EXPECT_EQ(Take(), (Lines{"c.Update", "c.OnDisable", "c.OnDestroy"}));  // no LateUpdate once marked
    // This Counter destroys nothing; its two updates, one per frame, show that an unrelated object
    // is unaffected.
    EXPECT_EQ(killer->updates, 2);
}

TEST_F(ComponentTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("go");
    auto* counter = go->AddComponent<Counter>();
    go->AddComponent<Recorder>("r");
    Ref<Counter> ref = counter;
    Frames(1);
    engine::Object::Destroy(counter);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
    EXPECT_NE(go->GetComponent<Recorder>(), nullptr);
    // The transform cannot be destroyed on its own.
    engine::Object::Destroy(go->transform());
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "Destroying the transform"));
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(ComponentTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Recorder>("a")->throwInUpdate = true;
    go->AddComponent<Recorder>("b");
    Frames(1);
    // The phases run across the components: both Starts come before either Update. The throw ends
    // only a's Update; b still updates, and a still gets its LateUpdate.
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
                             "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    EXPECT_TRUE(log.Contains(LogType::Exception, "update failed in a"));
}

TEST_F(ComponentTest, FocusPauseAndQuitReachActiveComponents) {
    GameObject::Create("on")->AddComponent<Recorder>("on");
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    // Drops the Awake, OnEnable and OnDisable lines of the setup, so that only the application
    // messages are compared.
    Take();
    engine->SendApplicationFocus(false);
    engine->SendApplicationPause(true);
    engine->SendApplicationQuit();
    engine->SendApplicationQuit();  // once only
    EXPECT_EQ(Take(), (Lines{"on.Focus(false)", "on.Pause(true)", "on.Quit"}));
}

TEST_F(ComponentTest, ComponentLookups) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    auto* deep = b->AddComponent<Counter>();
    auto* top = root->AddComponent<Recorder>("top");
    // Makes b inactive in the hierarchy too, so the lookups below depend on whether they are told
    // to include inactive objects.
    a->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Counter>(true), deep);
    EXPECT_EQ(root->GetComponentsInChildren<engine::Transform>(true).size(), 3u);
    // The search includes the object it starts from: root's own transform is the one found, as a
    // and b are inactive.
    EXPECT_EQ(root->GetComponentsInChildren<engine::Transform>().size(), 1u);
    EXPECT_EQ(b->GetComponentInParent<Recorder>(true), top);
    EXPECT_EQ(b->GetComponentInParent<Recorder>(), top);  // inactive b and a are skipped, root is active
    EXPECT_EQ(deep->GetComponent<engine::Transform>(), b->transform());
}

TEST_F(ComponentTest, FindByNamePathAndTag) {
    GameObject* ui = GameObject::Create("UI");
    GameObject* panel = GameObject::Create("Panel");
    GameObject* button = GameObject::Create("Button");
    panel->transform()->SetParent(ui->transform());
    button->transform()->SetParent(panel->transform());
    button->SetTag("Player");
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetTag("Player");
    hidden->SetActive(false);

    EXPECT_EQ(GameObject::Find("Button"), button);
    EXPECT_EQ(GameObject::Find("UI/Panel/Button"), button);
    EXPECT_EQ(GameObject::Find("Panel/Button"), nullptr);  // a path starts at a root
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), button);
    // Hidden carries the same tag but is inactive, so one object is found, not two.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(ui->transform()->Find("Panel/Button"), button->transform());
    EXPECT_EQ(ui->transform()->Find("Panel/Nope"), nullptr);
}

TEST_F(ComponentTest, ObjectsHaveDistinctIdsAndRefsCompareByObject) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    Ref<GameObject> r1 = a, r2 = a, r3 = b;
    EXPECT_TRUE(r1 == r2);
    EXPECT_FALSE(r1 == r3);
    engine::Object::Destroy(a);
    EXPECT_EQ(r1.Get(), nullptr);
    // After the destruction r1 compares equal to a reference that was never set; WasSet, not
    // comparison, tells the two apart.
    EXPECT_TRUE(r1 == Ref<GameObject>());
}
