// Screens built by scripts alone: a text drawn with the default font, a
// click through the pointer input module reaching a Lua handler, input
// polling.
#include "scripthost/HostFixture.h"

#include "engine/gfx/UIRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/window/AppWindow.h"
#include "luabind/State.h"

namespace host_tests {
namespace {

// Builds a canvas with a panel, a label and a button; the button's UIEvent
// handler counts clicks and rewrites the label.
const char* kScreen = R"LUA(
    EventSystem.EnsureWithPointerInput()
    local root = GameObject.NewUI('Canvas')
    root:AddComponent('Canvas')
    local function place(go, x, y, w, h)
      go.transform:SetParent(root.transform, false)
      local rt = go.rectTransform
      rt.anchorMin = Vector2.New(0, 0); rt.anchorMax = Vector2.New(0, 0); rt.pivot = Vector2.New(0, 0)
      rt.sizeDelta = Vector2.New(w, h); rt.anchoredPosition = Vector2.New(x, y)
    end
    local label = GameObject.NewUI('Label')
    place(label, 0, 0, 200, 40)
    Label = label:AddComponent('Text')
    Label.text = 'HELLO'
    Label.fontSize = 32
    Label.color = Color.New(1, 1, 1, 1)
    local button = GameObject.NewUI('Button')
    place(button, 100, 60, 80, 30)
    button:AddComponent('Image').color = Color.New(0, 0, 1, 1)
    button:AddComponent('Button')
    button:AddComponent('UIEvent')
    Clicks = 0
    button:GetComponent('UIEvent'):SetListener(UIEventKind.PointerClick, function(e)
      Clicks = Clicks + 1
      Label.text = 'CLICKED AT ' .. math.floor(e.eventData.position.x)
    end)
)LUA";

class ScriptScreensTest : public HostTest {
protected:
    // Input is fed straight into the UI system, so a click takes the same way through the event
    // system to Lua as in a running program.
    engine::Input& input() { return engine::UISystem::Get().input(); }
};

TEST_F(ScriptScreensTest, LuaMadeTextDrawsGlyphPixelsWithTheDefaultFont) {
    auto window = engine::AppWindow::Open({"test", 200, 100, true});
    ASSERT_TRUE(window);
    window->Attach(*engine);
    auto& lua = StartHost();
    lua.state()->DoString(kScreen);
    // Measured before any frame is drawn. A font without usable glyphs would give hardly any
    // width, so this separates a font problem from a drawing problem.
    EXPECT_GT(lua.state()->DoString("return Label.preferredWidth")[0].AsNumber(), 40);
    engine->RunFrames(2, 0.1);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(window->uiRenderer().ReadPixels(w, h, rgba));
    // White glyph pixels in the label's rectangle (bottom 40 rows, left 200).
    int white = 0;
    for (int y = h - 40; y < h; ++y)
        for (int x = 0; x < 200 && x < w; ++x) {
            // Four bytes per pixel, rows one after another: with w = 200, the pixel at x = 10, y =
            // 60 starts at (60 * 200 + 10) * 4 = 48040.
            const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
            // All three channels must be high, so softened glyph edges are left out and the
            // button's pure blue could not count either.
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    EXPECT_GT(white, 50);
    window->Detach();
}

TEST_F(ScriptScreensTest, ClickThroughThePointerInputModuleReachesTheLuaHandler) {
    auto& lua = StartHost();
    lua.state()->DoString(kScreen);
    engine->RunFrames(1, 0.1);  // canvases start and get their hit testers
    // The button covers x from 100 to 180 and y from 60 to 90, so this point is inside it. The
    // handler writes the x it received into the label, which also proves that the position
    // arrives.
    input().SetMousePosition({120, 70});
    input().PressMouseButton(0);
    engine->RunFrames(1, 0.1);
    input().ReleaseMouseButton(0);
    engine->RunFrames(1, 0.1);
    EXPECT_EQ(lua.state()->GetGlobal("Clicks").AsNumber(), 1);
    EXPECT_EQ(lua.state()->DoString("return Label.text")[0].AsString(), "CLICKED AT 120");
    // A click outside the button reaches nothing.
    input().SetMousePosition({10, 90});
    // At x = 10 the pointer is left of the button, so the count must stay at 1.
    input().PressMouseButton(0);
    engine->RunFrames(1, 0.1);
    input().ReleaseMouseButton(0);
    engine->RunFrames(1, 0.1);
    EXPECT_EQ(lua.state()->GetGlobal("Clicks").AsNumber(), 1);
}

TEST_F(ScriptScreensTest, ScriptsPollPointerKeysTouchesAndText) {
    auto& lua = StartHost();
    // Each update appends what it sees in a fixed order: button, f3, space, touch, text. 'none' is
    // added only while Seen is empty, so it appears once, in the first frame without input.
    lua.state()->DoString(R"LUA(
        Seen = {}
        FrameEvents.OnUpdate:Add(function()
          if Input.GetMouseButtonDown(0) then Seen[#Seen + 1] = 'down@' .. Input.mousePosition.x end
          if Input.GetKeyDown('f3') then Seen[#Seen + 1] = 'f3' end
          if Input.GetKey('space') then Seen[#Seen + 1] = 'space' end
          if Input.touchCount > 0 then
            local t = Input.GetTouch(0)
            Seen[#Seen + 1] = 'touch' .. t.fingerId .. ':' .. tostring(t.phase == TouchPhase.Began)
          end
          if Input.inputString ~= '' then Seen[#Seen + 1] = 'text:' .. Input.inputString end
          if Input.GetTouch(5) == nil and #Seen == 0 then Seen[#Seen + 1] = 'none' end
        end)
    )LUA");
    engine::UISystem::Get();
    engine->RunFrames(1, 0.1);
    // All input is queued before one frame, so a single update must report all of it.
    input().SetMousePosition({30, 40});
    input().PressMouseButton(0);
    input().PressNamedKey("f3");
    input().PressNamedKey("space");
    input().BeginTouch(7, {5, 5});
    input().AddText("hé");
    engine->RunFrames(1, 0.1);
    engine->RunFrames(1, 0.1);  // held keys stay, the rest was this frame only
    input().ReleaseNamedKey("space");
    engine->RunFrames(1, 0.1);
    auto r = lua.state()->DoString("return table.concat(Seen, ',')");
    // After 'none', the second frame gives the five entries from down@30 to text:hé. The third
    // keeps the held space and the touch, which is no longer in its Began phase. In the fourth,
    // space is released and only the touch remains, as nothing ended it.
    EXPECT_EQ(r[0].AsString(), "none,down@30,f3,space,touch7:true,text:hé,space,touch7:false,touch7:false");
}

}  // namespace
}  // namespace host_tests
