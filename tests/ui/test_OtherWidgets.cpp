// The picture series, the black-and-green hit mask, the spotlight overlay,
// the animation relay, the fitter, the font repair and the frame-rate
// overlay, natively and through Lua, under a manual clock.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/Application.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/text/Font.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFixture.h"
#include "luabind/State.h"
#include "luabind/StackGuard.h"
#include "ui/DynamicFontChecker.h"
#include "ui/FPSDisplay.h"
#include "ui/UIAnimationEvent.h"
#include "ui/UIFocusEffect.h"
#include "ui/UIFocusOverlay.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIRawImageRaycastMask.h"
#include "ui/UIWidgets_lua.h"

namespace engine {
void RegisterEngineClasses(luabind::State& lua);
void RegisterUIClasses(luabind::State& lua);
}  // namespace engine

namespace {

using engine::Vector2;

// Base for the native widget tests; the Lua tests derive from it and add a script state.
class OtherWidgetsTest : public testing_support::UITest {
protected:
    void TearDown() override {
        // The setter is static and outlives a test, while the series test installs a lambda that
        // holds a local vector by reference. Left in place, a later test would call into a dead
        // stack frame, and the test that expects no picture source would find one.
        orv::UIRawImageEx::SetPictureSetter(nullptr);
        UITest::TearDown();
    }
    // Outlives the engine: texts keep a plain pointer to their font.
    std::unique_ptr<engine::Font> ownFont;
};

TEST_F(OtherWidgetsTest, PictureSeriesShowsEachNumberedPictureThenEndsOnce) {
    std::vector<std::string> shown;
    // The return value tells the widget whether the picture could be shown. This one setter serves
    // both widgets below: it records every name asked for and refuses only gap_2.
    orv::UIRawImageEx::SetPictureSetter([&](const std::string& name, engine::RawImage&) {
        shown.push_back(name);
        return name != "gap_2";
    });
    auto* fx = Element("Fx", 0, 0, 50, 50)->AddComponent<orv::UIRawImageEx>();
    int ended = 0;
    fx->SetLoopEndCallBack([&] { ++ended; });
    // Three pictures at 0.1 s each, played once, take about 0.3 s. The six frames of 0.1 s run
    // well past that, so a second call of the end callback would show up in the count.
    fx->ContinuedPlay("fx", 1, 3, 0.1f, 1);
    Frames(6, 0.1);
    EXPECT_EQ(shown, (std::vector<std::string>{"fx_1", "fx_2", "fx_3"}));
    EXPECT_FALSE(fx->enabled());
    EXPECT_EQ(ended, 1);

    // A missing picture is skipped with one warning, however often it comes round.
    auto* gap = Element("Gap", 0, 0, 50, 50)->AddComponent<orv::UIRawImageEx>();
    // Three rounds of three pictures take about 0.9 s and the 14 frames give 1.4 s, so gap_2 comes
    // up again after its first refusal while the log must still hold a single warning.
    gap->ContinuedPlay("gap", 1, 3, 0.1f, 3);
    Frames(14, 0.1);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "gap_2"));
}

TEST_F(OtherWidgetsTest, PictureSeriesRefusesBadCountsAndIntervalsAndWarnsWithoutASource) {
    auto* fx = Element("Fx", 0, 0, 50, 50)->AddComponent<orv::UIRawImageEx>();
    // A refused call must leave the series stopped, so isContinued is checked after each bad
    // argument: first an interval of zero, then a count of zero.
    fx->ContinuedPlay("fx", 1, 3, 0.0f, -1);
    EXPECT_FALSE(fx->isContinued);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "not positive"));
    fx->ContinuedPlay("fx", 1, 0, 0.1f, -1);
    EXPECT_FALSE(fx->isContinued);
    // The refusals above have logged already; without clearing them the exact count of one warning
    // below would be wrong.
    log.Clear();
    fx->ContinuedPlay("fx", 1, 3, 0.1f, -1);  // no picture source installed
    Frames(5, 0.1);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    // A single pass would be over after about 0.3 s. Still being enabled after 0.5 s shows that a
    // last argument of -1 keeps the series going, even with nothing to show.
    EXPECT_TRUE(fx->enabled());
}

// An 8 x 8 mask: a black border, one green pixel, white inside.
engine::Texture2D* BorderedMask() {
    auto* t = engine::Texture2D::Create(8, 8, engine::TextureFormat::RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Column and row 0 and 7 form the border, which leaves a 6 x 6 white interior for the
            // two green pixels set afterwards.
            const bool border = x == 0 || y == 0 || x == 7 || y == 7;
            t->SetPixel(x, y, border ? engine::Color{0, 0, 0, 1} : engine::Color::white());
        }
    t->SetPixel(4, 4, engine::Color{0, 1, 0, 1});
    t->SetPixel(5, 5, engine::Color{0, 0.5f, 0, 1});  // not pure green: takes touches
    return t;
}

TEST_F(OtherWidgetsTest, MaskLetsTouchesThroughBlackAndGreenPixelsOnly) {
    auto* go = Element("Mask", 0, 0, 80, 80);  // 10 screen pixels per texture pixel
    auto* raw = go->AddComponent<engine::RawImage>();
    raw->SetTexture(BorderedMask());
    auto* mask = go->AddComponent<orv::UIRawImageRaycastMask>();
    struct Case {
        Vector2 point;
        bool accepted;
    };
    // Dividing a point by 10 gives its texture pixel: (75, 40) is column 7 and (40, 79) is row 7,
    // both border, while (65, 65) is pixel (6, 6), the last white one. (45, 45) meets the pure
    // green pixel (4, 4) and (55, 55) the half green one at (5, 5).
    const Case cases[] = {{{5, 5}, false},   {{75, 40}, false}, {{40, 79}, false}, {{15, 15}, true},
                          {{65, 65}, true},  {{45, 45}, false}, {{55, 55}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(mask->IsRaycastLocationValid(c.point, nullptr), c.accepted) << c.point.x << "," << c.point.y;
    // The event system asks the mask: the border is not a hit, the inside is.
    EXPECT_TRUE(HitNames({5, 5}).empty());
    EXPECT_EQ(HitNames({20, 20}), std::vector<std::string>{"Mask"});

    // Only the top half of the texture shown: the same screen point reads another row.
    raw->SetUVRect({0, 0.5f, 1, 0.5f});
    // With the rect starting at 0.5 and 0.5 high, screen y 5 of 80 reads v = 0.5 + 0.5 * 5 / 80 =
    // 0.53, which is row 4 of 8. Screen y 75 reads v = 0.97, row 7. Column 1 is inside the border
    // in both cases.
    EXPECT_TRUE(mask->IsRaycastLocationValid({15, 5}, nullptr));    // row 4, inside the border
    EXPECT_FALSE(mask->IsRaycastLocationValid({15, 75}, nullptr));  // row 7, the border

    // Without a texture there is no pixel to judge by, and the mask refuses the point. (15, 15)
    // was accepted with the texture in place.
    raw->SetTexture(nullptr);
    EXPECT_FALSE(mask->IsRaycastLocationValid({15, 15}, nullptr));
}

TEST_F(OtherWidgetsTest, MaskOverAnUnreadableTextureWarnsRemovesItselfAndTakesAllTouches) {
    auto* go = Element("Mask", 0, 0, 80, 80);
    auto* raw = go->AddComponent<engine::RawImage>();
    auto* texture = BorderedMask();
    // The second argument makes the texture unreadable, so this has to follow the pixel writes in
    // BorderedMask.
    texture->Apply(false, true);
    raw->SetTexture(texture);
    go->AddComponent<orv::UIRawImageRaycastMask>();
    EXPECT_TRUE(HitNames({40, 40}).empty());
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "Mask texture not readable, set your sprite to Texture "
                                                               "Type 'Advanced' and check 'Read/Write Enabled'\n"));
    // The component is looked for only after a frame has passed, and it must be gone by then. The
    // point (5, 5) is a black border pixel that a working mask would let through; with the mask
    // removed, the plain image takes it.
    Frames(1);
    EXPECT_EQ(go->GetComponent<orv::UIRawImageRaycastMask>(), nullptr);
    EXPECT_EQ(HitNames({5, 5}), std::vector<std::string>{"Mask"});
    // The later hit test must not add a second warning.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
}

// Whether some triangle of the mesh covers the local point.
bool Covered(const engine::VertexHelper& mesh, Vector2 p) {
    // Reads a vertex by its index and drops z, as the test works in the plane of the overlay.
    const auto at = [&](int i) {
        engine::UIVertex v;
        mesh.PopulateUIVertex(v, i);
        return Vector2{v.position.x, v.position.y};
    };
    const auto inside = [&](Vector2 a, Vector2 b, Vector2 c) {
        // Cross product of the edge u to v with the vector from u to p. Its sign tells on which
        // side of the edge p lies, and zero means p is on the line.
        const auto side = [&](Vector2 u, Vector2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
        // Only mixed signs put the point outside. This accepts either winding order, and a point
        // exactly on an edge counts as covered.
        return !(negative && positive);
    };
    // Takes the vertices four at a time as a quad, split into triangles 0-1-2 and 2-3-0. The
    // mesh's own triangle list is not consulted, so this holds only for meshes whose quads are
    // laid down in that order.
    for (int q = 0; q + 3 < mesh.currentVertCount(); q += 4)
        if (inside(at(q), at(q + 1), at(q + 2)) || inside(at(q + 2), at(q + 3), at(q))) return true;
    return false;
}

TEST_F(OtherWidgetsTest, SpotlightShrinksItsClearCircleOntoTheFocusInFourTenthsOfASecond) {
    auto* go = Element("Focus", 0, 0, 400, 300);
    auto* overlay = go->AddComponent<orv::UIFocusOverlay>();
    auto* focus = go->AddComponent<orv::UIFocusEffect>();
    // One frame has to pass before the focus material is read.
    Frames(1);
    engine::Material* m = focus->focusMaterial.Get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(overlay->material(), m);
    EXPECT_FLOAT_EQ(m->GetFloat("_Radius"), 1000.0f);
    // The mesh is rebuilt by hand before each look at it, so that it reflects the material's
    // current centre and radius.
    overlay->Rebuild();
    EXPECT_FALSE(Covered(overlay->mesh(), {10, 10}));  // at rest the hole clears the screen

    focus->Play({100, 200}, 30);
    EXPECT_FLOAT_EQ(focus->miniRaduis, 30.0f);
    // Five frames of 0.1 s make 0.5 s, more than the 0.4 s the shrink takes, so the radius has
    // settled.
    Frames(5, 0.1);
    EXPECT_NEAR(m->GetFloat("_Radius"), 30.0f, 1e-3f);
    overlay->Rebuild();
    EXPECT_FALSE(Covered(overlay->mesh(), {100, 200}));
    // The probes at 28 and 33 px keep a little away from the radius of 30, because straight-edged
    // triangles can only approximate a circle.
    EXPECT_FALSE(Covered(overlay->mesh(), {100 + 28, 200}));
    EXPECT_FALSE(Covered(overlay->mesh(), {100, 200 - 28}));
    EXPECT_TRUE(Covered(overlay->mesh(), {100 + 33, 200}));
    // An offset of (22, 22) is about 31.1 px from the centre: just outside the circle, yet inside
    // the 60 px square around it. A square hole would fail here.
    EXPECT_TRUE(Covered(overlay->mesh(), {100 + 22, 200 + 22}));  // outside the circle's corner
    EXPECT_TRUE(Covered(overlay->mesh(), {5, 5}));
    EXPECT_TRUE(Covered(overlay->mesh(), {395, 295}));

    focus->Play({390, 10}, 50);  // a hole across the corner is cut at the edges
    Frames(1, 0.1);
    // Reset comes after 0.1 s, with the shrink still under way. The five frames that follow would
    // be enough to finish it if it were still running.
    focus->Reset();
    Frames(5, 0.1);
    EXPECT_FLOAT_EQ(m->GetFloat("_Radius"), 1000.0f);  // the paused shrink does not go on
    EXPECT_EQ(m->GetVector("_Center").x, 0.0f);
}

TEST_F(OtherWidgetsTest, FontRepairMarksTheActiveTextsOfTheRebuiltFontOnly) {
    engine::FontOptions small = engine::FontOptions::Defaults();
    // A 64 x 64 atlas has 4096 pixels. The 62 characters requested below at size 24 would have
    // about 66 pixels each, roughly 8 x 8, so they cannot fit and the atlas must be rebuilt. The
    // larger maximum leaves room to grow.
    small.atlasInitialSize = 64;
    small.atlasMaxSize = 512;
    ownFont = engine::Font::Load(small);
    engine::Font* rebuilt = ownFont.get();
    ASSERT_NE(rebuilt, nullptr);
    auto* checker = engine::GameObject::Create("Checker")->AddComponent<orv::DynamicFontChecker>();
    // Makes a text element with the given font, so that the three texts below differ only in their
    // font and in whether they are active.
    const auto text = [&](const char* name, engine::Font* font) {
        auto* t = Element(name, 0, 0, 100, 40)->AddComponent<engine::Text>();
        t->SetFont(font);
        t->SetText("abc");
        return t;
    };
    text("A", rebuilt);
    text("Other", &SharedFont());
    // Uses the rebuilt font but is inactive, so the repair must pass it over.
    text("Hidden", rebuilt)->gameObject()->SetActive(false);
    Frames(1);
    rebuilt->RequestCharactersInTexture("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz", 24);
    // The rebuild only marks the checker dirty; the repair itself is seen after the next frame,
    // which also clears the mark and the font.
    EXPECT_TRUE(checker->isDirty);
    Frames(1);
    EXPECT_FALSE(checker->isDirty);
    EXPECT_EQ(checker->dirtyFont, nullptr);
    // Of the three texts only A counts: Other has a different font and Hidden is inactive.
    EXPECT_EQ(checker->lastRepaired(), 1);
}

TEST_F(OtherWidgetsTest, FrameRateOverlaySmoothsTheFrameTimeAndKeepsTheTargetRate) {
    // 0.0123 s is 12.3 ms, and 1 / 0.0123 is 81.3, printed as 81. A frame time of zero has no rate
    // to divide out and must print 0 fps.
    EXPECT_EQ(orv::FPSDisplay::FormatLine(0.0123f), "12.3 ms (81 fps)");
    EXPECT_EQ(orv::FPSDisplay::FormatLine(0.0f), "0.0 ms (0 fps)");
    auto* fps = engine::GameObject::Create("Fps")->AddComponent<orv::FPSDisplay>();
    Frames(1, 0.1);
    EXPECT_EQ(engine->application().targetFrameRate(), 60);
    // Each frame moves the smoothed time a tenth of the way to the real one: from 0 towards 0.1
    // gives 0.01, and the next frame gives 0.01 + 0.1 * 0.09 = 0.019.
    EXPECT_NEAR(fps->deltaTime, 0.01f, 1e-4f);
    // A rate set from elsewhere lasts only until the overlay's next frame, which puts 60 back.
    engine->application().SetTargetFrameRate(20);
    Frames(1, 0.1);
    EXPECT_EQ(engine->application().targetFrameRate(), 60);
    EXPECT_NEAR(fps->deltaTime, 0.019f, 1e-4f);
    ASSERT_NE(fps->label(), nullptr);
    EXPECT_EQ(fps->label()->text(), orv::FPSDisplay::FormatLine(fps->deltaTime));
    EXPECT_EQ(fps->label()->fontSize(), 300 * 4 / 100);
    EXPECT_EQ(fps->label()->color(), (engine::Color{0, 0, 0.5f, 1}));
}

// Adds a Lua state that knows the engine's classes and these widgets.
class OtherWidgetsLuaTest : public OtherWidgetsTest {
protected:
    void SetUp() override {
        OtherWidgetsTest::SetUp();
        engine::RegisterEngineClasses(lua);
        engine::RegisterUIClasses(lua);
        orv::RegisterUIWidgets(lua);
    }
    // As a member, the state lives until the fixture is destroyed, which gtest does after
    // TearDown.
    luabind::State lua;
};

TEST_F(OtherWidgetsLuaTest, ScriptsAddTheWidgetsByNameAndDriveThem) {
    auto* go = Element("Panel", 0, 0, 100, 100);
    lua.SetGlobal("go", go);
    // Notes the height of the Lua stack here; the check at the end of the test fails if a bound
    // call left values behind or took too many away.
    luabind::StackGuard guard(lua.L());
    // The relay hands itself to its callback. The script compares that argument with the object it
    // got from AddComponent, and reads back through it the table it stored in parameter.
    lua.DoString(R"(
        relay = go:AddComponent('UIAnimationEvent')
        relay.parameter = { id = 7 }
        relay:SetAnimateCallBck(function(self) got = self.parameter.id; same = self == relay end)
        relay:AnimateCallLua()
        fitter = go:AddComponent('SizeFitter')
        fitter:SetDirty()
        ex = go:AddComponent('UIRawImageEx')
        ex:ContinuedPlay('fx', 1, 3, 0.5, -1)
        playing = ex.isContinued and ex.rootName == 'fx' and ex.TextureCount == 3
        mask = go:AddComponent('UIRawImageRaycastMask')
        masked = mask:IsRaycastLocationValid(Vector2.New(5, 5))
        focus = go:AddComponent('UIFocusEffect')
        fps = go:AddComponent('FPSDisplay')
        checker = go:AddComponent('DynamicFontChecker')
        found = go:GetComponent('UIFocusEffect') == focus and fps.target == 60 and checker.isDirty == false)");
    EXPECT_EQ(lua.DoString("return got").at(0).AsNumber(), 7);
    EXPECT_TRUE(lua.DoString("return same").at(0).AsBool());
    EXPECT_TRUE(lua.DoString("return playing").at(0).AsBool());
    EXPECT_FALSE(lua.DoString("return masked").at(0).AsBool());  // no texture: no hit
    EXPECT_TRUE(lua.DoString("return found").at(0).AsBool());
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();
}

TEST_F(OtherWidgetsLuaTest, ScriptsReadAndWriteTheSpotlightMaterialsVectors) {
    auto* go = Element("Focus", 0, 0, 400, 300);
    go->AddComponent<orv::UIFocusOverlay>();
    auto* focus = go->AddComponent<orv::UIFocusEffect>();
    Frames(1);
    focus->Play({100, 200}, 30);
    lua.SetGlobal("focus", focus);
    luabind::StackGuard guard(lua.L());
    // The four numbers are copied into a table ahead of SetVector, so the later write cannot alter
    // what is compared. The copied material is made after the write and must carry the new vector.
    lua.DoString(R"(
        m = focus.focusMaterial
        c = m:GetVector('_Center')
        before = { c.x, c.y, c.z, c.w }
        hasCenter, hasRadius, hasOther = m:HasProperty('_Center'), m:HasProperty('_Radius'), m:HasProperty('_Other')
        unset = m:GetVector('_Other')
        m:SetVector('_Center', Vector4.New(1, 2, 3, 4))
        copy = Material.New(m):GetVector('_Center'))");
    // Lua tables count from 1, hence i + 1. Play was given a two-part position, so z and w are 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lua.DoString("return before[" + std::to_string(i + 1) + "]").at(0).AsNumber(),
                  (std::array<double, 4>{100, 200, 0, 0}[i]));
    EXPECT_TRUE(lua.DoString("return hasCenter and hasRadius and not hasOther").at(0).AsBool());
    EXPECT_TRUE(lua.DoString("return unset.x == 0 and unset.w == 0").at(0).AsBool());
    // Read natively: the script's write has reached the component's own material, not a copy of
    // it.
    EXPECT_EQ(focus->focusMaterial->GetVector("_Center").z, 3.0f);
    EXPECT_TRUE(lua.DoString("return copy.x == 1 and copy.w == 4").at(0).AsBool());
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();
}

TEST_F(OtherWidgetsLuaTest, ScriptsFocusAtAVector3OrAVector2Position) {
    auto* go = Element("Focus", 0, 0, 400, 300);
    go->AddComponent<orv::UIFocusOverlay>();
    auto* focus = go->AddComponent<orv::UIFocusEffect>();
    Frames(1);
    lua.SetGlobal("focus", focus);
    luabind::StackGuard guard(lua.L());
    struct Case {
        const char* call;
        engine::Vector4 center;
        float radius;
    };
    // A Vector3 passes its z on into the centre (5 here), while a Vector2 leaves z at 0. The
    // second case runs on the same component, so it also shows that a new Play replaces the
    // earlier centre, including its z of 5.
    for (const Case& c : {Case{"focus:Play(Vector3.New(120, 80, 5), 40)", {120, 80, 5, 0}, 40},
                          Case{"focus:Play(Vector2.New(30, 60), 25)", {30, 60, 0, 0}, 25}}) {
        SCOPED_TRACE(c.call);
        lua.DoString(c.call);
        // Half a second again outlasts the shrink, so the radius can be compared with its final
        // value.
        Frames(5, 0.1);
        const engine::Vector4 center = focus->focusMaterial->GetVector("_Center");
        EXPECT_EQ(center.x, c.center.x);
        EXPECT_EQ(center.y, c.center.y);
        EXPECT_EQ(center.z, c.center.z);
        EXPECT_EQ(center.w, c.center.w);
        EXPECT_EQ(focus->miniRaduis, c.radius);
        EXPECT_NEAR(focus->focusMaterial->GetFloat("_Radius"), c.radius, 1e-3f);
    }
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();
}

// A script-set value reaches the listeners like a drag does, once the
// slider has started; a value set in the frame the slider was added only
// reaches the engine's own value listeners.
TEST_F(OtherWidgetsLuaTest, ScriptSetSliderValuesCallTheListenersOnceTheSliderHasStarted) {
    auto* go = Element("Slider", 0, 0, 200, 20);
    lua.SetGlobal("go", go);
    luabind::StackGuard guard(lua.L());
    lua.DoString(R"(
        calls, engineCalls = {}, {}
        slider = go:AddComponent('UISlider')
        slider.parameter = 'volume'
        local function listener(s)
            calls[#calls + 1] = string.format('%s=%.2f', s.parameter, s.value)
            sameSlider = s == slider
        end
        slider:AddListener(listener)
        slider:AddListener(listener)  -- once only
        slider:AddValueChangedListener(function(v) engineCalls[#engineCalls + 1] = string.format('%.2f', v) end)
        slider.value = 0.7)");
    // Joins a Lua list into one string, so that a single comparison checks the values, their
    // number and their order.
    auto joined = [&](const char* list) {
        return lua.DoString(std::string("return table.concat(") + list + ", ' ')").at(0).AsString();
    };
    EXPECT_EQ(joined("calls"), "");  // not started yet
    EXPECT_EQ(joined("engineCalls"), "0.70");
    Frames(1);
    // Four changes but two calls: 0.3 reports, the repeated 0.3 changes nothing,
    // SetValueWithoutNotify moves to 0.5 silently, and the normalized value 1 reports again. Each
    // report appears once although the listener was added twice, and the 0.7 set before the start
    // is not delivered late.
    lua.DoString("slider.value = 0.3; slider.value = 0.3; slider:SetValueWithoutNotify(0.5); slider.normalizedValue = 1");
    EXPECT_EQ(joined("calls"), "volume=0.30 volume=1.00");
    EXPECT_TRUE(lua.DoString("return sameSlider").at(0).AsBool());
    EXPECT_TRUE(guard.Balanced()) << guard.Delta();
}

}  // namespace
