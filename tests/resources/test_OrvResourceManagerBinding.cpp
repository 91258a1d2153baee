// OrvResourceManager as the scripts see it through the game's script host:
// every name the scripts use, read-only members, the state and the message
// box driven from Lua.
#include "scripthost/HostFixture.h"

#include "engine/text/Font.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "luabind/State.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSPackedLoad.h"
#include "resources/ResourceScreens.h"
#include "scheduler/Coroutines.h"
#include "ui/UIEvent.h"

namespace host_tests {
namespace {

using RM = orv::OrvResourceManager;

// Static members are used on the class, the UI members on instance.
const char* kBound[] = {
    "GetErrorState", "ShowMessage", "DownloadApp", "Initialize", "CheckVersion", "GetResourceLocalPath",
    "GetResourcePackedLocalPath", "GetStreamingAssetsPath", "GetResourcePackedPath", "GetResourcePath",
    "GetPatchDataPath", "GetBasePackagePath", "instance", "initialized", "resourceVersion", "resourcePath",
    "luaInitialized", "dataPackedCount", "dataPackedDownloadCount", "dataDownloadDone", "checkImageDone",
    "checkPackageDone", "currentDownloadSize", "currentDepressSize", "state", "loaded", "EState.Normal",
    "EState.Downloading", "EState.Downloaded", "EState.LoadCheckError", "EState.LoadDataError",
    "EState.DepressError", "EState.SaveDataError", "ERRORTEXT_NETWORK", "ERRORTEXT_CONTENT_FTP",
    "ERRORTEXT_CONTENT_BINARY", "ERRORTEXT_CONTENT_PACK", "ERRORTEXT_CHECK_DATA", "ERRORTEXT_DATA",
    "ERRORTEXT_DEPRESS_DATA", "ERRORTEXT_SAVE_DATA", "ERRORTEXT_APP_URL", "LUA_UPDATE",
    "instance.uiResource", "instance.text_Content", "instance.event_Check", "instance.uiLoading", "instance.logoBG",
    "instance.logo", "instance.loadingSlider", "instance.loadingText_Loading", "imageDownloadSize",
    "imageTotalDownloadSize", "imageDecompressedCount", "imageTotalDecompressCount", "imageDownloadDone",
    // the asset loading service
    "ClearMemory", "ResourcesLoad", "ResourcesLoadSprite", "ResourcesLoadTexture2D", "ResourceLoadAudioClip",
    "LoadResourcePackedData", "LoadLocalData", "LoadLocalAsset", "LoadLocalResource", "LoadData", "LoadAudio",
    "Load", "Unload", "LoadAllAssets", "DownloadTexture", "LoadTexture", "LoadTextureByCoroutine", "DownloadText",
    "DownloadFile", "SendSite", "SendRecipt", "ReadText", "WriteText", "ReadByte", "WriteByte",
    "WriteByteAtPackedLocal", "RemoveFile", "ELoadState.New", "ELoadState.Loading", "ELoadState.Loaded",
    "ELoadState.NotFound",
    "UpdateLuaScripts", "UpdateDataPacked", "UpdateImagePack", "CheckPackageSzie", "CheckResourceSzie",
    "downloadedSize", "totalDownloadSize", "decompressedCount", "totalDecompressCount", "downloadDone",
};

// Runs a real script host on top of the resource screens, so each check passes through the same
// binding as the game's scripts.
class ResourceBindingTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Statics and coroutines are cleared before the screens are built, and the screens exist
        // before the host starts, so the scripts meet a manager that can find its UI.
        RM::ResetStatics();
        orv::Coroutines::ResetForTests();
        font = engine::Font::Load(engine::FontOptions::Defaults());
        orv::BuildResourceScreens(font.get());
        lua = &StartHost();
    }
    void TearDown() override {
        orv::Coroutines::ResetForTests();
        HostTest::TearDown();
        RM::ResetStatics();
        orv::RMSPackedLoad::ResetForTests();
    }
    luabind::State& L() { return *lua->state(); }
    // Evaluates a Lua expression and applies Lua's rule, where nil and false fail and 0 passes. An
    // expression without a result counts as false.
    bool Truthy(const std::string& expression) {
        auto r = L().DoString("return " + expression);
        return !r.empty() && r[0].Truthy();
    }
    // Sends the click straight to the listener of the confirm element, so no pointer position or
    // hit test is involved.
    void Confirm() {
        engine::PointerEventInfo click(engine::EventSystem::current());
        RM::instance()->event_Check->OnPointerClick(click);
    }

    // Owns the font; the screens are built with the bare pointer, so it must stay alive as long as
    // they are in use.
    std::unique_ptr<engine::Font> font;
    orv::LuaManager* lua = nullptr;
};

TEST_F(ResourceBindingTest, EveryNameTheScriptsUseIsReachable) {
    // Each name is appended to the class, so "instance.logo" is read as
    // OrvResourceManager.instance.logo. The comparison with nil matters because flags that are
    // false and counts of 0 are still reachable.
    for (const std::string name : kBound) EXPECT_TRUE(Truthy("OrvResourceManager." + name + " ~= nil")) << name;
}

TEST_F(ResourceBindingTest, ReadOnlyMembersRefuseWritesAndUIMembersCanBeReplaced) {
    // A refused write surfaces in C++ as an exception from DoString, not as a silently ignored
    // assignment.
    for (const char* name : {"initialized", "resourceVersion", "luaInitialized", "dataDownloadDone", "instance"})
        EXPECT_THROW(L().DoString(std::string("OrvResourceManager.") + name + " = 1"), std::exception) << name;
    // Writable statics go straight through to the C++ variables, which are read back here without
    // the binding.
    L().DoString("OrvResourceManager.currentDownloadSize = 1234 OrvResourceManager.loaded = true");
    EXPECT_EQ(RM::currentDownloadSize, 1234);
    EXPECT_TRUE(RM::loaded);
    EXPECT_TRUE(Truthy("OrvResourceManager.instance.uiLoading.name == 'UILoading'"));
    // Assigning nil clears the C++ reference, so a script can detach an element from the manager.
    L().DoString("OrvResourceManager.instance.uiLoading = nil");
    EXPECT_EQ(RM::instance()->uiLoading.Get(), nullptr);
    EXPECT_TRUE(Truthy("OrvResourceManager.GetErrorState('x Sharing violation') == OrvResourceManager.EState.SaveDataError"));
    // The last argument asks for a plain search. Without it the question mark would act as a Lua
    // pattern character instead of the one in the address.
    EXPECT_TRUE(Truthy("OrvResourceManager.GetResourcePath('a'):find('/Android/Resources/a?', 1, true) ~= nil"));
}

TEST_F(ResourceBindingTest, StateAndMessageBoxFromLua) {
    // The assignment runs the same steps as SetState, so the error text and the log line must
    // appear along with the new value.
    L().DoString("OrvResourceManager.state = OrvResourceManager.EState.DepressError");
    EXPECT_EQ(RM::state(), RM::EState::DepressError);
    EXPECT_EQ(RM::instance()->text_Content->text(), RM::ERRORTEXT_DEPRESS_DATA);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Resource State : DepressError"));
    // A number that is no state is refused with an exception.
    EXPECT_THROW(L().DoString("OrvResourceManager.state = 300"), std::exception);

    // Each call adds 1 plus the number of arguments it received. One call without arguments gives
    // 1, while a second call or a stray argument would give at least 2.
    L().DoString("Confirmed = 0 OrvResourceManager.ShowMessage('hello', function(...) Confirmed = Confirmed + 1 + select('#', ...) end)");
    EXPECT_EQ(RM::instance()->text_Content->text(), "hello");
    Confirm();
    EXPECT_EQ(L().GetGlobal("Confirmed").AsNumber(), 1);  // called once, with no arguments
    EXPECT_FALSE(RM::instance()->uiResource->activeSelf());
    // A box with an action of its own closes on confirm and leaves the application running, unlike
    // an error box.
    EXPECT_FALSE(engine->application().quitRequested());
}

}  // namespace
}  // namespace host_tests
