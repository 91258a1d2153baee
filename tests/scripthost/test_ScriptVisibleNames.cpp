// Every script-visible name of the classes bound so far is reachable from
// Lua. Later subsystems extend the list as they bind their classes.
#include "scripthost/HostFixture.h"

#include "framework/TimerManager.h"
#include "luabind/State.h"
#include "scripthost/PanelManager.h"
#include "scripthost/ResourceManager.h"
#include "scripthost/SoundManager.h"

namespace host_tests {
namespace {

// Each entry is either a plain Lua expression, used as it stands, or a "Class:Member" pair that
// the test below rewrites. Dotted entries may go several levels deep:
// "RectTransform.Axis.Horizontal" indexes RectTransform, then Axis, then Horizontal. If a middle
// level is nil, Lua raises an error rather than giving nil, so the exception ends the whole test
// instead of failing that one name.
const char* kNames[] = {
    // engine
    "GameObject.Find", "GameObject.FindWithTag", "GameObject.New", "Object.Destroy", "Object.KeepAcrossSceneLoads",
    "Time.deltaTime", "Time.time", "Time.frameCount", "Time.timeScale", "Screen.width", "Screen.screenTimeout",
    "Application.persistentDataFolder", "Application.platform", "Application.Quit", "Preferences.GetInt",
    "Preferences.SetString", "Preferences.Save", "Texture2D.New", "TextureFormat.RGBA32", "Debug.Log",
    "Vector3.New", "Color.New",
    // engine UI, layout, tweens, media
    "RectTransform.Axis.Horizontal", "RectTransform.Edge.Top", "Canvas.ForceUpdateCanvases", "CanvasMode.InWorld",
    "Image.Type.Filled", "Image.FillMethod.Vertical", "FontStyle.Bold", "Alignment.Center",
    "HorizontalWrapMode.Overflow", "VerticalWrapMode.Truncate", "EventSystem", "PointerEventInfo.InputButton.Left",
    "MoveDirection.Up", "LayoutQueue.RebuildNow", "LayoutQueue.MarkForRebuild",
    "RectOffset.New", "FitToContent.FitMode.PreferredSize", "GridLayoutGroup.Constraint.ColumnCount",
    "Tweens.To", "Tweens.Sequence", "Tweens.Kill", "Tweens.KillAll", "Ease.OutBack", "LoopType.Yoyo",
    "RotateMode.FastBeyond360", "Resources.Load", "Resources.LoadSprite", "AssetKind.TextAsset",
    "AssetBundle.LoadFromFile", "AudioSource.PlayClipAtPoint", "Material.New", "Sprite.Create", "GameObject.NewUI",
    // framework
    "Facade.GetManager", "NotiConst.START_UP", "ObjectPoolManager:CreatePool", "TimerManager:AddTimerEvent",
    "Manager", "View", "Base", "LuaBehaviour", "ThreadManager",
    // script host
    "LuaManager:DoFile", "LuaManager:LuaGC", "GameManager:CheckExtractResource", "GameManager.initialize",
    "AppConst.AppName", "AppConst.ExtName", "AppConst.FrameworkRoot", "AppConst.LuaBundleMode",
    "SoundManager:PlayBacksound", "SoundManager:LoadAudioClip", "SoundManager:CanPlayBackSound",
    "SoundManager:CanPlaySoundEffect", "SoundManager:Play", "PanelManager:CreatePanel", "PanelManager:ClosePanel",
    "ResourceManager:Initialize", "ResourceManager:LoadPrefab", "ResourceManager:UnloadAssetBundle",
    "DataBuffer.New", "DataBuffer:WriteInt32", "DataBuffer:ReadString", "DataBuffer:ReadBuffer", "DataBuffer:ToBytes",
    // network
    "NetworkManager:Connect", "NetworkManager:Send", "NetworkManager:Disconnect", "NetworkManager.ipAddress",
    "NetworkManager.AddEvent", "Protocal.Message",
    // script-driven UI widgets
    "UIScrollContent", "UIScrollController", "UIScrollSnap", "UIScrollOnCenter", "UIScaleTabGroup",
    // account, store and sign-in services
    "LuaHelper.GetQuilloDataMasterId", "LuaHelper.GetQuilloDataInmd", "LuaHelper.GetQuilloDataAppKey",
    "LuaHelper.GetQuilloDataUserId", "LuaHelper.IsTHGuest", "LuaHelper.IsTHLogin", "LuaHelper.DoTHLogout",
    "LuaHelper.DoDeleteAccount", "LuaHelper.DoTHBindID", "LuaHelper.InitIAP", "LuaHelper.BuyPoint",
    "LuaHelper.FinishBuy", "LuaHelper.QueryReceipt", "LuaHelper.InitAliPay", "LuaHelper.BuyAliPay",
    "OrvFacebook.Login", "OrvFacebook.DoLogin", "OrvFacebook.Logout", "OrvFacebook.Init", "GooglePlayManager.Login",
    "GooglePlayManager.Authenticating", "GooglePlayManager.SignOut", "OrvAppleSignIn.GetOAuthToken",
    "OrvAppleSignIn.SendOAuthLogin", "OrvAppleSignIn.AppleUserIdKey", "TapjoySDK.GetData", "TapjoySDK.TrackPurchase",
    "OrvHttp.Post", "OrvHttp.Get", "VantorSDK", "VantorData", "QuilloIDController",
};

// "Class:Member" names are looked up on an object of the class: the
// registered manager, or a new data buffer.
TEST_F(HostTest, ScriptVisibleNamesAreReachable) {
    // Facade.GetManager finds a manager by the string given here, so these strings have to match
    // the class part of the "Class:Member" entries. LuaManager, GameManager, NetworkManager and
    // ObjectPoolManager are looked up the same way without being added here, so they must be
    // registered by the time StartHost returns.
    auto& facade = orv::Facade::Instance();
    facade.AddManager<orv::SoundManager>("SoundManager");
    facade.AddManager<orv::PanelManager>("PanelManager");
    facade.AddManager<orv::ResourceManager>("ResourceManager");
    // The class is TimerManager but its registered name is "TimeManager"; the lookup below maps
    // one to the other.
    facade.AddManager<orv::TimerManager>("TimeManager");
    auto& lua = StartHost();
    for (const std::string name : kNames) {
        std::string expression = name;
        // Splits at the first colon. "PanelManager:CreatePanel" gives the class PanelManager and
        // the member CreatePanel, and becomes "Facade.GetManager('PanelManager').CreatePanel". The
        // member is read with a dot because Lua allows a colon only in a call, and nothing should
        // be called here.
        if (auto colon = name.find(':'); colon != std::string::npos) {
            const std::string cls = name.substr(0, colon), member = name.substr(colon + 1);
            const std::string manager = cls == "TimerManager" ? "TimeManager" : cls;
            // A data buffer is no manager, so "DataBuffer:WriteInt32" is read from a new object as
            // "DataBuffer.New().WriteInt32". The entry "DataBuffer.New" has no colon and never
            // gets here.
            expression = cls == "DataBuffer" ? "DataBuffer.New()." + member
                                             : "Facade.GetManager('" + manager + "')." + member;
        }
        // Comparing with nil, rather than testing the value itself, lets a name pass whose current
        // value is false.
        auto v = lua.state()->DoString("return " + expression + " ~= nil");
        // The emptiness check guards v[0]. A plain EXPECT lets the loop go on, so one run reports
        // each name that reads as nil.
        EXPECT_TRUE(!v.empty() && v[0].Truthy()) << name;
    }
}

TEST_F(HostTest, BoundObjectsKeepIdentityAndReadDestroyed) {
    auto& lua = StartHost();
    // Made is a global on purpose: a local would end with this chunk, and the later DoString calls
    // need the same object.
    lua.state()->DoString("Made = GameObject.New('Scripted') Made.tag = 'Player'");
    // The object is fetched from the C++ side, so the tag check proves that the script changed the
    // engine's own object.
    engine::GameObject* made = engine::GameObject::Find("Scripted");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag(), "Player");
    // A second lookup from Lua must compare equal to the value held since creation, or scripts
    // could not use objects as table keys or compare them.
    EXPECT_TRUE(lua.state()->DoString("return GameObject.Find('Scripted') == Made")[0].AsBool());
    // Destroyed from C++ while Lua still holds Made. From here the script value has to read as
    // null, and reading a member has to raise a Lua error, which DoString passes on as a C++
    // exception.
    engine::Object::Destroy(made);
    EXPECT_TRUE(lua.state()->DoString("return IsNull(Made)")[0].AsBool());
    EXPECT_THROW(lua.state()->DoString("return Made.tag"), std::exception);
}

TEST_F(HostTest, DataBufferRoundTripFromLua) {
    auto& lua = StartHost();
    // The values are read back in the order they were written. 513 is 0x0201, whose two bytes
    // differ, so swapped bytes would show up as 258. ReadBuffer is given no length and must still
    // return just "ab".
    auto r = lua.state()->DoString(R"LUA(
        local w = DataBuffer.New() w:WriteInt32(-7) w:WriteUInt16(513) w:WriteBuffer("ab")
        local rd = DataBuffer.New(w:ToBytes())
        return rd:ReadInt32(), rd:ReadUInt16(), rd:ReadBuffer())LUA");
    // Fatal, because the lines below index all three results.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsNumber(), -7);
    EXPECT_EQ(r[1].AsNumber(), 513);
    EXPECT_EQ(r[2].AsString(), "ab");
}

}  // namespace
}  // namespace host_tests
