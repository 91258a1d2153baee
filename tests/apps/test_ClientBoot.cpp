// The client executable booted headless against a local HTTPS update server
// (nginx with a throw-away CA the client is told to trust): through the
// version check to the demo scripts, or stopped behind the message box.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/NginxServer.h"
#include "common/TempDir.h"
#include "engine/gfx/ImageFile.h"
#include "resources/UpdateTree.h"

namespace {

namespace fs = std::filesystem;
using testing_support::NginxServer;

// The result of one client process. A status of -1 means that it could not be started or that no
// normal exit code was available.
struct ClientRun {
    int status = -1;
    std::string output;
};

// Shares one server among the tests of the suite, while each test publishes below its own folder
// and has its own temporary directory. Client writes a settings file, runs the executable to its
// end and returns the exit code with everything it printed.
class ClientBootTest : public ::testing::Test {
protected:
    // Without the needed tools the pointer stays null, and SetUp skips each test instead of
    // failing it.
    static void SetUpTestSuite() {
        if (NginxServer::Available()) server_ = std::make_unique<NginxServer>();
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "nginx or openssl is not installed";
        // Counts up over the whole suite, giving client1, client2 and so on, so files published by
        // one test are not found by the next on the shared server.
        static int folder = 0;
        const std::string top = "client" + std::to_string(++folder);
        live = top + "/live/";
        tree.scripts = ORV_DEMO_SCRIPTS;
        tree.output = server_->Root() / top;
    }

    // Settings naming the server's folder and trusting its authority.
    std::string TrustingSettings() const {
        // The URL and the CA path are pasted into the JSON unescaped, so neither may contain a
        // quote or a backslash.
        return R"({"update": {"httpPath": ")" + server_->Url(live) + R"("}, "web": {"extraCaFile": ")" +
               server_->CaFile().string() + R"(", "connectTimeoutSeconds": 5}, "network": {"reachability": 2},
                  "screen": {"width": 1280, "height": 720}})";
    }
    ClientRun Client(const std::string& extra = "") { return Client(TrustingSettings(), extra); }
    // Runs the client headless for 100 frames with that settings file.
    ClientRun Client(const std::string& settingsJson, const std::string& extra) {
        const fs::path settings = dir / "settings.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the client reads it.
        std::ofstream(settings) << settingsJson;
        // The data folder is the same for each call within a test, so a second run starts with
        // what the first one stored. Standard error is joined to standard output to let the tests
        // search both in one string.
        const std::string command = std::string(ORV_CLIENT_PATH) + " --settings " +
                                    settings.string() + " --data " + (dir / "data").string() + " --frames 100 " +
                                    extra + " 2>&1";
        ClientRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
        // Reached only after the output has been read to its end, so the client cannot block on a
        // full pipe while this waits for it.
        const int status = pclose(pipe);
        // Only a normal exit carries a code; a shell ended by a signal gives -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    static inline std::unique_ptr<NginxServer> server_;
    testing_support::TempDir dir;
    std::string live;
    orvtool::UpdateTreeOptions tree;  // the demo's scripts
};

// Boots twice on one data folder: the first run must download the scripts, the second must reach
// the same final state without fetching any.
TEST_F(ClientBootTest, BootsThroughTheVersionCheckAndTheScriptUpdateAndSavesTheLastFrame) {
    tree.dataVersion = "r1";
    const std::size_t scripts = orvtool::WriteUpdateTree(tree);
    ASSERT_GT(scripts, 1u);
    const fs::path shot = dir / "last.png";
    const ClientRun run = Client("--screenshot " + shot.string());
    EXPECT_EQ(run.status, 0) << run.output;
    // The match ends at the question mark, so the query that follows may be anything.
    EXPECT_NE(run.output.find("Update Lua : " + server_->Url(live) + "r1/LuaScripts/Lua/Logic/Game.lua?"),
              std::string::npos);
    EXPECT_NE(run.output.find("Update All Lua Done !! Time = "), std::string::npos);
    EXPECT_NE(run.output.find("Load " + server_->Url(live) + "ResourcePath_ANDROID.dat?"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Online Reosurce Version : r1"), std::string::npos);
    EXPECT_NE(run.output.find("boot state Complete"), std::string::npos);
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    EXPECT_TRUE(engine::ReadImageRGBA(shot.string(), w, h, px));
    // The width set in TrustingSettings, which shows that the settings reached the renderer.
    EXPECT_EQ(w, 1280);

    // The second boot finds every script current and fetches none.
    const ClientRun again = Client();
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("Update Lua : "), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("boot state Complete"), std::string::npos);
}

// The boot itself must still complete: the error raised in Game.Start is printed and counted, and
// shows in the exit code as 1.
TEST_F(ClientBootTest, AScriptErrorFailsAHeadlessRun) {
    const fs::path scripts = dir / "broken";
    fs::create_directories(scripts / "Logic");
    fs::create_directories(scripts / "luabind");
    // The real start-up script is kept, so the only deliberate error is the one in Game.lua.
    fs::copy_file(fs::path(ORV_DEMO_SCRIPTS) / "luabind/startup.lua", scripts / "luabind/startup.lua");
    std::ofstream(scripts / "Logic/Game.lua") << "Game = {}\nfunction Game.Start() error('broken start') end\n";
    std::ofstream(scripts / "Logic/Network.lua") << "Network = {}\n";
    tree.scripts = scripts.string();
    tree.dataVersion = "r1";
    ASSERT_GT(orvtool::WriteUpdateTree(tree), 1u);
    const ClientRun run = Client();
    EXPECT_NE(run.output.find("boot state Complete"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("broken start"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("client: 1 script errors"), std::string::npos) << run.output;
    EXPECT_EQ(run.status, 1);
}

TEST_F(ClientBootTest, AnApplicationTooOldStopsBehindTheMessageBox) {
    // Publishes only the version and download files, with no script tree, since the run is
    // expected to stop at the version check.
    server_->AddFile(live + "ResourcePath_ANDROID.dat", R"([{"ExeVer":"2.11","DataVer":"r2"}])");
    server_->AddFile(live + "APP_DownloadPath.dat", R"([{"Platform":"TW_Android","Url":"https://store.example/app"}])");
    const fs::path shot = dir / "box.png";
    const ClientRun run = Client("--screenshot " + shot.string());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("boot state ResourceInitializing"), std::string::npos) << run.output;
    // The box's panel is drawn in the middle of the screen.
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    ASSERT_TRUE(engine::ReadImageRGBA(shot.string(), w, h, px));
    // Screen y counts from the bottom and image rows from the top: with a height of 720, y 510 is
    // row 209, and with a width of 1280 the pixel's four bytes start at (209 * 1280 + 270) * 4 =
    // 1071160.
    const std::size_t i = (static_cast<std::size_t>(h - 1 - 510) * w + 270) * 4;  // screen (270, 510)
    EXPECT_GT(px[i], 200);
    EXPECT_GT(px[i + 1], 200);
}

// The settings name the server but no extra CA file. The version file is in place, so a missing
// file cannot be the cause of the failure.
TEST_F(ClientBootTest, AnUntrustedServerIsAFailedCheck) {
    server_->AddFile(live + "ResourcePath_ANDROID.dat", R"([{"ExeVer":"2.10","DataVer":"r1"}])");
    const ClientRun run = Client(R"({"update": {"httpPath": ")" + server_->Url(live) + R"("}})", "");
    const std::string& output = run.output;
    EXPECT_NE(run.status, 0);
    EXPECT_NE(output.find("certificate"), std::string::npos) << output;
    EXPECT_EQ(output.find("Online Reosurce Version"), std::string::npos);
}

}  // namespace
