// The script update against a real HTTPS server: what is fetched, what is
// installed, and how failures and bad list entries end.
#include "resources/ResourceFixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "boot/ExtensionUtil.h"
#include "resources/LocalFiles.h"

namespace resource_tests {
namespace {

namespace fs = std::filesystem;
using engine::LogType;

// Gives the digest as the updater's own helper writes it, in upper-case hex, so that a list built
// with it matches files already on the device.
std::string Md5(const std::string& bytes) {
    return orv::ExtensionUtil::MD5(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Puts scripts and their list under the version folder on the server, runs the update frame by
// frame, and reads back the installed files and the log. Every test sets up its own server
// contents before starting the update.
class LuaScriptUpdateTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the engine is used.
        if (IsSkipped()) return;
        RM::resourceVersion = "v1";
        data = engine->application().persistentDataFolder();
    }
    void ServeScript(const std::string& name, const std::string& bytes) { Serve("v1/LuaScripts/" + name, bytes); }
    void ServeList(const std::string& text) { Serve("v1/LuaScripts/LuaScripts.dat", text); }
    // Runs frames (letting the network work between them) until the update
    // is over or the box shows; false on time-out.
    bool RunUpdate(bool start = true) {
        log.Clear();
        if (start) RM::UpdateLuaScripts();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!RM::luaInitialized && !BoxShown()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1, 0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(1, 0.02);
        return true;
    }
    // The marker text keeps an absent file apart from an empty one, which would read as "".
    std::string Local(const std::string& name) const {
        std::ifstream in(data / name, std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(missing)");
    }
    int Fetches() const {
        int n = 0;
        for (const auto& line : log.Texts(LogType::Log)) n += line.rfind("Update Lua : ", 0) == 0 ? 1 : 0;
        return n;
    }

    fs::path data;
};

TEST_F(LuaScriptUpdateTest, InstallsTheListedScriptsThenFetchesNothing) {
    const std::string game = "encrypted game", net = "encrypted network";
    ServeScript("Lua/Logic/Game.lua", game);
    ServeScript("Lua/Logic/Network.lua", net);
    // The line ends and the blanks around the second digest differ on purpose: both entries must
    // still be read correctly. The final "\n" adds an empty third line.
    ServeList("Lua/Logic/Game.lua|" + Md5(game) + "\r\nLua/Logic/Network.lua| " + Md5(net) + " \n");
    ASSERT_TRUE(RunUpdate());
    EXPECT_TRUE(RM::luaInitialized);
    EXPECT_EQ(Local("Lua/Logic/Game.lua"), game);
    EXPECT_EQ(Local("Lua/Logic/Network.lua"), net);
    EXPECT_EQ(RM::luaScriptsDownloadCount, 3);  // the empty last line counts
    EXPECT_EQ(RM::luaScriptsCount, 3);
    EXPECT_EQ(RM::LuaPercentText(), " (100%)");
    EXPECT_EQ(Fetches(), 2);
    EXPECT_TRUE(log.ContainsFragment(LogType::Log, "Load " + httpPath + "v1/LuaScripts/LuaScripts.dat?"));
    EXPECT_TRUE(log.ContainsFragment(LogType::Log, "Update Lua : " + httpPath + "v1/LuaScripts/Lua/Logic/Game.lua?"));
    EXPECT_TRUE(log.ContainsFragment(LogType::Log, "Update All Lua Done !! Time = "));
    for (const auto& entry : fs::directory_iterator(data / "Lua/Logic"))
        EXPECT_EQ(entry.path().extension(), ".lua") << entry.path();  // no staging file left

    // The installed files now match their listed digests, so nothing is fetched, yet all three
    // lines still count as done.
    ASSERT_TRUE(RunUpdate());
    EXPECT_EQ(Fetches(), 0);
    EXPECT_EQ(RM::luaScriptsCount, 3);
}

TEST_F(LuaScriptUpdateTest, StaleScriptsAreReplacedAndLowerCaseDigestsFetchedEveryTime) {
    const std::string fresh = "new bytes";
    ServeScript("Lua/a.lua", fresh);
    ServeScript("Lua/b.lua", fresh);
    // The lower-case digest matters twice. The check before fetching compares case exactly, so
    // b.lua always looks stale; the check on the downloaded bytes accepts it, or b.lua would not
    // be installed.
    ServeList("Lua/a.lua|" + Md5(fresh) + "\nLua/b.lua|" + Lower(Md5(fresh)));
    fs::create_directories(data / "Lua");
    std::ofstream(data / "Lua/a.lua") << "old bytes";
    ASSERT_TRUE(RunUpdate());
    EXPECT_EQ(Local("Lua/a.lua"), fresh);
    EXPECT_EQ(Local("Lua/b.lua"), fresh);
    EXPECT_EQ(Fetches(), 2);
    ASSERT_TRUE(RunUpdate());
    EXPECT_EQ(Fetches(), 1);  // b.lua: its listed digest never equals the upper-case one
    EXPECT_EQ(Local("Lua/b.lua"), fresh);
    EXPECT_EQ(RM::luaScriptsCount, 2);
}

// One entry is absent on the server, one has bytes that do not fit its digest, and the good one
// comes last, so it is installed only if the update carries on after both failures. The download
// count covers all 3 lines, the script count just the 1 that succeeded.
TEST_F(LuaScriptUpdateTest, FailedOrCorruptDownloadsAreSkippedAndTheUpdateEnds) {
    const std::string good = "good", listed = "what the list describes";
    ServeScript("Lua/good.lua", good);
    ServeScript("Lua/corrupt.lua", "bytes changed on the server");
    ServeList("Lua/missing.lua|" + Md5(listed) + "\nLua/corrupt.lua|" + Md5(listed) + "\nLua/good.lua|" + Md5(good));
    ASSERT_TRUE(RunUpdate());
    EXPECT_TRUE(RM::luaInitialized);
    EXPECT_EQ(RM::luaScriptsDownloadCount, 3);
    EXPECT_EQ(RM::luaScriptsCount, 1);
    EXPECT_EQ(Local("Lua/good.lua"), good);
    EXPECT_EQ(Local("Lua/missing.lua"), "(missing)");
    EXPECT_EQ(Local("Lua/corrupt.lua"), "(missing)");  // never installed
    for (const auto& entry : fs::directory_iterator(data / "Lua"))
        EXPECT_EQ(entry.path().extension(), ".lua") << entry.path();
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "Lua/missing.lua?"));
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "404"));
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "does not match the listed " + Md5(listed)));
    EXPECT_FALSE(BoxShown());
}

TEST_F(LuaScriptUpdateTest, NamesThatWouldLeaveTheDataFolderAreRefused) {
    const std::string bytes = "payload";
    // The file really exists where the climbing names lead: v1/LuaScripts/../escape.lua is
    // v1/escape.lua. A missing check would therefore fetch it successfully instead of hiding
    // behind a 404.
    Serve("v1/escape.lua", bytes);
    ServeScript("Lua/ok.lua", bytes);
    const std::string d = Md5(bytes);
    // Five entries are refused with one error each: a leading "..", a ".." further in, an absolute
    // path, a backslash, and a line without a digest. Only Lua/ok.lua is fetched.
    ServeList("../escape.lua|" + d + "\nLua/../../escape.lua|" + d + "\n/tmp/abs.lua|" + d + "\nLua\\x.lua|" + d +
              "\nLua/ok.lua|" + d + "\nLua/nodigest.lua\n");
    ASSERT_TRUE(RunUpdate());
    EXPECT_TRUE(RM::luaInitialized);
    EXPECT_EQ(Fetches(), 1);
    EXPECT_EQ(Local("Lua/ok.lua"), bytes);
    EXPECT_FALSE(fs::exists(data.parent_path() / "escape.lua"));
    EXPECT_EQ(log.Count(LogType::Error), 5u);
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "would leave the data folder"));
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "without a digest"));
}

TEST_F(LuaScriptUpdateTest, AMissingListShowsThePackTextAndTheUpdateNeverEnds) {
    // No list is served, so the wait ends through the box and not through a finished update.
    ASSERT_TRUE(RunUpdate());
    EXPECT_FALSE(RM::luaInitialized);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_CONTENT_PACK);
    Confirm();
    EXPECT_TRUE(Quit());
}

TEST_F(LuaScriptUpdateTest, TheLoadingTextFollowsTheUpdate) {
    ServeScript("Lua/a.lua", "a");
    // The two final line breaks give four lines: a.lua, b.lua, which is not served, and two empty
    // ones. All four count as handled and three as good.
    ServeList("Lua/a.lua|" + Md5("a") + "\nLua/b.lua|" + Md5("b") + "\n\n");
    RM::Clock::time_point now = RM::Clock::now();
    // The clock reads now by reference, so changing the variable moves the updater's time without
    // waiting.
    RM::SetClockForTests([&now] { return now; });
    RM::UpdateLuaScripts();
    EXPECT_EQ(rm->loadingText_Loading->text(), RM::LUA_UPDATE);  // no refresh within the first second
    now += std::chrono::seconds(5);
    // Passing false keeps the update begun above; starting again would take a new start time and
    // lose the five seconds just added.
    ASSERT_TRUE(RunUpdate(false));
    // Only the beginning is compared, because the percentage depends on how far the update was at
    // the last refresh.
    EXPECT_EQ(rm->loadingText_Loading->text().rfind(std::string(RM::LUA_UPDATE) + " (", 0), 0u);
    EXPECT_EQ(RM::luaScriptsCount, 3);  // b.lua failed
    EXPECT_EQ(RM::luaScriptsDownloadCount, 4);
}

}  // namespace
}  // namespace resource_tests
