// The resource manager's core without a server: the instance and the walk of
// the scene's UI, the logo routine, the state and its messages, the message
// box, the progress text, and the address and path builders.
#include "resources/ResourceFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "resources/OleDate.h"
#include "resources/RMSGlobal.h"
#include "ui/UIInputWidgets.h"

namespace resource_tests {
namespace {

using engine::LogType;
namespace fs = std::filesystem;

// The elements are found by object name, so renaming one in the scene breaks the link between the
// manager and its screen. The dot counter starts at 1, which later tests build on.
TEST_F(ScreensTest, CreationFindsTheNamedElementsAndShowsTheLoadingScreen) {
    EXPECT_EQ(rm->gameObject()->name(), "OrvResourceManager");
    EXPECT_EQ(RM::instance(), rm);
    EXPECT_EQ(RM::m_Instance, rm);
    ASSERT_NE(rm->uiResource.Get(), nullptr);
    EXPECT_EQ(rm->uiResource->name(), "UIResource");
    EXPECT_EQ(rm->text_Content->gameObject()->name(), "Text_Message");
    EXPECT_EQ(rm->event_Check->gameObject()->name(), "Image_ChooseDone");
    EXPECT_EQ(rm->uiLoading->name(), "UILoading");
    EXPECT_EQ(rm->loadingText_Loading->gameObject()->name(), "Text_Loading");
    EXPECT_EQ(rm->loadingSlider->gameObject()->name(), "Slider_Loading");
    EXPECT_EQ(rm->logoBG->gameObject()->name(), "Image_LogoBG");
    EXPECT_EQ(rm->logo->gameObject()->name(), "RawImage_Logo");
    EXPECT_EQ(rm->dotCount, 1);
    EXPECT_FALSE(BoxShown());  // authored hidden
    EXPECT_TRUE(rm->uiLoading->activeInHierarchy());
    EXPECT_TRUE(rm->logoBG->gameObject()->activeInHierarchy());
}

TEST_F(ScreensTest, TheLogoGoesAfterTwoSeconds) {
    ASSERT_NE(rm->logo->texture(), nullptr);
    // 19 steps of 0.1 s stop just short of the two-second limit, and the two further steps below
    // pass it at 2.1 s. Staying a step away from the limit keeps float rounding from deciding the
    // result.
    Frames(19, 0.1);  // 1.9 s
    EXPECT_TRUE(rm->logoBG->gameObject()->activeSelf());
    EXPECT_NE(rm->logo->texture(), nullptr);
    Frames(2, 0.1);
    EXPECT_FALSE(rm->logoBG->gameObject()->activeSelf());
    // The texture reference is dropped as well as the object hidden, so the logo no longer keeps
    // its image in use.
    EXPECT_EQ(rm->logo->texture(), nullptr);
    EXPECT_TRUE(rm->uiLoading->activeSelf());  // the scripts hide the loading screen
}

TEST_F(ScreensTest, WithoutTheSceneUIEveryOperationStillWorks) {
    TearDown();
    // The manager lives in statics that outlast the engine. They are cleared between the two
    // engines so that instance() creates a new manager, which then searches a scene that has no
    // UI.
    RM::ResetStatics();
    MakeEngine(Settings());
    RM* bare = RM::instance();
    EXPECT_EQ(bare->uiResource.Get(), nullptr);
    EXPECT_TRUE(log.ContainsFragment(LogType::Warning, "no scene object \"UI\""));
    // With no UI found, the element references are empty. Showing a message, setting an error
    // state and refreshing the loading screen must all pass over them, while the state is still
    // logged.
    RM::ShowErrorMsg("x");
    RM::SetState(State::DepressError);
    bare->UpdateUILoading();
    EXPECT_TRUE(log.Contains(LogType::Log, "Resource State : DepressError"));
}

TEST_F(ScreensTest, SettingTheStateShowsErrorTextsAndLogsEveryValue) {
    struct Case {
        int value;
        const char* logged;
        const char* shown;  // null: the box stays hidden
    };
    // Value 3 has no name and is logged as its number. The values with a text open the message
    // box, and the others change the state without touching the screen. The text for 9 is written
    // out here, so a changed constant is noticed.
    const Case cases[] = {
        {0, "Normal", nullptr},
        {5, "Downloading", nullptr},
        {6, "Downloaded", nullptr},
        {3, "3", nullptr},
        {7, "LoadCheckError", RM::ERRORTEXT_CHECK_DATA},
        {8, "LoadDataError", RM::ERRORTEXT_DATA},
        {9, "DepressError", "Unzip ล้มเหลว โปรดรีสตาร์ทเกม"},
        {10, "SaveDataError", RM::ERRORTEXT_SAVE_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Box, text and log are cleared for each case, otherwise the error box of one value could
        // pass for the result of the next.
        rm->uiResource->SetActive(false);
        rm->text_Content->SetText("");
        log.Clear();
        RM::SetState(static_cast<State>(c.value));
        EXPECT_EQ(static_cast<int>(RM::state()), c.value);
        // Compares the whole list of log texts, so a second line from the same SetState would fail
        // too.
        EXPECT_EQ(log.Texts(LogType::Log), std::vector<std::string>{std::string("Resource State : ") + c.logged});
        EXPECT_EQ(BoxShown(), c.shown != nullptr);
        EXPECT_EQ(BoxText(), c.shown ? c.shown : "");
    }
    Confirm();  // an error box quits
    EXPECT_TRUE(Quit());
}

// GetErrorState searches the error text for known phrases. Any text without one, the empty text
// included, counts as a load error.
TEST(ErrorStateTest, DiskAndSharingFailuresAreSaveErrors) {
    const std::pair<const char*, State> cases[] = {
        {"IOException: Sharing violation on path /data/x", State::SaveDataError},
        {"Disk full", State::SaveDataError},
        {"disk full", State::LoadDataError},  // plain, case-sensitive search
        {"HTTP/1.1 404 Not Found", State::LoadDataError},
        {"", State::LoadDataError},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(RM::GetErrorState(text), expected) << text;
}

TEST_F(ScreensTest, MessageBoxConfirmActions) {
    int calls = 0;
    RM::ShowMessage("first", [&] { ++calls; });
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), "first");
    // The totals tell the actions apart: 10 means that just the second ran, 1 just the first, and
    // 11 both.
    RM::ShowMessage("second", [&] { calls += 10; });  // replaces text and action
    EXPECT_EQ(BoxText(), "second");
    // Showing a box again must replace the click listener, not add one, or a single confirm would
    // run the actions of earlier boxes.
    EXPECT_EQ(rm->event_Check->ListenerCount(orv::UIEventKind::PointerClick), 1u);
    Confirm();
    EXPECT_EQ(calls, 10);
    EXPECT_FALSE(BoxShown());
    EXPECT_FALSE(Quit());

    RM::ShowErrorMsg("fatal");
    EXPECT_EQ(BoxText(), "fatal");
    Confirm();
    EXPECT_EQ(calls, 10);  // the earlier action is gone
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(Quit());
}

// 1/8 is 12.5% and 3/8 is 37.5%; both halves go to the even neighbour, giving 12 and 38, where
// rounding halves up would give 13. A total of zero gives 0% whatever was handled, so nothing is
// divided by it.
TEST_F(ScreensTest, ProgressPercentagesRoundHalvesToEven) {
    const struct {
        float handled, listed;
        const char* text;
    } cases[] = {{1, 8, " (12%)"}, {3, 8, " (38%)"}, {0, 0, " (0%)"}, {5, 0, " (0%)"}, {8, 8, " (100%)"}, {1, 3, " (33%)"}};
    for (const auto& c : cases) {
        RM::luaScriptsCount = c.handled;
        RM::luaScriptsDownloadCount = c.listed;
        EXPECT_EQ(RM::LuaPercentText(), c.text) << c.handled << "/" << c.listed;
    }
    // Counts from 1 to 6 give that many dots. Values outside the range, here 0 and 7, give an
    // empty text.
    rm->dotCount = 0;
    EXPECT_EQ(rm->DotText(), "");
    rm->dotCount = 7;
    EXPECT_EQ(rm->DotText(), "");
    rm->dotCount = 6;
    EXPECT_EQ(rm->DotText(), "......");
}

TEST_F(ScreensTest, LoadingTextRefreshesOnceASecondAndTheDotsWrap) {
    RM::Clock::time_point now = RM::Clock::now();
    // The lambda holds now by reference, so adding to the variable moves the clock that
    // UpdateUILoading reads, and the test needs no waiting.
    RM::SetClockForTests([&now] { return now; });
    RM::luaScriptsCount = 1;
    RM::luaScriptsDownloadCount = 8;
    const std::string head = std::string(RM::LUA_UPDATE) + " (12%)";

    // The first call refreshes at once, without a second having passed. It shows one dot and moves
    // dotCount on to 2, so the counter holds the dots of the next refresh. The slider takes the
    // exact fraction 1/8 = 0.125, not the rounded percentage.
    rm->UpdateUILoading();
    EXPECT_EQ(rm->loadingText_Loading->text(), head + ".");
    EXPECT_FLOAT_EQ(rm->loadingSlider->value(), 0.125f);
    RM::luaScriptsCount = 3;
    now += std::chrono::milliseconds(999);
    rm->UpdateUILoading();  // too soon: nothing changes
    EXPECT_EQ(rm->loadingText_Loading->text(), head + ".");
    EXPECT_EQ(rm->dotCount, 2);

    std::vector<std::string> texts;
    // Starting from dotCount 2, seven refreshes show 2, 3, 4, 5, 6, 1 and 2 dots, which covers the
    // wrap from six back to one. The count of 3 set above appears now as 38%.
    for (int i = 0; i < 7; ++i) {
        now += std::chrono::seconds(1);
        rm->UpdateUILoading();
        texts.push_back(rm->loadingText_Loading->text());
    }
    const std::string h = std::string(RM::LUA_UPDATE) + " (38%)";
    EXPECT_EQ(texts, (std::vector<std::string>{h + "..", h + "...", h + "....", h + ".....", h + "......", h + ".",
                                               h + ".."}));
    EXPECT_FLOAT_EQ(rm->loadingSlider->value(), 0.375f);
}

TEST_F(ScreensTest, AddressesAndLocalPaths) {
    engine->settings().Set("update.httpPath", "https://update.example/game/live/");
    // The version becomes a folder of the server address, so it has to be set before the addresses
    // below are built.
    RM::resourceVersion = "v7";
    const std::string server = "https://update.example/game/live/v7/";
    EXPECT_EQ(RM::GetServerUrl(), server);
    const std::pair<std::string, std::string> cases[] = {
        {RM::GetResourcePath("ui.bnd3d"), server + "Android/Resources/ui.bnd3d?"},
        {RM::GetLuaPath("LuaScripts.dat"), server + "LuaScripts/LuaScripts.dat?"},
        {RM::GetResourcePackedPath("Data.dat"), server + "ResourcesPacked/Data.dat?"},
        {RM::GetPatchDataPath("p.zfp"), server + "Android/PatchData/p.zfp?"},
        {RM::GetBasePackagePath("b.zfp"), server + "Android/BasePackage/b.zfp?"},
        {RM::GetCommonPath("x.dat", true), server + "Android/x.dat?"},
        {RM::GetCommonPath("x.dat", false), server + "x.dat?"},
        {RM::GetAssetUrl("hero"), server + "Android/Resources/hero.bnd3d?"},
    };
    for (const auto& [address, prefix] : cases) {
        // rfind with start 0 can match at the beginning only, which makes this a starts-with
        // check.
        ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
        char* end = nullptr;
        // The rest of the address must be one number, a day count that makes it unique. An empty
        // rest would also stop at the terminator but reads as 0, so the lower bound catches it;
        // day 40000 lies in 2009.
        const double days = std::strtod(address.c_str() + prefix.size(), &end);
        EXPECT_EQ(*end, '\0') << address;
        EXPECT_GT(days, 40000.0) << address;
    }

    const fs::path data = engine->application().persistentDataFolder();
    // The join follows operator/ of std::filesystem: on POSIX an absolute name such as "/abs/x"
    // replaces the data folder, and an empty name leaves the folder with a trailing separator.
    EXPECT_EQ(RM::GetResourceLocalPath("Lua/a.lua"), (data / "Lua/a.lua").string());
    // Local paths are joined as std::filesystem joins them, odd names included.
    for (const std::string name : {"a", "a/", "../up", "./x", "/abs/x", "", "a//b", ".."})
        EXPECT_EQ(RM::GetResourceLocalPath(name), (data / name).string()) << '"' << name << '"';
    EXPECT_EQ(RM::GetResourcePackedLocalPath("Jma/1.jmxa"), (data / "Jma/1.jmxa").string());
    EXPECT_EQ(RM::GetResourceLocalUrl("x"), "file://" + (data / "x").string());
    EXPECT_EQ(RM::GetStreamingAssetsPath("FirstPack/JMA_FIRSTPACK"),
              (fs::path(engine->application().packagedResourcesFolder()) / "FirstPack/JMA_FIRSTPACK").string());

    fs::create_directories(data);
    // A local bundle takes precedence over the server and its address carries no time suffix. The
    // file is written after the address cases, where GetAssetUrl("hero") still had to give the
    // server address.
    std::ofstream(data / "hero.bnd3d") << "bundle";
    EXPECT_EQ(RM::GetAssetUrl("hero"), "file://" + (data / "hero.bnd3d").string());

    // A page address overrides the configured path: its last segment is cut off and the version
    // folder is not appended. It comes last because it would change the prefixes checked above.
    engine->settings().Set("update.pageAddress", "https://play.example/game/index.html");
    EXPECT_EQ(RM::GetServerUrl(), "https://play.example/game/");
}

TEST(CacheBusterTest, EachValueIsNewAndReadsBackAsNow) {
    // The two declarators are evaluated in order, so a is made before b, which the final
    // comparison relies on.
    const std::string a = orv::CacheBusterNow(), b = orv::CacheBusterNow();
    EXPECT_NE(a, b);
    EXPECT_EQ(orv::ShortestDoubleText(std::stod(b)), b);  // shortest text that reads back the same
    const double now = orv::ToOleAutomationDate(orv::WallClock::now());
    // The unit is days, so 1.0 / 86400 allows a difference of one second.
    EXPECT_NEAR(std::stod(b), now, 1.0 / 86400);
    EXPECT_LT(std::stod(a), std::stod(b));
}

TEST(CacheBusterTest, OleDatesCountDaysFrom1899WithTheTimeAsFraction) {
    // 2000-01-01 12:00 local time is day 36526.5, whatever the zone.
    std::tm noon{};
    // tm_year counts from 1900, and the zeroed tm_mon stands for January. The -1 in tm_isdst lets
    // mktime work out daylight saving itself, so noon stays local noon.
    noon.tm_year = 100;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const auto when = orv::WallClock::from_time_t(std::mktime(&noon));
    EXPECT_DOUBLE_EQ(orv::ToOleAutomationDate(when), 36526.5);
    // Six hours are a quarter of a day: 36526.5 + 0.25 = 36526.75.
    EXPECT_DOUBLE_EQ(orv::ToOleAutomationDate(when + std::chrono::hours(6)), 36526.75);
    EXPECT_EQ(orv::ShortestDoubleText(36526.75), "36526.75");
    EXPECT_EQ(orv::ShortestDoubleText(0.1), "0.1");
}

}  // namespace
}  // namespace resource_tests
