// Loads and web calls against an update server: bundles that are not on the
// device, failing requests, textures, texts and the two generic calls.
#include "LoadsFixture.h"

#include "engine/Debug.h"
#include "resources/loads/WebAssetCalls.h"

namespace loads_tests {
namespace {

// The bundle is written to the server's folder only, so the list names a file the device does not
// have and the load has to fall back to the server.
TEST_F(ServedLoadsTest, ABundleMissingLocallyLoadsFromTheServer) {
    AddBundle("ui", {{"Login.txt", "served"}}, {}, ServerBundles());
    InstallList();
    Run("Got = nil OrvResourceManager.Load('Login', '', function(n, a) Got = a.name end)");
    ASSERT_TRUE(PumpUntil("Got ~= nil"));
    EXPECT_EQ(Text("Got"), "Login");
    bool fromServer = false;
    for (const auto& line : log.Texts(engine::LogType::Log))
        fromServer |= line.rfind("Load \"Login\" From " + server_->Url(live + "v1/Android/Resources/ui.bnd3d?"), 0) == 0;
    EXPECT_TRUE(fromServer);
}

// One bundle name exists in both places with different contents, and the log tells which copy was
// used. The three loads must go to the device, the server and the device again, so the place is
// chosen anew at each load.
TEST_F(ServedLoadsTest, ABundleFileRemovedFromTheDeviceComesFromTheServerNextTime) {
    AddBundle("ui", {{"Login.txt", "device"}});
    AddBundle("ui", {{"Login.txt", "served"}}, {}, ServerBundles());
    InstallList();
    const auto from = [&](const std::string& start) {
        int count = 0;
        for (const auto& line : log.Texts(engine::LogType::Log)) count += line.rfind("Load \"Login\" From " + start, 0) == 0;
        return count;
    };
    Run("Got = 0 OrvResourceManager.Load('Login', '', function(n, a) Got = Got + 1 end)");
    ASSERT_TRUE(PumpUntil("Got == 1"));
    EXPECT_EQ(from("file://"), 1);
    // Released (no lock name), then gone from the device: the next load asks the server.
    Frames(2);
    // The bundle must be let go before its file is removed. If it were still held, the next load
    // could be answered from memory and the test would say nothing about the server.
    ASSERT_TRUE(AssetLoads::bundleRequests().empty());
    fs::remove(Persistent() / "ui.bnd3d");
    Run("OrvResourceManager.Load('Login', '', function(n, a) Got = Got + 1 end)");
    ASSERT_TRUE(PumpUntil("Got == 2"));
    EXPECT_EQ(from("file://"), 1);
    EXPECT_EQ(from(server_->Url(live + "v1/Android/Resources/ui.bnd3d?")), 1);
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
    // And back on the device: from the file again.
    AddBundle("ui", {{"Login.txt", "device"}});
    Run("OrvResourceManager.Load('Login', '', function(n, a) Got = Got + 1 end)");
    ASSERT_TRUE(PumpUntil("Got == 3"));
    EXPECT_EQ(from("file://"), 2);
}

TEST_F(ServedLoadsTest, TwoAssetsOfOneServedBundleShareOneRequest) {
    AddBundle("ui", {{"Login.txt", "a"}, {"Logout.txt", "b"}}, {}, ServerBundles());
    InstallList();
    // Both loads are asked for in one script run, with no frame between them, so the second finds
    // the first still under way.
    Run("Got = {} OrvResourceManager.Load('Login', '', function(n) Got[#Got + 1] = n end)"
        "OrvResourceManager.Load('Logout', '', function(n) Got[#Got + 1] = n end)");
    ASSERT_TRUE(PumpUntil("#Got == 2"));
    EXPECT_EQ(AssetLoads::bundleLoadCount(), 1u);  // one load routine asked for the bundle once
    int requests = 0;
    for (const auto& line : log.Texts(engine::LogType::Log)) requests += line.find(" From https://") != std::string::npos;
    EXPECT_EQ(requests, 1);
}

TEST_F(ServedLoadsTest, AFailingBundleRequestAnswersNoHandlerAndIsAskedAgainLater) {
    // The file goes to a folder the server does not serve: the list knows the bundle, but the
    // request ends in 404.
    AddBundle("ui", {{"Login.txt", "served"}}, {}, dir / "unserved");
    InstallList();
    Run("Calls = 0 OrvResourceManager.Load('Login', 'UI', function() Calls = Calls + 1 end)");
    // No handler runs on failure, so there is no script value to wait for; the emptied request
    // table marks the end. The 5000 rounds sleep at least 1 ms each, which bounds the wait if the
    // request never ends.
    for (int i = 0; i < 5000 && !AssetLoads::assetRequests().empty(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Further frames give a handler called late the chance to show up before the count is checked.
    Frames(2);
    EXPECT_EQ(Eval("Calls").AsNumber(), 0);
    EXPECT_TRUE(AssetLoads::assetRequests().empty());
    bool logged = false;
    for (const auto& line : log.Texts(engine::LogType::Error))
        logged |= line.rfind("Load \"Login\" Fail !! HTTP Error : ", 0) == 0 && line.find("404") != std::string::npos;
    EXPECT_TRUE(logged);
    // Not kept as loaded without a bundle under "UI": once the file is there, it loads.
    EXPECT_FALSE(AssetLoads::bundleRequests().contains("ui"));
    // No bundle was added to the served folder in this test, so the folder is created before the
    // copy.
    fs::create_directories(ServerBundles());
    fs::copy_file(dir / "unserved" / "ui.bnd3d", ServerBundles() / "ui.bnd3d");
    Run("OrvResourceManager.Load('Login', 'UI', function() Calls = Calls + 1 end)");
    EXPECT_TRUE(PumpUntil("Calls == 1"));
}

TEST_F(ServedLoadsTest, TexturesArriveOverFramesOrBlockingAndFailuresCallOnlyWhatIsAsked) {
    // The flag true in the blocking calls looks under the platform folder: 'Banner.png' is found
    // as Android/Banner.png. Logo.png lies outside it and is loaded without that flag.
    Serve("Android/Banner.png", PngBytes(4, 2));
    Serve("Logo.png", PngBytes(3, 3));
    EXPECT_EQ(Eval("OrvResourceManager.DownloadTexture('Banner.png', true).width").AsNumber(), 4);
    EXPECT_TRUE(Eval("OrvResourceManager.DownloadTexture('Missing.png', true) == nil").Truthy());
    // Three calls ask for the missing file: number 8 with a failure function but nil for success,
    // number 9 with both, and LoadTexture with its single function.
    Run("OrvResourceManager.LoadTexture('Logo.png', function(t) Loaded = t.height end)"
        "OrvResourceManager.LoadTextureByCoroutine('Logo.png', 7, function(t, i) Indexed = i end)"
        "Failed = {} OrvResourceManager.LoadTextureByCoroutine('Missing.png', 8, nil, function(i) Failed[#Failed + 1] = i end)"
        "OrvResourceManager.LoadTextureByCoroutine('Missing.png', 9, function() end, function(i) Failed[#Failed + 1] = i end)"
        "OrvResourceManager.LoadTexture('Missing.png', function() Failed[#Failed + 1] = 'plain' end)");
    ASSERT_TRUE(PumpUntil("Loaded ~= nil and Indexed ~= nil and #Failed > 0"));
    // The wait above ends at the first failure. This condition never holds, so the call just keeps
    // frames running up to its limit, leaving time for a wrong second answer.
    PumpUntil("false", 30);
    EXPECT_EQ(Eval("Loaded").AsNumber(), 3);
    EXPECT_EQ(Eval("Indexed").AsNumber(), 7);
    // Only the call with a success function hears of its failure.
    EXPECT_EQ(Text("table.concat(Failed, ',')"), "9");
}

TEST_F(ServedLoadsTest, TextsFilesAndTheGenericCalls) {
    Serve("Android/notice.txt", "news");
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    Serve("raw.bin", std::string("\0\1", 2));
    EXPECT_EQ(Text("OrvResourceManager.DownloadText('notice.txt', true)"), "news");
    EXPECT_TRUE(Eval("OrvResourceManager.DownloadText('notice.txt', false) == nil").Truthy());
    EXPECT_TRUE(Eval("OrvResourceManager.DownloadFile('raw.bin', false) == '\\0\\1'").Truthy());
    L().SetGlobal("Site", server_->Url(live + "v1/raw.bin"));
    EXPECT_TRUE(Eval("OrvResourceManager.SendSite(Site) == '\\0\\1'").Truthy());
    L().SetGlobal("Bad", server_->StatusUrl(500));
    // A failed generic call gives an empty string, where the download calls give nil, so scripts
    // must test the two differently.
    EXPECT_TRUE(Eval("OrvResourceManager.SendSite(Bad) == ''").Truthy());
    EXPECT_TRUE(Eval("OrvResourceManager.SendRecipt(Bad, 'x') == ''").Truthy());
    // Only the checks below need the echo; those above have already run when the test is skipped
    // here.
    if (!server_->HasEcho()) GTEST_SKIP() << "nginx's echo module is not installed";
    engine->settings().Set(orv::WebAssetCalls::kReceiptFileNameSetting, "receipt.bin");
    L().SetGlobal("Echo", server_->EchoUrl());
    // The echo returns the request itself, so headers and form parts can be searched in the
    // answer.
    const std::string body = Text("OrvResourceManager.SendRecipt(Echo, 'RECEIPT-BYTES')");
    EXPECT_NE(body.find("content-type: multipart/form-data"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"\""), std::string::npos) << body;
    EXPECT_NE(body.find("filename=\"receipt.bin\""), std::string::npos) << body;
    EXPECT_NE(body.find("RECEIPT-BYTES"), std::string::npos) << body;
}

TEST_F(LoadsTest, ClearMemoryWaitsThenCallsBack) {
    // select('#', ...) counts nil arguments too, so Done turns true only if the callback gets no
    // argument at all. It must be unset after 5 frames and set by 13.
    Run("Done = false OrvResourceManager.ClearMemory(0.5, 0.5, function(...) Done = select('#', ...) == 0 end)");
    Frames(5);
    EXPECT_FALSE(Eval("Done").Truthy());
    Frames(8);
    EXPECT_TRUE(Eval("Done").Truthy());
}

}  // namespace
}  // namespace loads_tests
