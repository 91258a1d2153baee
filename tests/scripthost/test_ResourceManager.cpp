// The framework's asset-bundle manager over bundle files in the persistent
// data folder: dependencies, merged requests, reference counts and unloads.
#include "scripthost/ManagerFixture.h"

#include "engine/prefab/Prefab.h"
#include "luabind/State.h"
#include "scripthost/ResourceManager.h"

namespace host_tests {
namespace {

using engine::LogType;
using orv::ResourceManager;

// Bundle files, manifest keys and log lines all carry this extension, so expected names are built
// from it and not spelt out.
std::string Ext() { return orv::AppConst::ExtName(); }

// Tests write bundle files, optionally set a manifest, queue requests with Load and then run
// Frames until the answers arrive. Count and LoadedCount show the manager's state in between.
// Without WriteGame there is no manifest, and names are used as they are.
class ResourceManagerTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        rm = orv::Facade::Instance().AddManager<ResourceManager>("ResourceManager");
        ASSERT_NE(rm, nullptr);
    }
    // Loads and records what came back; answers arrive a few frames later.
    void Load(const std::string& bundle, std::vector<std::string> assets, std::vector<std::string>* names,
              int* calls = nullptr) {
        // The callback keeps the raw pointers names and calls, so both must outlive the answer;
        // tests run their frames before those locals go away. Each answer replaces the names but
        // adds to the calls, and an asset that was not found stays in the list as "<null>".
        rm->LoadPrefab(bundle, assets, [names, calls](const std::vector<engine::Object*>& objects) {
            if (calls) ++*calls;
            if (!names) return;
            names->clear();
            for (auto* o : objects) names->push_back(o ? o->name() : "<null>");
        });
    }
    // -1 means the bundle is not loaded, while 0 means it is loaded with no references. The
    // pending-request test depends on that difference. The name is given without the extension, in
    // the lower case the manager stores.
    int Count(const std::string& bundle) const {
        const auto* info = rm->GetLoadedAssetBundle(bundle + Ext());
        return info ? info->m_ReferencedCount : -1;
    }
    // ui -> common -> base; shop -> common.
    void WriteGame() {
        // ui and shop share common, so loading both gives four bundles, with common referenced
        // twice and base once.
        WriteBundle("ui", {"panels/LoginPanel", "panels/ShopPanel"});
        WriteBundle("shop", {"ShopPanel"});
        WriteBundle("common", {"Frame"});
        WriteBundle("base", {"Root"});
        orv::AssetBundleManifest manifest;
        manifest.dependencies["ui" + Ext()] = {"common" + Ext()};
        manifest.dependencies["shop" + Ext()] = {"common" + Ext()};
        manifest.dependencies["common" + Ext()] = {"base" + Ext()};
        manifest.dependencies["base" + Ext()] = {};
        rm->SetManifest(manifest);
    }

    ResourceManager* rm = nullptr;
};

TEST_F(ResourceManagerTest, InitializeCallsBackAtOnceAndNamesAreLowerCasedWithTheExtension) {
    bool ok = false;
    rm->Initialize("StreamingAssets", [&] { ok = true; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(ResourceManager::BundleName("Login"), "login" + Ext());
    // An extension that is already there is not added a second time.
    EXPECT_EQ(ResourceManager::BundleName("UI/Login" + Ext()), "ui/login" + Ext());
    EXPECT_EQ(rm->GetRealAssetPath("Login"), "login" + Ext()) << "without a manifest the name is used as it is";
}

TEST_F(ResourceManagerTest, LoadsDependenciesFirstAndAnswersWithThePrefabsInOrder) {
    WriteGame();
    std::vector<std::string> names;
    int calls = 0;
    // "UI" is lower-cased to match the bundle, "LoginPanel" finds "panels/LoginPanel" by its last
    // part, and "Missing" keeps its place as a null, so answers line up with the requested names.
    Load("UI", {"LoginPanel", "panels/ShopPanel", "Missing"}, &names, &calls);
    EXPECT_EQ(calls, 0) << "answers come over frames";
    Frames(10);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(names, (std::vector<std::string>{"panels/LoginPanel", "panels/ShopPanel", "<null>"}));
    // The three are ui, common and base; shop was not asked for.
    EXPECT_EQ(rm->LoadedCount(), 3u);
    EXPECT_EQ(Count("ui"), 1);
    EXPECT_EQ(Count("common"), 1);
    EXPECT_EQ(Count("base"), 1);
    EXPECT_FALSE(rm->IsPending("ui" + Ext()));
}

TEST_F(ResourceManagerTest, RequestsMadeWhileLoadingAreAnsweredTogetherInOrder) {
    WriteGame();
    std::vector<int> order;
    // All three requests are made before any frame runs, so they wait on the same load. i is
    // captured by value, since the callbacks run after the loop has ended.
    for (int i = 0; i < 3; ++i)
        rm->LoadPrefab("ui", {"LoginPanel"}, [&order, i](const std::vector<engine::Object*>& objects) {
            ASSERT_EQ(objects.size(), 1u);
            EXPECT_NE(dynamic_cast<engine::Prefab*>(objects[0]), nullptr);
            order.push_back(i);
        });
    Frames(10);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Count("ui"), 3) << "one reference per answered request";
    EXPECT_EQ(Count("common"), 1) << "one reference for the one bundle that depends on it";
}

TEST_F(ResourceManagerTest, UnloadDropsReferencesAndUnloadsDependenciesAtZero) {
    WriteGame();
    Load("ui", {"LoginPanel"}, nullptr);
    Load("shop", {"ShopPanel"}, nullptr);
    Frames(10);
    ASSERT_EQ(rm->LoadedCount(), 4u);
    ASSERT_EQ(Count("common"), 2);

    log.Clear();
    // ui falls from 1 to 0 and unloads, which takes one reference from common: 2 becomes 1. The
    // count in memory goes from 4 to 3, as base is still held by common.
    rm->UnloadAssetBundle("UI", false);
    EXPECT_TRUE(log.Contains(LogType::Log, "4 assetbundle(s) in memory before unloading ui" + Ext()));
    EXPECT_TRUE(log.Contains(LogType::Log, "ui" + Ext() + " has been unloaded successfully"));
    EXPECT_TRUE(log.Contains(LogType::Log, "3 assetbundle(s) in memory after unloading ui" + Ext()));
    EXPECT_EQ(Count("common"), 1) << "shop still holds it";

    log.Clear();
    // The drop runs down the chain: shop reaches 0 and releases common, which reaches 0 and
    // releases base. The closing log line counts after the whole chain, so it says 0.
    rm->UnloadAssetBundle("shop", true);
    EXPECT_EQ(rm->LoadedCount(), 0u);
    for (const char* name : {"shop", "common", "base"})
        EXPECT_TRUE(log.Contains(LogType::Log, name + Ext() + " has been unloaded successfully")) << name;
    EXPECT_TRUE(log.Contains(LogType::Log, "0 assetbundle(s) in memory after unloading shop" + Ext()));

    log.Clear();
    rm->UnloadAssetBundle("shop", false);
    EXPECT_FALSE(log.ContainsFragment(LogType::Log, "unloaded successfully")) << "nothing left to unload";
}

TEST_F(ResourceManagerTest, BundleStillReferencedKeepsItsDependencies) {
    WriteGame();
    Load("ui", {"LoginPanel"}, nullptr);
    Load("ui", {"LoginPanel"}, nullptr);
    Frames(10);
    ASSERT_EQ(Count("ui"), 2);
    // Going from 2 to 1 must not touch common or base, because they hold one reference for ui as a
    // bundle, not one per request.
    rm->UnloadAssetBundle("ui", false);
    EXPECT_EQ(Count("ui"), 1);
    EXPECT_EQ(Count("common"), 1);
    EXPECT_EQ(Count("base"), 1);
    rm->UnloadAssetBundle("ui", false);
    EXPECT_EQ(rm->LoadedCount(), 0u);
}

TEST_F(ResourceManagerTest, UnloadWhileARequestIsPendingWaitsForTheAnswer) {
    WriteGame();
    Load("ui", {"LoginPanel"}, nullptr);
    Frames(10);
    int calls = 0;
    Load("ui", {"LoginPanel"}, nullptr, &calls);
    // The first call takes the count from 1 to 0, and the second leaves it at 0. The bundle has to
    // stay loaded, because the queued request still needs its assets.
    rm->UnloadAssetBundle("ui", false);
    rm->UnloadAssetBundle("ui", false);
    EXPECT_EQ(Count("ui"), 0) << "kept while a request is pending";
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count("ui"), 1) << "the answered request holds its reference";
    rm->UnloadAssetBundle("ui", false);
    EXPECT_EQ(rm->LoadedCount(), 0u);
}

TEST_F(ResourceManagerTest, UnknownOrMissingBundlesAnswerWithNothingAndCanBeRetried) {
    WriteGame();
    // The "x" is a marker: an empty list afterwards proves that the callback ran and received
    // nothing.
    std::vector<std::string> names{"x"};
    int calls = 0;
    Load("Nowhere", {"LoginPanel"}, &names, &calls);
    EXPECT_EQ(calls, 1) << "a name the manifest lacks answers at once";
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "GetRealAssetPath Error:>>nowhere" + Ext()));

    fs::remove(Persistent() / ("common" + Ext()));
    names = {"x"};
    calls = 0;
    Load("ui", {"LoginPanel"}, &names, &calls);
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(names, (std::vector<std::string>{"panels/LoginPanel"})) << "a missing dependency is logged, not fatal";
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "dependency common" + Ext() + " did not load"));
    EXPECT_EQ(rm->LoadedCount(), 1u) << "base is released again when common fails";
    EXPECT_FALSE(rm->IsPending("ui" + Ext()));

    // ui must leave memory before its file is removed, or the next load could be answered from the
    // loaded bundle. Dropping the manifest also removes its dependencies, so the missing file is
    // the only failure left.
    rm->UnloadAssetBundle("ui", false);
    rm->SetManifest(std::nullopt);
    fs::remove(Persistent() / ("ui" + Ext()));
    calls = 0;
    Load("ui", {"LoginPanel"}, &names, &calls);
    Frames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "OnLoadAsset--->>>ui" + Ext()));
    // Putting the file back and asking again shows that a failed load is not remembered. calls was
    // not reset, so it reaches 2.
    WriteBundle("ui", {"panels/LoginPanel"});
    Load("ui", {"LoginPanel"}, &names, &calls);
    Frames(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"panels/LoginPanel"}));
}

TEST_F(ResourceManagerTest, NamesThatWouldLeaveTheDataFolderAreRefused) {
    // The file really exists, so an empty answer comes from the refusal and not from a missing
    // bundle. No manifest is set, so the names are not turned away for being unlisted.
    WriteBundle("../outside", {"LoginPanel"});  // sits beside the data folder
    // The list covers a step up, an absolute path, a climb hidden behind a folder, an empty path
    // part and backslashes. Each must still answer once, with nothing loaded.
    for (const std::string name : {"../outside", "/etc/passwd", "a/../../outside", "a//b", "a\\..\\b"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> names{"x"};
        int calls = 0;
        Load(name, {"LoginPanel"}, &names, &calls);
        Frames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(rm->LoadedCount(), 0u);
    }
}

TEST_F(ResourceManagerTest, DependencyCycleIsLoggedNotFollowed) {
    WriteBundle("a", {"APanel"});
    WriteBundle("b", {"BPanel"});
    orv::AssetBundleManifest manifest;
    manifest.dependencies["a" + Ext()] = {"b" + Ext()};
    manifest.dependencies["b" + Ext()] = {"a" + Ext()};
    rm->SetManifest(manifest);
    std::vector<std::string> names;
    Load("a", {"APanel"}, &names);
    Frames(10);
    EXPECT_EQ(names, (std::vector<std::string>{"APanel"}));
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "dependency cycle"));
    // One unload must empty the manager: a falls to 0 and releases b. If the way back from b had
    // counted as a reference on a, a would stay at 1 and both would remain.
    rm->UnloadAssetBundle("a", false);
    EXPECT_EQ(rm->LoadedCount(), 0u);
}

TEST_F(ResourceManagerTest, LuaLoadPrefabTakesOneNameOrAList) {
    WriteBundle("ui", {"panels/LoginPanel", "panels/ShopPanel"});
    auto& lua = StartHost();
    // A single name is treated as a list of one, hence #objs is 1. The second call asks for the
    // panels in the opposite order to the bundle, and the answer must follow the request.
    lua.state()->DoString(R"LUA(
        got = {}
        local rm = LuaHelper.GetResManager()
        rm:LoadPrefab('UI', 'LoginPanel', function(objs) got.one = #objs .. ':' .. objs[1].name end)
        rm:LoadPrefab('ui', {'ShopPanel', 'LoginPanel'}, function(objs) got.two = objs[1].name .. ',' .. objs[2].name end)
    )LUA");
    Frames(10);
    auto r = lua.state()->DoString("return got.one, got.two");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsString(), "1:panels/LoginPanel");
    EXPECT_EQ(r[1].AsString(), "panels/ShopPanel,panels/LoginPanel");
}

}  // namespace
}  // namespace host_tests
