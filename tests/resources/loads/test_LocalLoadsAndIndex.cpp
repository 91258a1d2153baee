// Synchronous loads from the device, the asset index and the full asset
// download as the scripts drive them.
#include "LoadsFixture.h"

#include "engine/Debug.h"
#include "resources/loads/AssetRequest.h"

namespace loads_tests {
namespace {

TEST(AssetKeyTest, FileNameWithoutFolderAndExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/UI/Login.prefab", "Login"}, {"Login.prefab", "Login"}, {"a/b.c/Icon.tar.gz", "Icon.tar"},
        {"/Root.png", "/Root"},  // a "/" in first place keeps the whole path
        {"UI/README", ""},       {"UI/.hidden", ""},      {"", ""}, {"UI/", ""},
    };
    for (const auto& [path, key] : cases) EXPECT_EQ(orv::AssetKey(path), key) << path;
}

using LocalLoadsTest = LoadsTest;

TEST_F(LocalLoadsTest, ALocalLoadAnswersAtOnceAndKeepsTheBundleUnderItsLock) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    Run("Got = nil OrvResourceManager.LoadLocalAsset('Login', 'UI', function(n, a, x) Got = n .. a.name .. x end, '!')");
    EXPECT_EQ(Text("Got"), "LoginLogin!");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Load \"" + RM::GetResourceLocalPath("ui.bnd3d") + "\" "));
    ASSERT_TRUE(AssetLoads::bundleRequests().contains("ui"));
    EXPECT_EQ(AssetLoads::bundleRequests().at("ui").state, orv::ELoadState::Loaded);
    // A queued load of the same bundle uses the loaded bundle.
    Run("Queued = nil OrvResourceManager.Load('Login', 'UI', function(n) Queued = n end)");
    EXPECT_GT(FramesUntil("Queued ~= nil"), 0);
    EXPECT_EQ(AssetLoads::bundleLoadCount(), 0u);  // no bundle request went out
}

TEST_F(LocalLoadsTest, LocalDataReadsThroughTheReader) {
    AddBundle("data", {{"Table.bytes", std::string("\x01\x02\x03", 3)}});
    InstallList();
    Run("OrvResourceManager.LoadLocalData('Table', '', function(r) Sum = r:ReadByte() + r:ReadByte() + r:ReadByte() end)");
    EXPECT_EQ(Eval("Sum").AsNumber(), 6);
}

TEST_F(LocalLoadsTest, MissingBundleFilesAndUnknownNamesAreLoggedNeverFetched) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    fs::remove(Persistent() / "ui.bnd3d");
    Run("Got = 0 OrvResourceManager.LoadLocalAsset('Login', '', function() Got = 1 end)"
        "OrvResourceManager.LoadLocalResource('Nowhere', '', function() Got = 2 end)"
        "OrvResourceManager.LoadLocalAsset('', '', function() Got = 3 end)");
    EXPECT_EQ(Eval("Got").AsNumber(), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "StreamLoadData Data \"Login\" Fail !! Asset Error : " +
                                                         RM::GetResourceLocalPath("ui.bnd3d")));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "LoadLocalResource Nowhere not exist !! "));
    EXPECT_TRUE(AssetLoads::bundleRequests().empty());
}

TEST_F(LocalLoadsTest, ADamagedBundleFileIsNotKeptAsLoaded) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    InstallList();
    std::ofstream(Persistent() / "ui.bnd3d", std::ios::binary | std::ios::trunc) << "not a bundle";
    Run("Got = 0 OrvResourceManager.LoadLocalAsset('Login', '', function() Got = 1 end)");
    EXPECT_EQ(Eval("Got").AsNumber(), 0);
    EXPECT_FALSE(AssetLoads::bundleRequests().contains("ui"));
}

TEST_F(LocalLoadsTest, BuiltInResourcesByKind) {
    const fs::path resources = dir / "data" / "Resources";
    fs::create_directories(resources / "ui");
    std::ofstream(resources / "ui" / "Icon.png", std::ios::binary) << PngBytes(2, 6);
    auto wav = testing_support::MakeWav(1, 8000, 8);
    std::ofstream(resources / "Click.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    engine->settings().Set("paths.resources", resources.string());
    EXPECT_EQ(Eval("OrvResourceManager.ResourcesLoadTexture2D('ui/Icon').height").AsNumber(), 6);
    EXPECT_EQ(Eval("OrvResourceManager.ResourcesLoadSprite('ui/Icon') ~= nil").Truthy(), true);
    EXPECT_EQ(Text("OrvResourceManager.ResourceLoadAudioClip('Click').name"), "Click");
    EXPECT_EQ(Text("OrvResourceManager.ResourcesLoad('ui/Icon').name"), "ui/Icon");
    EXPECT_TRUE(Eval("OrvResourceManager.ResourcesLoad('ui/None') == nil").Truthy());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "ResourcesLoad name : ui/Icon"));
}

TEST_F(LocalLoadsTest, TheIndexKeepsTheFirstOfDuplicateKeysAndLogsTheOthers) {
    orv::BundleInfo a, b;
    a.name = "a";
    a.assets = {"Assets/A/Icon.png", "Assets/A/README", "Assets/A/LICENSE"};
    b.name = "b";
    b.assets = {"Assets/B/Icon.prefab"};
    AssetLoads::bundleContainer().bundles = {{"a", a}, {"b", b}};
    AssetLoads::RebuildIndex();
    EXPECT_EQ(AssetLoads::assets().at("Icon").name, "a");
    EXPECT_EQ(AssetLoads::assets().at("").name, "a");  // extensionless paths share the empty key
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Asset Duplicate !! Assets/A/LICENSE"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Asset Duplicate !! Assets/B/Icon.prefabIcon"));
}

TEST_F(LocalLoadsTest, LoadAllAssetsBuildsTheIndexFromTheLocalListOnce) {
    AddBundle("ui", {{"Login.txt", "hello"}});
    std::ofstream(Persistent() / "ResourceList.dat", std::ios::binary) << orv::WriteBundleContainer(list);
    int packages = 0, bundles = 0;
    auto count = [](int& n) {
        return [&n]() -> engine::Routine {
            ++n;
            co_yield engine::NextFrame{};
        };
    };
    AssetLoads::SetFullDownloadSteps(count(packages), count(bundles));
    Run("OrvResourceManager.LoadAllAssets()");
    ASSERT_GT(FramesUntil("OrvResourceManager.loaded"), 0);
    EXPECT_EQ(packages, 1);
    EXPECT_EQ(bundles, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "DoLoadAllAssets"));
    EXPECT_EQ(AssetLoads::assets().at("Login").name, "ui");
    Run("OrvResourceManager.LoadAllAssets()");
    Frames(2);
    EXPECT_EQ(bundles, 1);  // a finished run is not repeated
}

TEST_F(LocalLoadsTest, APanelATextureATableAndASoundLoadAfterTheFullDownload) {
    auto wav = testing_support::MakeWav(1, 8000, 16);
    AddBundle("panels", {{"LoginPanel.prefab.json", R"({"name": "LoginPanel"})"}});
    AddBundle("art", {{"Banner.png", PngBytes(16, 8)}});
    AddBundle("tables", {{"Items.bytes", std::string("\x03\x00\x00\x00", 4)}});
    AddBundle("sounds", {{"Click.wav", std::string(wav.begin(), wav.end())}});
    std::ofstream(Persistent() / "ResourceList.dat", std::ios::binary) << orv::WriteBundleContainer(list);
    Run(R"(
        Seen = {}
        OrvResourceManager.LoadAllAssets()
        function LoadEverything()
            OrvResourceManager.Load('LoginPanel', 'UI', function(n, p) Seen.panel = p.name end)
            OrvResourceManager.Load('Banner', 'UI', function(n, t) Seen.banner = t.width end)
            OrvResourceManager.LoadData('Items', '', function(r) Seen.items = r:ReadInt32() end)
            OrvResourceManager.LoadAudio('Click', function(c) Seen.click = c.name end)
        end)");
    ASSERT_GT(FramesUntil("OrvResourceManager.loaded"), 0);
    Run("LoadEverything()");
    ASSERT_GT(FramesUntil("Seen.panel and Seen.banner and Seen.items and Seen.click"), 0);
    EXPECT_EQ(Text("Seen.panel"), "LoginPanel");
    EXPECT_EQ(Eval("Seen.banner").AsNumber(), 16);
    EXPECT_EQ(Eval("Seen.items").AsNumber(), 3);
    EXPECT_EQ(Text("Seen.click"), "Click");
    // Only the bundles of lock "UI" stay once nothing is pending.
    Frames(1);
    EXPECT_TRUE(AssetLoads::bundleRequests().contains("panels"));
    EXPECT_FALSE(AssetLoads::bundleRequests().contains("sounds"));
    Run("OrvResourceManager.Unload('UI')");
    Frames(1);
    EXPECT_TRUE(AssetLoads::bundleRequests().empty());
}

TEST_F(LocalLoadsTest, ASecondLoadAllAssetsWaitsAndAFailedStateEndsBoth) {
    bool release = false;
    AssetLoads::SetFullDownloadSteps({}, [&]() -> engine::Routine {
        while (!release) co_yield engine::NextFrame{};
        RM::SetState(RM::EState::LoadDataError);
    });
    Run("OrvResourceManager.LoadAllAssets()");
    Frames(2);
    Run("OrvResourceManager.LoadAllAssets()");
    Frames(2);
    EXPECT_TRUE(RM::loading);
    EXPECT_FALSE(RM::loaded);
    release = true;
    Frames(3);
    EXPECT_FALSE(RM::loaded);
    EXPECT_FALSE(RM::loading);  // the waiting call saw the error state
}

}  // namespace
}  // namespace loads_tests
