// The engine's UI, tween and resource classes as scripts use them, through
// the game's script host.
#include "scripthost/HostFixture.h"

#include "engine/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "luabind/State.h"
#include "luabind/StackGuard.h"

namespace host_tests {
namespace {

using luabind::Value;

// Runs short Lua chunks against a started script host, then checks the values they return or the
// native objects they leave behind. Run hands its chunk to the Lua state of the manager it is
// given, so a test calls StartHost first. Lua locals end with their chunk, while globals stay for
// later chunks of the same test. That lets a test build objects in one chunk, advance the engine
// by some frames, and read the outcome in another.
class EngineBindingsTest : public HostTest {
protected:
    std::vector<Value> Run(orv::LuaManager& lua, const std::string& code) { return lua.state()->DoString(code); }
};

TEST_F(EngineBindingsTest, CanvasImageAndTextPropertiesRoundTrip) {
    auto& lua = StartHost();
    // The guard is made before the chunk runs, so the balance check further down covers the
    // handing over of the results as well as the calls inside the script.
    luabind::StackGuard guard(lua.state()->L());
    // The icon is parented under Root before image.canvas is read; without that parent the image
    // would have no canvas above it to report. The == comparisons check that two lookups of one
    // native object give values Lua treats as equal.
    auto r = Run(lua, R"LUA(
        local root = GameObject.NewUI('Root')
        local canvas = root:AddComponent('Canvas')
        canvas.sortingOrder = 3
        local icon = GameObject.NewUI('Icon')
        icon.transform:SetParent(root.transform, false)
        local image = icon:AddComponent('Image')
        image.color = Color.New(1, 0, 0, 0.5)
        image.raycastTarget = false
        image.fillAmount = 2
        local rt = icon.rectTransform
        rt.anchorMin = Vector2.New(0, 0)
        rt.anchorMax = Vector2.New(1, 1)
        rt.sizeDelta = Vector2.New(-20, -10)
        rt.anchoredPosition = Vector2.New(5, 6)
        rt.pivot = Vector2.New(0, 1)
        local label = GameObject.NewUI('Label')
        label.transform:SetParent(root.transform, false)
        local text = label:AddComponent('Text')
        text.text = 'hello'
        text.fontSize = 22
        text.alignment = Alignment.Center
        text.fontStyle = FontStyle.Bold
        local group = root:AddComponent('CanvasGroup')
        group.alpha = 0.25
        return icon:GetComponent('Image') == image, image.color.r, image.color.a, image.raycastTarget,
               image.fillAmount, rt.anchoredPosition.x, rt.sizeDelta.y, rt.pivot.y, image.canvas == canvas,
               label:GetComponent('Graphic') == text, text.text, text.fontSize, text.alignment, text.fontStyle,
               root:GetComponent('CanvasGroup').alpha, canvas.sortingOrder, icon:GetComponent('Text'))LUA");
    // The last value returned is nil and still counts, which makes 17. The assert stops the test
    // here because the lines below index up to r[16].
    ASSERT_EQ(r.size(), 17u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FLOAT_EQ(r[1].AsNumber(), 1);
    EXPECT_FLOAT_EQ(r[2].AsNumber(), 0.5);
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_FLOAT_EQ(r[4].AsNumber(), 1) << "fillAmount is clamped";
    EXPECT_FLOAT_EQ(r[5].AsNumber(), 5);
    EXPECT_FLOAT_EQ(r[6].AsNumber(), -10);
    EXPECT_FLOAT_EQ(r[7].AsNumber(), 1);
    EXPECT_TRUE(r[8].AsBool());
    EXPECT_TRUE(r[9].AsBool()) << "a Text is found as its base Graphic";
    EXPECT_EQ(r[10].AsString(), "hello");
    EXPECT_EQ(r[11].AsNumber(), 22);
    // Enum values reach Lua as plain numbers, hence the cast to double on the native side.
    EXPECT_EQ(r[12].AsNumber(), static_cast<double>(engine::Alignment::Center));
    EXPECT_EQ(r[13].AsNumber(), static_cast<double>(engine::FontStyle::Bold));
    EXPECT_FLOAT_EQ(r[14].AsNumber(), 0.25);
    EXPECT_EQ(r[15].AsNumber(), 3);
    EXPECT_TRUE(r[16].IsNil()) << "no Text on the image's object";
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();

    // The native side sees what the script set.
    auto* icon = engine::GameObject::Find("Root/Icon");
    // The script's locals are gone by now, but the engine still holds the object, and its path of
    // names follows the parenting done in the chunk.
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->GetComponent<engine::Image>(), nullptr);
    EXPECT_FALSE(icon->GetComponent<engine::Image>()->raycastTarget());
}

// Each bad request has to come out of Run as a C++ exception whose text holds the given fragment.
// The rows separate a name that is not known from a type that is known but cannot be added.
TEST_F(EngineBindingsTest, ComponentLookupErrors) {
    auto& lua = StartHost();
    // Probe is a global because each case below runs as its own chunk and has to find it again.
    Run(lua, "Probe = GameObject.NewUI('Probe')");
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"Probe:GetComponent('Nonsense')", "unknown component type 'Nonsense'"},
        {"Probe:AddComponent('LayoutGroup')", "cannot be added"},
        {"Probe:AddComponent('RectTransform')", "unknown component type 'RectTransform'"},
    };
    for (const auto& c : cases) {
        try {
            Run(lua, c.code);
            // This records a failure without leaving the loop, so one case that wrongly succeeds
            // does not hide the others.
            ADD_FAILURE() << c.code << " did not fail";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.code << ": " << e.what();
        }
    }
    // The transform is found by its own name.
    EXPECT_TRUE(Run(lua, "return Probe:GetComponent('RectTransform') == Probe.transform")[0].AsBool());
}

// The global Img keeps its Lua handle after the native image is gone. The handle must notice this
// itself: IsNull says true and a property read raises.
TEST_F(EngineBindingsTest, DestroyedImageReadsDestroyed) {
    auto& lua = StartHost();
    Run(lua, "Img = GameObject.NewUI('Pic'):AddComponent('Image') Object.Destroy(Img)");
    // A frame passes between the destroy and the reads, so the test does not rely on the destroy
    // taking effect at once.
    engine->RunFrames(1, 1.0 / 30);
    EXPECT_TRUE(Run(lua, "return IsNull(Img)")[0].AsBool());
    EXPECT_THROW(Run(lua, "return Img.color"), std::exception);
    // Unlike a property read, tostring does not raise on a dead handle and still gives the type
    // name, so a script can print it.
    EXPECT_EQ(Run(lua, "return tostring(Img)")[0].AsString(), "Image: destroyed");
}

TEST_F(EngineBindingsTest, TweenFromLuaRunsAndCallsBack) {
    auto& lua = StartHost();
    // Done holds two counts in one number: OnComplete adds 1 and the sequence's callback adds 10.
    // A repeated call of either would show as 12 or 21 instead of 11. Killed_ is written by the
    // killed tween's setter alone, so it stays nil unless that tween is applied.
    Run(lua, R"LUA(
        Value, Done, Steps = 0, 0, 0
        Obj = GameObject.New('Mover')
        T = Tweens.To(function() return Value end, function(v) Value = v end, 10, 0.5)
            :SetEase(Ease.Linear):OnUpdate(function() Steps = Steps + 1 end)
            :OnComplete(function() Done = Done + 1 end)
        Move = Obj.transform:TweenLocalMove(Vector3.New(4, 0, 0), 0.25):SetEase(Ease.Linear)
        Seq = Tweens.Sequence():AppendInterval(0.1):AppendCallback(function() Done = Done + 10 end)
        Killed = Tweens.To(function() return 0 end, function(v) Killed_ = v end, 1, 5)
        Killed:Kill()
    )LUA");
    // Three frames make 0.3 s. That is past the sequence's 0.1 s interval but short of the main
    // tween's 0.5 s, so the callback has run and Value is still on its way to 10.
    engine->RunFrames(3, 0.1);
    auto mid = Run(lua, "return Value, T:IsPlaying(), Done");
    // The value is only bounded, not pinned, so the test does not depend on how the first frame's
    // time is counted.
    EXPECT_GT(mid[0].AsNumber(), 0);
    EXPECT_LT(mid[0].AsNumber(), 10);
    EXPECT_TRUE(mid[1].AsBool());
    EXPECT_EQ(mid[2].AsNumber(), 10) << "the sequence's callback ran once";
    // The total is now 0.8 s, beyond the 0.5 s value tween and the 0.25 s move, so both must rest
    // exactly on their end values.
    engine->RunFrames(5, 0.1);
    auto end = Run(lua, R"LUA(return Value, Done, Steps > 2, T:IsActive(), Obj.transform.localPosition.x,
                              Killed:IsActive(), Killed_ == nil)LUA");
    EXPECT_FLOAT_EQ(end[0].AsNumber(), 10);
    EXPECT_EQ(end[1].AsNumber(), 11) << "OnComplete ran once";
    EXPECT_TRUE(end[2].AsBool());
    EXPECT_FALSE(end[3].AsBool()) << "auto-killed at its end; the handle reads inactive";
    EXPECT_FLOAT_EQ(end[4].AsNumber(), 4);
    EXPECT_FALSE(end[5].AsBool());
    EXPECT_TRUE(end[6].AsBool()) << "a killed tween never applied";
    // Settings on a dead handle do nothing and still chain.
    EXPECT_NO_THROW(Run(lua, "T:SetEase(Ease.OutBack):OnComplete(function() end):Kill()"));
}

TEST_F(EngineBindingsTest, ResourcesLoadTextAsset) {
    const fs::path resources = fs::path(engine->application().appDataFolder()) / "Resources";
    fs::create_directories(resources / "config");
    // The length is given because the text has a zero byte inside: 8 characters, the zero, then 3
    // more make 12. A plain literal would stop at 8. The stream is a temporary, so the file is
    // closed and complete before the script loads it.
    std::ofstream(resources / "config" / "notes.txt", std::ios::binary) << std::string("line one\0two", 12);
    auto& lua = StartHost();
    auto r = Run(lua, R"LUA(
        local a = Resources.Load('config/notes', AssetKind.TextAsset)
        local b = Resources.Load('config/notes')
        return a.text, #a.bytes, a == b, a.name, Resources.Load('config/missing'))LUA");
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0].AsString(), std::string("line one\0two", 12));
    EXPECT_EQ(r[1].AsNumber(), 12);
    // Asking with and without the asset kind must give equal assets for the same path.
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "config/notes");
}

TEST_F(EngineBindingsTest, LayoutRebuildFromLua) {
    auto& lua = StartHost();
    // With height control and forced expansion off, the rows keep the height of 20 from their
    // sizeDelta. RebuildNow lays the list out inside the chunk, so no frame has to run before the
    // positions are read.
    auto r = Run(lua, R"LUA(
        local list = GameObject.NewUI('List')
        local group = list:AddComponent('VerticalLayoutGroup')
        group.spacing = 5
        group.padding = RectOffset.New(1, 2, 3, 4)
        group.childControlHeight = false
        group.childForceExpandHeight = false
        for i = 1, 3 do
            local row = GameObject.NewUI('Row' .. i)
            row.transform:SetParent(list.transform, false)
            row.rectTransform.sizeDelta = Vector2.New(50, 20)
        end
        LayoutQueue.RebuildNow(list.rectTransform)
        return group.preferredHeight, group.padding.top,
               list.transform:GetChild(1).anchoredPosition.y - list.transform:GetChild(0).anchoredPosition.y)LUA");
    ASSERT_EQ(r.size(), 3u);
    // Three rows of 20, two gaps of 5 and the vertical padding of 3 and 4 give 77. The 1 and 2 of
    // the padding are horizontal and do not count here.
    EXPECT_FLOAT_EQ(r[0].AsNumber(), 3 * 20 + 2 * 5 + 3 + 4);
    EXPECT_EQ(r[1].AsNumber(), 3);
    // GetChild counts from 0. The second row sits one row height and one gap below the first, 20 +
    // 5, and the sign is negative because y grows upwards. Taking the difference leaves the top
    // padding out.
    EXPECT_FLOAT_EQ(r[2].AsNumber(), -25);
}

}  // namespace
}  // namespace host_tests

namespace host_tests {
namespace {

// What a forwarded pointer event looks like to a Lua handler.
TEST_F(EngineBindingsTest, PointerEventInfoReadsInHandler) {
    auto& lua = StartHost();
    // The handler copies what it needs into Seen while it runs, because the event is a local of
    // this test and the script should not keep it. The target is compared inside the handler, so
    // Seen holds booleans for it.
    Run(lua, R"LUA(
        Seen = {}
        function OnClick(e)
            Seen = {e.position.x, e.pressPosition.y, e.delta.x, e.button, e.clickCount,
                    e.pointerPress == Target, e.pointerCurrentRaycast.gameObject == Target, e.pointerDrag}
            e:Use()
        end
        Target = GameObject.NewUI('Button'))LUA");
    engine::GameObject* target = engine::GameObject::Find("Button");
    ASSERT_NE(target, nullptr);
    engine::PointerEventInfo data;
    data.position = {12, 34};
    data.pressPosition = {10, 30};
    data.delta = {2, 4};
    data.button = engine::InputButton::Right;
    data.clickCount = 2;
    // pointerDrag is left unset on purpose of the last entry, which must read as nil in Lua.
    data.pointerPress = target;
    data.pointerCurrentRaycast.gameObject = target;
    // The event goes in by address, so the handler's Use call acts on this very object, as the
    // used check at the end shows.
    lua.state()->Call("OnClick", &data);
    auto r = Run(lua, "return Seen[1], Seen[2], Seen[3], Seen[4], Seen[5], Seen[6], Seen[7], Seen[8]");
    // Naming the eight entries one by one keeps the count at 8 even though the last is nil; the
    // length of Seen would not be reliable with a nil at its end.
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsNumber(), 12);
    EXPECT_EQ(r[1].AsNumber(), 30);
    EXPECT_EQ(r[2].AsNumber(), 2);
    EXPECT_EQ(r[3].AsNumber(), static_cast<double>(engine::InputButton::Right));
    EXPECT_EQ(r[4].AsNumber(), 2);
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_TRUE(r[7].IsNil());
    EXPECT_TRUE(data.used());
}

}  // namespace
}  // namespace host_tests
