// Every name the game's scripts call on the native side, spelt as the
// scripts spell it, checked through the production script host (the
// client's own binder list). Names of subsystems that are not built yet are
// listed separately: the test prints which of them are still missing and
// does not fail for them, so the gap stays visible in its output.
#include "scripthost/HostFixture.h"

#include <iostream>

#include "engine/GameObject.h"
#include "framework/TimerManager.h"
#include "framework/ThreadManager.h"
#include "luabind/State.h"
#include "scripthost/PanelManager.h"
#include "scripthost/ResourceManager.h"
#include "scripthost/SoundManager.h"
#include "ui/UIEvent.h"
#include "ui/UIEventDrag.h"

namespace host_tests {
namespace {

// "Class.name": a static member, constant or enumeration value.
// "Class:name": a member of an object of the class (see kObjects).
// "=expression": reachable when the Lua expression is truthy.
const char* kBound[] = {
    // start-up settings
    "AppConst.DebugMode", "AppConst.ExampleMode", "AppConst.UpdateMode", "AppConst.LuaByteMode",
    "AppConst.LuaBundleMode", "AppConst.TimerInterval", "AppConst.GameFrameRate", "AppConst.AppName",
    "AppConst.LuaTempDir", "AppConst.AppPrefix", "AppConst.ExtName", "AppConst.AssetDir", "AppConst.WebUrl",
    "AppConst.FrameworkRoot",
    // host framework and managers
    "NotiConst.START_UP", "NotiConst.DISPATCH_MESSAGE", "NotiConst.UPDATE_MESSAGE", "NotiConst.UPDATE_EXTRACT",
    "NotiConst.UPDATE_DOWNLOAD", "NotiConst.UPDATE_PROGRESS", "Base", "Manager", "View", "LuaBehaviour",
    "ThreadManager", "TimerManager", "ObjectPoolManager", "LuaManager", "NetworkManager",
    "LuaManager:DoFile", "LuaManager:LuaGC", "GameManager:CheckExtractResource", "GameManager.initialize",
    "GameManager.downloadFiles",
    "SoundManager:LoadAudioClip", "SoundManager:CanPlayBackSound", "SoundManager:PlayBacksound",
    "SoundManager:CanPlaySoundEffect", "SoundManager:Play", "PanelManager:CreatePanel", "PanelManager:ClosePanel",
    "ResourceManager:Initialize", "ResourceManager:LoadBinary", "ResourceManager:LoadPrefab",
    "ResourceManager:UnloadAssetBundle",
    // helper library
    "LuaHelper.TextureFormat_RGB24", "LuaHelper.TextureFormat_RGBA4444", "LuaHelper.defines", "LuaHelper.GetType",
    "LuaHelper.GetPanelManager", "LuaHelper.GetResManager", "LuaHelper.GetNetManager", "LuaHelper.GetSoundManager",
    "LuaHelper.GetPoolManager", "LuaHelper.OnCallLuaFunc", "LuaHelper.OnJsonCallFunc",
    "LuaHelper.AddInputFieldValueChangeEvent", "LuaHelper.CheckDefine", "LuaHelper.IsAndroidPlatform",
    "LuaHelper.IsApplePlatform", "LuaHelper.IsStandalone", "LuaHelper.IsMacOS", "LuaHelper.IsEditor",
    "LuaHelper.GetVersion", "LuaHelper.GetiOSversion", "LuaHelper.GetColor", "LuaHelper.SetColor",
    "LuaHelper.GlideMove", "LuaHelper.GlideLocalMove", "LuaHelper.GlideAnchoredPosition", "LuaHelper.GlideDOJumpUI",
    "LuaHelper.GlideDOScale", "LuaHelper.FindChildRecursively", "LuaHelper.FindChildsRecursively",
    "LuaHelper.GetRectTransformCenter", "LuaHelper.GetRectTransformSize", "LuaHelper.SetChildsActive",
    "LuaHelper.GetEncoding", "LuaHelper.ToUTF8Bytes", "LuaHelper.ToDefultBytes", "LuaHelper.BytesToString",
    "LuaHelper.StringToBytes", "LuaHelper.StringTrim", "LuaHelper.Int64ToString", "LuaHelper.StringToInt64",
    "LuaHelper.MD5", "LuaHelper.GetDirectoryFiles", "LuaHelper.SaveFilePanel", "LuaHelper.OpenFolderPanel",
    "LuaHelper.IsDiskProbeWork", "LuaHelper.GetAvailableSpace", "LuaHelper.GetTotalSeconds", "LuaHelper.Quit",
    "LuaHelper.LogLuaCallstack", "LuaHelper.InitNotification", "LuaHelper.SaveNotifications",
    "LuaHelper.ClearAllNotifications", "LuaHelper.AddNotifications",
    "Util.CallMethod", "Util.Child", "Util.Peer", "Util.ClearChild", "Util.md5", "Util.md5file", "Util.Uid",
    "Util.Int", "Util.Long", "Util.Float", "Util.GetTime", "Util.Random", "Util.GetFileText", "Util.NetAvailable",
    "Util.IsWifi", "Util.DataPath", "Util.LuaPath", "Util.GetRelativePath", "Util.AppContentPath",
    "Util.ClearMemory", "Util.Restart", "Util.Log", "Util.LogWarning", "Util.LogError", "Util.TLog",
    "Util.TLogWarning", "Util.TLogError",
    // data buffer
    "DataBuffer.BIG5Encoding", "DataBuffer.UnicodeEncoding", "DataBuffer.New", "DataBuffer:WriteBoolean",
    "DataBuffer:WriteByte", "DataBuffer:WriteUInt16", "DataBuffer:WriteUInt32", "DataBuffer:WriteInt32",
    "DataBuffer:WriteInt64", "DataBuffer:WriteFloat", "DataBuffer:WriteDouble", "DataBuffer:WriteString",
    "DataBuffer:WriteBytes", "DataBuffer:WriteBuffer", "DataBuffer:ReadBoolean", "DataBuffer:ReadByte",
    "DataBuffer:ReadUInt16", "DataBuffer:ReadUInt32", "DataBuffer:ReadInt32", "DataBuffer:ReadInt64",
    "DataBuffer:ReadFloat", "DataBuffer:ReadDouble", "DataBuffer:ReadString", "DataBuffer:ReadBytes",
    "DataBuffer:ReadBuffer", "DataBuffer:length", "DataBuffer:Seek", "DataBuffer:ToBytes", "DataBuffer:Flush",
    "DataBuffer:Clear", "DataBuffer:Close",
    // device rating
    "DeviceInfo.Level.NONE", "DeviceInfo.Level.LOW", "DeviceInfo.Level.MIDDLE", "DeviceInfo.Level.HIGH",
    "DeviceInfo.SCORE_1", "DeviceInfo.SCORE_8", "DeviceInfo.deviceScore", "DeviceInfo.GetGraphicsMemoryLv",
    "DeviceInfo.GetSystemMemoryLv", "DeviceInfo.CalScore", "DeviceInfo.GetDeviecLevel", "DeviceInfo.GetDeviceSummary",
    "DeviceInfo.ShowDetail", "DeviceInfo.GetGraphicsDeviceVersion", "DeviceInfo.GetGraphicsMemorySize",
    "DeviceInfo.GetGraphicsShaderLevel", "DeviceInfo.GetMaxTextureSize", "DeviceInfo.GetNpotSupport",
    "DeviceInfo.GetProcessorCount", "DeviceInfo.GetSupportedRenderTargetCount", "DeviceInfo.GetSystemMemorySize",
    "DeviceInfo.GetSupports3DTextures", "DeviceInfo.GetSupportsComputeShaders", "DeviceInfo.GetSupportsImageEffects",
    "DeviceInfo.GetSupportsInstancing", "DeviceInfo.GetSupportsRenderToCubemap", "DeviceInfo.GetSupportsShadows",
    // game server connection
    "NetworkManager:Connect", "NetworkManager:Send", "NetworkManager:Disconnect", "NetworkManager.ipAddress",
    // role pictures
    "Jmp.New", "Jmp:picId", "Jmp:rolePart", "Jmp:width", "Jmp:height", "Jmp:colorTable", "Jmp:GetBmp",
    "Jmp:GetAnimationFrameHeight", "Jmp:GetAnimationFrameCount", "Jmp.GetPoseDirCount", "Jmp.GetAnimationMirrorId",
    "Jmp:Draw", "Jmp:GetRawData", "Jmp.Combine", "Jmp.JMP_HEADER_SIZE", "Jmp.BMP_HEADER_SIZE",
    "=(function() local j = Jmp.New(); return pcall(function() return j.bmps end) end)()",
    "KelColor.New", "KelColor.Copy", "KelColor.Tint", "KelColor:r", "KelColor:g", "KelColor:b", "KelColor:data",
    "KelColor.COLOR_TABLE_SIZE", "KelColor.COLOR_BASE", "KelColor.COLOR_PART_SIZE",
    "ERolePart.None", "ERolePart.Body", "ERolePart.Helm", "ERolePart.Hair", "ERolePart.Clothes", "ERolePart.Boots",
    "ERolePart.Weapon", "ERolePart.Wrist", "ERolePart.Cape", "ERolePart.BathBody", "ERolePart.BathHair",
    "ERolePart.BathHelm", "ERolePart.KissBody", "ERolePart.KissHair", "ERolePart.Shadow", "ERolePart.BigHead",
    "ERolePart.SmallHead",
    "EColorPart.Helm", "EColorPart.Hair", "EColorPart.Skin", "EColorPart.Clothes", "EColorPart.Orna1",
    "EColorPart.Orna2", "EColorPart.Orna3", "EColorPart.Orna4", "EColorPart.Boots", "EColorPart.Weapon",
    "EColorPart.WeaponOrna", "EColorPart.Wrist", "EColorPart.Eye", "EColorPart.Cape", "EColorPart.Shadow",
    "JmpAtlasMaker.GenerateAtlas", "JmpAtlasMaker.instance",
    // UI event forwarding
    "UILuaEvent:SetListener", "UILuaEvent:ClearListener", "UILuaEvent:SetPassEvent", "UILuaEvent:ClearPassEvent",
    "UILuaEvent:SetColor", "UILuaEvent:PlayAudio", "UILuaEvent:StartScale", "UILuaEvent:EndScale",
    "UILuaEvent.latestEventTime", "UILuaEvent:clickAudioPath", "UILuaEvent:clickScale",
    "=(function() Btn.parameter = 7 return Btn.parameter == 7 end)()",
    "=pcall(function() Btn.eventData = Btn.eventData end)",
    "UIEvent:OnPointerClick", "UIEvent:OnPointerDown", "UIEvent:OnPointerUp", "UIEvent:OnPointerEnter",
    "UIEvent:OnPointerExit", "UIEvent:OnDrop", "UIEvent:OnScroll", "UIEvent:OnUpdateSelected", "UIEvent:OnSelect",
    "UIEvent:OnDeselect", "UIEvent:OnMove", "UIEvent:OnInitializePotentialDrag", "UIEvent:OnSubmit",
    "UIEvent:OnCancel", "UIEvent:OnEndEdit", "UIEventDrag:OnBeginDrag", "UIEventDrag:OnDrag", "UIEventDrag:OnEndDrag",
    // the asset loading service
    "OrvResourceManager.Load", "OrvResourceManager.Unload", "OrvResourceManager.SendRecipt",
    // image archives
    "ETextureUseType.None", "ETextureUseType.UI", "ETextureUseType.Role", "TextureManager",
    // the resource manager, atlas and particle managers, services, role pictures and game widgets
    "OrvResourceManager", "OrvResourceManager.instance", "OrvResourceManager.Initialize",
    "OrvResourceManager.UpdateLuaScripts", "OrvResourceManager.UpdateDataPacked",
    "OrvResourceManager.UpdateImagePack", "OrvResourceManager.CheckPackageSzie",
    "OrvResourceManager.CheckResourceSzie", "OrvResourceManager.GetResourcePackedLocalPath", "OrvAtlasManager",
    "OrvParticleManager", "OrvHttp", "OrvFacebook", "OrvAppleSignIn", "GooglePlayManager", "TapjoySDK",
    "RolePicManager", "JmpDrawer", "TexturePool", "TextChecker", "TweenPack", "UIController", "UIDropdown",
    "UIInputField", "UIPolygon", "UIRawImage", "UIScaleTabGroup", "UIScrollContent", "UIScrollSnap", "UISlider",
    "UIText", "LuaHelper.GetQuilloDataMasterId", "LuaHelper.GetQuilloDataInmd", "LuaHelper.GetQuilloDataAppKey",
    "LuaHelper.GetQuilloDataUserId", "LuaHelper.IsTHGuest", "LuaHelper.IsTHLogin", "LuaHelper.DoTHLogout",
    "LuaHelper.DoDeleteAccount", "LuaHelper.DoTHBindID", "LuaHelper.InitIAP", "LuaHelper.BuyPoint",
    "LuaHelper.FinishBuy", "LuaHelper.QueryReceipt", "LuaHelper.InitAliPay", "LuaHelper.BuyAliPay",
};

// Bound by subsystems still to be built (resources, archives, drawer,
// texture pool, widgets, account and store services).
const char* kNotYetBound[] = {
    "SizeFitter", "UIAnimationEvent", "UIFocusEffect", "UIRawImageEx", "UIRawImageRaycastMask",
};

// The objects "Class:name" entries are looked up on.
std::string ObjectOf(const std::string& cls) {
    // The result is Lua source and not an object, so each check runs it afresh inside the script
    // state. For example, "DataBuffer:Seek" is looked up on "DataBuffer.New()", which gives every
    // DataBuffer entry a new buffer of its own.
    if (cls == "DataBuffer") return "DataBuffer.New()";
    if (cls == "Jmp") return "Jmp.New()";
    if (cls == "KelColor") return "KelColor.New()";
    // Btn is the global that Start sets to a UIEvent component. Both class names lead to it, so
    // the shared listener calls and the pointer handlers are looked up on one object.
    if (cls == "UILuaEvent" || cls == "UIEvent") return "Btn";
    // The drag handlers are looked up on a separate component, because Btn is a UIEvent and not a
    // UIEventDrag. Start has to set DragBtn before any of these entries is checked.
    if (cls == "UIEventDrag") return "DragBtn";
    // Any other class is taken to be a manager registered under its own name, so "SoundManager"
    // gives "Facade.GetManager('SoundManager')". TimerManager is the exception, since Start
    // registers it as "TimeManager". A new class in the lists that is not a manager needs its own
    // line above.
    return "Facade.GetManager('" + std::string(cls == "TimerManager" ? "TimeManager" : cls) + "')";
}

// Turns a list entry into a Lua expression that is truthy when the name can be reached. The form
// is told from the text alone, and the name must not be empty, because front() needs a first
// character.
std::string CheckOf(const std::string& name) {
    // This test comes first, because a free expression may contain a colon of its own and must not
    // be split at it. The rest of the text is used unchanged and decides by its own value: the
    // pcall entry for Btn.eventData passes when reading and assigning the field raises no error.
    if (name.front() == '=') return name.substr(1);
    // Splits at the first colon. "NetworkManager:Send" becomes
    // "Facade.GetManager('NetworkManager').Send ~= nil". The colon turns into a dot because Lua
    // allows a colon only in a call, and the member should be read here without running it.
    if (auto colon = name.find(':'); colon != std::string::npos)
        return ObjectOf(name.substr(0, colon)) + "." + name.substr(colon + 1) + " ~= nil";
    // Comparing with nil, and not testing the value itself, lets a setting that is false count as
    // bound. A longer name such as "DeviceInfo.Level.NONE" is followed one table at a time; if a
    // middle table is absent, indexing it is a Lua error, which Reachable counts as not reachable.
    return name + " ~= nil";
}

// Start builds the host and the objects the entries refer to, then Reachable evaluates one entry
// at a time in that state. Start has to come first, as the globals Btn and DragBtn exist only
// after it.
class ScriptNamesTest : public HostTest {
protected:
    // Registers the managers first, then starts the host, and only then creates the two
    // components, because their globals need the running Lua state. The returned reference is the
    // host's own Lua manager, so callers do not own it.
    orv::LuaManager& Start() {
        auto& facade = orv::Facade::Instance();
        // The string is the key that Facade.GetManager looks up from Lua, so it has to match the
        // class part of the "Class:name" entries, or the translation in ObjectOf.
        facade.AddManager<orv::SoundManager>("SoundManager");
        facade.AddManager<orv::PanelManager>("PanelManager");
        facade.AddManager<orv::ResourceManager>("ResourceManager");
        facade.AddManager<orv::TimerManager>("TimeManager");
        auto& lua = StartHost();
        auto* button = engine::GameObject::Create("Button", true)->AddComponent<orv::UIEvent>();
        auto* drag = engine::GameObject::Create("Dragged", true)->AddComponent<orv::UIEventDrag>();
        // Both components are handed over through their common base, orv::UILuaEvent. The entries
        // for UIEvent and UIEventDrag must still resolve on these globals, so the lookups cover
        // the derived handlers as well.
        lua.state()->SetGlobal("Btn", static_cast<orv::UILuaEvent*>(button));
        lua.state()->SetGlobal("DragBtn", static_cast<orv::UILuaEvent*>(drag));
        return lua;
    }
    // Answers yes or no and does not let a script error out, so one bad name cannot end the loop
    // over a list. The entry really runs, so expressions that assign, such as the one setting
    // Btn.parameter to 7, change the state that later entries see.
    bool Reachable(orv::LuaManager& lua, const std::string& name) {
        try {
            // The added "return " turns the expression into a chunk with a result: "Util.Log" runs
            // as "return Util.Log ~= nil".
            auto v = lua.state()->DoString("return " + CheckOf(name));
            // Only the first result counts, which suits pcall: it returns its success flag first
            // and the value or message after it. The check for an empty result has to come before
            // v[0].
            return !v.empty() && v[0].Truthy();
        } catch (const std::exception&) {
            // Indexing a missing table or object fails while the expression runs, and that means
            // the same as a nil at the end: the name is not there.
            return false;
        }
    }
};

TEST_F(ScriptNamesTest, EveryNameOfTheBuiltSubsystemsIsReachable) {
    auto& lua = Start();
    // EXPECT and not ASSERT, so one run lists all the names that are missing. The name is streamed
    // into the message, as the bare condition would not tell which entry failed.
    for (const std::string name : kBound) EXPECT_TRUE(Reachable(lua, name)) << name;
}

TEST_F(ScriptNamesTest, GameManagerDownloadFilesIsTheNativeList) {
    auto& lua = Start();
    // The assignment has to pass through to the C++ vector. If Lua merely kept a table of its own
    // under this name, the script would read its list back, but the native side would not see it.
    lua.state()->DoString("GameManager.downloadFiles = {'a.zfp', 'b.zfp'}");
    // downloadFiles is a static member, so it can be compared without a GameManager object, and
    // the order of the Lua list must be kept.
    EXPECT_EQ(orv::GameManager::downloadFiles, (std::vector<std::string>{"a.zfp", "b.zfp"}));
    // Reading goes the other way: the value Lua gets back must support the length operator and
    // report the two entries.
    EXPECT_EQ(lua.state()->DoString("return #GameManager.downloadFiles")[0].AsNumber(), 2);
}

// This test has no expectation on the names, so it passes whether they are bound or not, and its
// result is the printed text.
TEST_F(ScriptNamesTest, NamesOfLaterSubsystemsAreReportedNotYetBound) {
    auto& lua = Start();
    std::vector<std::string> missing, nowBound;
    // The conditional picks one of the two vectors itself, not a copy, so push_back lands in the
    // right list. Both lists keep the order of kNotYetBound.
    for (const std::string name : kNotYetBound) (Reachable(lua, name) ? nowBound : missing).push_back(name);
    // With all five names missing, the line starts "not yet bound (5 of 5):" and the names follow.
    // The total comes from the array, so it stays right when entries are added or moved.
    std::cout << "not yet bound (" << missing.size() << " of " << std::size(kNotYetBound) << "):";
    for (const auto& n : missing) std::cout << ' ' << n;
    std::cout << '\n';
    // Printed only when a listed name has become reachable. Moving that name to kBound is done by
    // hand; from then on the first test fails if the name is lost again.
    if (!nowBound.empty()) {
        std::cout << "bound now, move to the checked list:";
        for (const auto& n : nowBound) std::cout << ' ' << n;
        std::cout << '\n';
    }
}

}  // namespace
}  // namespace host_tests
