// Panels from prefab files: from a bundle and from the built-in resources,
// instantiated from Lua with working buttons, and written back by the
// prefab writer so that the written file builds the same panel.
#include "scripthost/HostFixture.h"

#include "engine/bundle/AssetBundleWriter.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/PrefabJson.h"
#include "engine/ui/UISystem.h"
#include "luabind/State.h"
#include "scripthost/fixtures/PanelPrefab.h"

namespace host_tests {
namespace {

// Both panel tests need a real font at this path: one packs its bytes into the bundle, the other
// copies it with fs::copy_file, which throws if the file is absent.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The helpers share state through Lua globals. Open sets Panel, Clicks, Title, OkButton and List,
// and ExpectWorkingPanel reads them, so Open must run first on the same Lua state.
class PanelPrefabsTest : public HostTest {
protected:
    engine::Input& input() { return engine::UISystem::Get().input(); }
    // Press and release get a frame each, so the event system can see the button go down in one
    // update and up in a later one.
    void Click(float x, float y) {
        input().SetMousePosition({x, y});
        input().PressMouseButton(0);
        engine->RunFrames(1, 0.1);
        input().ReleaseMouseButton(0);
        engine->RunFrames(1, 0.1);
    }
    // Instantiates `expression` (a prefab) under nothing and wires the OK button.
    void Open(orv::LuaManager& lua, const std::string& expression) {
        // The expression is pasted into Lua source, so it may be a call or the name of a global.
        // Clicks starts again at 0 with each Open, so a second panel's count owes nothing to the
        // first.
        lua.state()->DoString("EventSystem.EnsureWithPointerInput()\n"
                              "Panel = Instantiate(" + expression + ")\n" + R"LUA(
            Clicks = 0
            local ok = Panel.transform:Find('Ok').gameObject
            ok:GetComponent('UIEvent'):SetListener(UIEventKind.PointerClick, function() Clicks = Clicks + 1 end)
            Title = Panel.transform:Find('Title').gameObject:GetComponent('Text')
            OkButton = ok:GetComponent('Button')
            List = Panel.transform:Find('List').gameObject:GetComponent('ScrollRect')
        )LUA");
        engine->RunFrames(1, 0.1);
    }
    void ExpectWorkingPanel(orv::LuaManager& lua) {
        // One chunk returns all the values, so r[0] to r[6] follow the order of this list. The
        // `and` keeps a lost content link from raising a Lua error: r[5] would then be false
        // instead of a name.
        auto r = lua.state()->DoString(R"LUA(
            return Panel.name, Title.text, Title.font.faceCount, OkButton.colors.pressedColor.r,
                   OkButton.colors.normalColor.g, List.content ~= nil and List.content.gameObject.name,
                   Panel.transform:Find('Ok').gameObject:GetComponent('UIEvent').clickScale)LUA");
        ASSERT_EQ(r.size(), 7u);
        EXPECT_EQ(r[0].AsString(), "Panel(Clone)");
        EXPECT_EQ(r[1].AsString(), "Settings");
        EXPECT_GE(r[2].AsNumber(), 2);  // the bundle's face in front of the default chain
        EXPECT_NEAR(r[3].AsNumber(), 1, 1e-6);
        EXPECT_NEAR(r[4].AsNumber(), 0.5, 1e-6);  // the image's colour became the normal tint
        EXPECT_EQ(r[5].AsString(), "Content");
        EXPECT_TRUE(r[6].AsBool());
        Click(120, 20);
        EXPECT_EQ(lua.state()->GetGlobal("Clicks").AsNumber(), 1);
        Click(20, 20);  // the backdrop takes no clicks and is not the button
        EXPECT_EQ(lua.state()->GetGlobal("Clicks").AsNumber(), 1);
    }
};

TEST_F(PanelPrefabsTest, PanelFromABundleInstantiatesWithWorkingButtons) {
    engine::AssetBundleWriter writer;
    writer.Add("ui/Panel", engine::AssetKind::Prefab, Bytes(kPanelPrefabJson));
    std::ifstream font(kDejaVu, std::ios::binary);
    writer.Add("fonts/Title", engine::AssetKind::Font,
               std::vector<std::uint8_t>(std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()));
    const auto path = dir / "panels.bnd3d";
    writer.WriteFile(path);
    auto& lua = StartHost();
    // The path travels as a global, which spares quoting it inside Lua source.
    lua.state()->SetGlobal("BundlePath", path.string());
    lua.state()->DoString("Bundle = AssetBundle.LoadFromFile(BundlePath)");
    Open(lua, "Bundle:LoadAsset('ui/Panel', AssetKind.Prefab)");
    ExpectWorkingPanel(lua);
}

TEST_F(PanelPrefabsTest, PanelFromTheBuiltInResourcesAndItsWrittenCopyBuildTheSamePanel) {
    const auto res = dir / "resources";
    fs::create_directories(res / "ui");
    fs::create_directories(res / "fonts");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before anything loads it. Resources.Load later names it 'ui/Panel', without the extension.
    std::ofstream(res / "ui/Panel.prefab.json") << kPanelPrefabJson;
    fs::copy_file(kDejaVu, res / "fonts/Title.ttf");
    engine->settings().Set("paths.resources", res.string());
    auto& lua = StartHost();
    Open(lua, "Resources.Load('ui/Panel', AssetKind.Prefab)");
    ExpectWorkingPanel(lua);

    // Written back and read again, the tree and its links survive.
    auto written = lua.state()->DoString(R"LUA(
        local json = Prefab.ToJson(Panel)
        Object.Destroy(Panel)
        local copy = Prefab.FromJson('ui/Copy', json)
        local ok, err = pcall(Prefab.FromJson, 'ui/Bad', '[1, 2')
        return json, copy, ok, tostring(err))LUA");
    // The chunk writes the JSON while the panel is still alive and destroys it afterwards. The
    // broken text '[1, 2' goes through pcall, so its parse error comes back as written[2] and
    // written[3] instead of ending the chunk.
    ASSERT_EQ(written.size(), 4u);
    EXPECT_FALSE(written[2].AsBool());
    EXPECT_NE(written[3].AsString().find("Prefab.FromJson ui/Bad: "), std::string::npos) << written[3].AsString();
    const std::string json = written[0].AsString();
    EXPECT_NE(json.find("\"font\": {\n"), std::string::npos) << json;
    EXPECT_NE(json.find("\"kind\": \"font\""), std::string::npos);
    // The scroll list's link to its content is stored as a path from the panel's root, so it can
    // be bound again inside a new copy.
    EXPECT_NE(json.find("\"path\": \"List/Content\""), std::string::npos);
    engine->RunFrames(1, 0.1);
    // Open takes Lua source, so the copied prefab has to be reachable by a global name.
    lua.state()->SetGlobal("Written", written[1]);
    Open(lua, "Written");
    auto r = lua.state()->DoString("return Panel.name, List.content.gameObject.name, Title.text");
    // The JSON came from an instance already named Panel(Clone), and instantiating adds one more
    // suffix. The name 'ui/Copy' given to FromJson does not appear here.
    EXPECT_EQ(r[0].AsString(), "Panel(Clone)(Clone)");
    EXPECT_EQ(r[1].AsString(), "Content");
    EXPECT_EQ(r[2].AsString(), "Settings");
    Click(120, 20);
    EXPECT_EQ(lua.state()->GetGlobal("Clicks").AsNumber(), 1);
}

TEST_F(PanelPrefabsTest, InstantiateTakesLiveObjectsAndParents) {
    auto& lua = StartHost();
    // The parent may be a game object or its transform, and a component can be cloned as well as
    // an object. Without a parent argument the clone has none. The number 42 must raise an error,
    // which pcall turns into r[5] and r[6].
    auto r = lua.state()->DoString(R"LUA(
        local parent = GameObject.NewUI('Parent')
        local item = GameObject.NewUI('Item')
        item:AddComponent('Text').text = 'row'
        item:AddComponent('UIEvent').clickAudioPath = 'sfx/click'
        local a = Instantiate(item, parent)
        local b = Instantiate(item, parent.transform)
        local c = Object.Instantiate(item:GetComponent('Text'))
        local ok, err = pcall(Instantiate, 42)
        return a.transform.parent == parent.transform, b.transform.parent == parent.transform,
               c.transform.parent == nil, a:GetComponent('Text').text, a:GetComponent('UIEvent').clickAudioPath,
               ok, tostring(err))LUA");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "row");
    EXPECT_EQ(r[4].AsString(), "sfx/click");
    EXPECT_FALSE(r[5].AsBool());
    EXPECT_NE(r[6].AsString().find("not a prefab or a scene object"), std::string::npos);
}

}  // namespace
}  // namespace host_tests
