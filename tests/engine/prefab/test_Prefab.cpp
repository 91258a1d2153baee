/*
 * Checks that prefabs read from JSON and copies of live objects come out as complete trees whose
 * references point into the copy. FromJson turns bytes into a Prefab or returns null with an error
 * text; Instantiate then builds objects from it, or from a live object, and the tests compare the
 * result through PanelLike, a component with registered fields of several kinds. Damage to the
 * document as a whole is refused, while a bad class, field, value or path is dropped and the rest
 * still loads.
 */
#include "engine/prefab/Prefab.h"

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"

namespace {

// A panel-like game class: arrays of object and component references and of values.
class PanelLike final : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> gameObjects;
    std::vector<engine::Ref<engine::AudioSource>> sources;
    engine::Ref<engine::Transform> anchor;
    // Points out of the copied tree in the live-object test, so a copy has to keep it as it is.
    engine::Ref<engine::GameObject> outside;
    std::vector<int> ids;
    std::vector<std::string> labels;
    float fadeInDuration = 0;
    // Records whether the references were already filled in when Awake ran, which tells an
    // instantiated panel from one that AddComponent wakes while it is still empty.
    bool awokeWithFields = false;

protected:
    void Awake() override { awokeWithFields = !gameObjects.empty(); }
};

// Makes the class known under the type and field names the JSON uses. awokeWithFields has no
// entry, since its value is to come from Awake.
void RegisterPanelLike() {
    engine::ClassRegistry::Register<PanelLike>("PanelLike")
        .Field("gameObjects", &PanelLike::gameObjects)
        .Field("sources", &PanelLike::sources)
        .Field("anchor", &PanelLike::anchor)
        .Field("outside", &PanelLike::outside)
        .Field("ids", &PanelLike::ids)
        .Field("labels", &PanelLike::labels)
        .Field("fadeInDuration", &PanelLike::fadeInDuration);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Paths are relative to the root node. The same path "Ok" serves a GameObject field and an
// AudioSource field: the type of the field decides whether the object or its component is meant.
// The null element, the unknown field and the unknown class exercise the tolerant side of loading.
const char* kPanelJson = R"({
  "root": {"name": "LoginPanel", "layer": 5, "rect": true,
           "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "PanelLike", "fields": {
               "gameObjects": [{"path": "Ok"}, {"path": "Ok/Label"}, null],
               "sources": [{"path": "Ok"}],
               "anchor": {"path": "Ok/Label", "component": "Transform"},
               "ids": [3, 1, 2], "labels": ["a", "b"], "fadeInDuration": 0.25,
               "nosuchfield": 1}},
                          {"type": "NoSuchClass"}],
           "children": [{"name": "Ok", "tag": "Button", "transform": {"position": [10, 20, 0]},
                         "components": [{"type": "AudioSource", "fields": {"loop": true, "volume": 0.5}}],
                         "children": [{"name": "Label", "active": false}]}]}
})";

class PrefabTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPanelLike();
    }
};

TEST_F(PrefabTest, JsonPrefabBuildsTheTreeWithReferencesIntoTheCopy) {
    std::string error;
    engine::Prefab* prefab = engine::Prefab::FromJson("LoginPanel", Bytes(kPanelJson), nullptr, error);
    ASSERT_NE(prefab, nullptr) << error;
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "NoSuchClass"));
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "nosuchfield"));

    engine::GameObject* a = engine::Instantiate(*prefab);
    engine::GameObject* b = engine::Instantiate(*prefab);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "LoginPanel(Clone)");
    EXPECT_EQ(a->layer(), 5);
    ASSERT_NE(a->rectTransform(), nullptr);
    EXPECT_EQ(a->rectTransform()->anchorMax(), engine::Vector2(1, 1));

    auto* panel = a->GetComponent<PanelLike>();
    ASSERT_NE(panel, nullptr);
    // True only if the fields were filled before Awake was called, so that Awake can already use
    // them.
    EXPECT_TRUE(panel->awokeWithFields);
    engine::Transform* ok = a->transform()->Find("Ok");
    engine::Transform* label = a->transform()->Find("Ok/Label");
    ASSERT_TRUE(ok && label);
    EXPECT_EQ(ok->gameObject()->tag(), "Button");
    EXPECT_EQ(ok->localPosition(), engine::Vector3(10, 20, 0));
    EXPECT_FALSE(label->gameObject()->activeSelf());
    ASSERT_EQ(panel->gameObjects.size(), 3u);
    EXPECT_EQ(panel->gameObjects[0].Get(), ok->gameObject());
    EXPECT_EQ(panel->gameObjects[1].Get(), label->gameObject());
    // The null entry keeps its place as an empty reference, so the size stays 3 and the positions
    // in the list match the document.
    EXPECT_FALSE(panel->gameObjects[2]);
    ASSERT_EQ(panel->sources.size(), 1u);
    EXPECT_EQ(panel->sources[0].Get(), ok->gameObject()->GetComponent<engine::AudioSource>());
    EXPECT_TRUE(panel->sources[0]->loop);
    EXPECT_EQ(panel->anchor.Get(), label);
    // The order 3, 1, 2 is neither rising nor falling, so a load that sorted or reversed the list
    // would show.
    EXPECT_EQ(panel->ids, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(panel->labels, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(panel->fadeInDuration, 0.25f);

    // The second copy points at its own members, not at the first copy's.
    auto* other = b->GetComponent<PanelLike>();
    EXPECT_EQ(other->gameObjects[0].Get(), b->transform()->Find("Ok")->gameObject());
    EXPECT_NE(other->gameObjects[0].Get(), ok->gameObject());
}

TEST_F(PrefabTest, InstantiateOfALiveObjectRemapsInsideAndKeepsOutsideReferences) {
    engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* child = engine::GameObject::Create("Child");
    child->transform()->SetParent(root->transform(), false);
    child->transform()->SetLocalPosition({1, 2, 3});
    auto* source = child->AddComponent<engine::AudioSource>();
    source->volume = 0.3f;
    auto* panel = root->AddComponent<PanelLike>();
    // One reference to a child and one to the root itself: both lie inside the copied tree, so
    // both must be replaced by their counterparts in the copy.
    panel->gameObjects = {child, root};
    panel->sources = {source};
    panel->anchor = child->transform();
    panel->outside = elsewhere;

    engine::Transform* holder = engine::GameObject::Create("Holder")->transform();
    engine::GameObject* copy = engine::Instantiate(*root, holder);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), holder);
    auto* copied = copy->GetComponent<PanelLike>();
    engine::GameObject* copiedChild = copy->transform()->Find("Child")->gameObject();
    EXPECT_EQ(copiedChild->transform()->localPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(copied->gameObjects[0].Get(), copiedChild);
    EXPECT_EQ(copied->gameObjects[1].Get(), copy);
    EXPECT_EQ(copied->sources[0].Get(), copiedChild->GetComponent<engine::AudioSource>());
    EXPECT_FLOAT_EQ(copied->sources[0]->volume, 0.3f);
    EXPECT_EQ(copied->anchor.Get(), copiedChild->transform());
    EXPECT_EQ(copied->outside.Get(), elsewhere);  // outside the tree: kept
    EXPECT_EQ(panel->gameObjects[0].Get(), child);  // the original is untouched
}

TEST_F(PrefabTest, HostileOrBrokenFilesAreRefused) {
    // Equal numbers of opening and closing brackets make this well-formed JSON, 200 levels deep,
    // so it cannot be refused for a missing bracket.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    struct Case {
        const char* what;
        std::string json;
    };
    std::vector<Case> cases = {{"not json", "{"}, {"not an object", "[1]"}, {"too deep", deep},
                               {"root not an object", R"({"root": 3})"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(engine::Prefab::FromJson("x", Bytes(c.json), nullptr, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST_F(PrefabTest, MismatchedValuesAndMissingPathsAreSkippedNotFatal) {
    // The node stands at the top level here, without a "root" key, and is loaded as the root node
    // all the same.
    const char* json = R"({"name": "P", "components": [{"type": "PanelLike", "fields": {
        "ids": "three", "gameObjects": [{"path": "Nobody"}], "fadeInDuration": 2}}]})";
    std::string error;
    engine::Prefab* prefab = engine::Prefab::FromJson("P", Bytes(json), nullptr, error);
    ASSERT_NE(prefab, nullptr) << error;
    auto* panel = engine::Instantiate(*prefab)->GetComponent<PanelLike>();
    EXPECT_TRUE(panel->ids.empty());
    // A path that finds nothing leaves an empty element rather than shortening the list. The
    // mistyped ids are skipped as a whole, and fadeInDuration, which comes after both, is still
    // set.
    ASSERT_EQ(panel->gameObjects.size(), 1u);
    EXPECT_FALSE(panel->gameObjects[0]);
    EXPECT_FLOAT_EQ(panel->fadeInDuration, 2);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "Nobody"));
}

}  // namespace

namespace {

TEST_F(PrefabTest, TextKeysHoldingOtherTypesAreSkippedNotThrown) {
    // Found by fuzzing: a class name, shader or kind given as an object.
    const char* json = R"({"materials": {"M": {"shader": {"x": 1}}},
        "root": {"name": "P", "components": [{"type": {"materials": []}},
                                             {"type": "AudioSource", "fields": {"clip": {"asset": "a", "kind": 5}}}]}})";
    std::string error;
    engine::Prefab* prefab = engine::Prefab::FromJson("P", Bytes(json), nullptr, error);
    ASSERT_NE(prefab, nullptr) << error;
    ASSERT_EQ(prefab->document().nodes.size(), 1u);
    // The component whose type is an object is dropped; the AudioSource stays although the kind of
    // its clip is a number, so one component is left.
    EXPECT_EQ(prefab->document().nodes[0].components.size(), 1u);
}

}  // namespace
