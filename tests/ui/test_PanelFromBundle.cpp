// A panel as the game ships it: prefab JSON in a bundle, created by a
// script through PanelManager.CreatePanel under the "GuiCamera" canvas,
// driven by its Lua table through the UIController on its root, and
// clicked through the event system.
#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasHitTester.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "framework/LuaBehaviour.h"
#include "luabind/State.h"
#include "scripthost/ManagerFixture.h"
#include "scripthost/PanelManager.h"
#include "scripthost/ResourceManager.h"
#include "ui/UIController.h"
#include "ui/UIEvent.h"
#include "ui/UIPolygon.h"
#include "ui/UIRawImageEx.h"
#include "ui/UIText.h"

namespace {

// The login panel: a full-screen root with a UIController that lists its
// button (a UIEvent over an image, 100 x 40 at (10, 10)) and the button's label.
constexpr const char* kLoginPanel = R"({"root": {
    "name": "LoginPanel", "rect": true,
    "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "sizeDelta": [0, 0]},
    "components": [{"type": "UIController", "fields": {
        "events": [{"path": "Ok", "component": "UIEvent"}],
        "texts": [{"path": "Ok/Label", "component": "Text"}]}}],
    "children": [{"name": "Ok", "rect": true,
        "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                      "anchoredPosition": [10, 10], "sizeDelta": [100, 40]},
        "components": [{"type": "Image"}, {"type": "UIEvent"}],
        "children": [{"name": "Label", "rect": true, "components": [{"type": "Text", "fields": {"text": "@5@"}}]}]}]}})";

// Plays the game's side of the panel. string.Get supplies the words for id 5, which the prefab's
// label carries as @5@, and the other functions leave their results in globals for the test to
// read. CreatePanel is given Login, while the prefab, its table and its root are all called
// LoginPanel.
constexpr const char* kLoginScript = R"(
    function string.Get(id) if id == 5 then return "Sign in" end end
    LoginPanel = {}
    function LoginPanel.Initialize(root) initialized = root.name end
    function LoginPanel.Awake(go)
        local panel = go:GetComponent('UIController')
        panel:Initialize('LoginPanel')
        clicks = 0
        panel:FindEvent('Ok'):SetListener(UIEventKind.PointerClick, function(button)
            clicks = clicks + 1
            clickedOn = button.gameObject.name
        end)
        opened = panel:Open()
    end
    function CreateLogin()
        Facade.GetManager('PanelManager'):CreatePanel('Login', function(go) created = go.name end)
    end
)";

// Sets up what a panel needs to come to life: a bundle on disk, a tagged canvas with hit testing,
// an event system, the two managers and a running script host.
class PanelFromBundleTest : public host_tests::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        engine::AssetBundleWriter writer;
        writer.Add("ui/LoginPanel", engine::AssetKind::Prefab, Bytes(kLoginPanel));
        host_tests::fs::create_directories(Persistent());
        // The file name is the panel's name in lower case plus the bundle extension; scripts ask
        // for it as Login.
        writer.WriteFile(Persistent() / (std::string("login") + orv::AppConst::ExtName()));

        auto* gui = engine::GameObject::Create("UICanvas", true);
        // The panel manager finds the parent for new panels by this tag, not by the object's name.
        gui->SetTag("GuiCamera");
        gui->AddComponent<engine::Canvas>();
        gui->AddComponent<engine::CanvasHitTester>();
        auto* es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::InputDispatcher>();

        auto& facade = orv::Facade::Instance();
        // The script reaches PanelManager by the name given here, through Facade.GetManager.
        facade.AddManager<orv::ResourceManager>("ResourceManager");
        facade.AddManager<orv::PanelManager>("PanelManager");
        // The script has to be on disk before DoFile loads it at the end of SetUp.
        WriteScript("LoginPanel", kLoginScript);
        lua = &StartHost();
        lua->DoFile("LoginPanel");
    }
    // Evaluates the name as a Lua expression and returns its first result. A global that was not
    // set comes back as nil, so check the type before converting when it may be missing.
    luabind::Value Global(const std::string& name) { return lua->state()->DoString("return " + name).at(0); }
    void Click(engine::Vector2 p) {
        auto& input = engine::UISystem::Get().input();
        input.SetMousePosition(p);
        Frames(1);
        input.PressMouseButton(0);
        Frames(1);
        input.ReleaseMouseButton(0);
        Frames(1);
    }

    // Points at the script host that StartHost returned by reference; the fixture only borrows it.
    orv::LuaManager* lua = nullptr;
};

TEST_F(PanelFromBundleTest, CreatedPanelGetsItsControllerAndAButtonClickReachesItsLuaHandler) {
    lua->CallFunction("CreateLogin", {});
    // The creation callback is not expected at once; a few frames are allowed for loading the
    // bundle and building the panel.
    Frames(3);
    // Stops here if the callback did not run, since the global would then be nil and the string
    // read below would make no sense.
    ASSERT_TRUE(Global("created").IsString()) << "the panel was not created";
    EXPECT_EQ(Global("created").AsString(), "LoginPanel");
    engine::GameObject* panel = engine::GameObject::Find("LoginPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent()->gameObject()->name(), "UICanvas");
    auto* controller = panel->GetComponent<orv::UIController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(panel->GetComponent<orv::LuaBehaviour>(), nullptr);
    // The prefab's references point into the copy, not the prefab.
    ASSERT_EQ(controller->events.size(), 1u);
    // The entry is looked up by the name of its object. The label further down is likewise found
    // as Label, although its path in the prefab is Ok/Label.
    ASSERT_NE(controller->FindEvent("Ok"), nullptr);
    EXPECT_EQ(controller->FindEvent("Ok")->gameObject()->transform()->parent(), panel->transform());
    // The script's Awake ran: text ids replaced, the panel's Initialize called, opened.
    EXPECT_EQ(Global("initialized").AsString(), "LoginPanel");
    EXPECT_TRUE(Global("opened").AsBool());
    ASSERT_NE(controller->FindText("Label"), nullptr);
    EXPECT_EQ(controller->FindText("Label")->text(), "Sign in");

    Frames(30);  // past any fade-in
    // The button spans 10 to 110 across and 10 to 50 up, so (50, 30) is inside it, and the later
    // click at (300, 300) is well clear.
    Click({50, 30});
    EXPECT_EQ(Global("clicks").AsNumber(), 1);
    EXPECT_EQ(Global("clickedOn").AsString(), "Ok");
    Click({300, 300});  // beside the button
    EXPECT_EQ(Global("clicks").AsNumber(), 1);

    // A second CreatePanel of a panel that is there makes no copy.
    lua->CallFunction("CreateLogin", {});
    Frames(3);
    int copies = 0;
    // Counts by name among the canvas's children, because GameObject::Find would return a single
    // object and could not reveal a duplicate.
    for (int i = 0; i < panel->transform()->parent()->childCount(); ++i)
        copies += panel->transform()->parent()->GetChild(i)->gameObject()->name() == "LoginPanel" ? 1 : 0;
    EXPECT_EQ(copies, 1);
}


// The game's widgets authored in a prefab keep their fields, and the
// controller finds them by their engine kinds.
constexpr const char* kStatusPanel = R"({"root": {
    "name": "StatusPanel", "rect": true,
    "components": [{"type": "UIController", "fields": {
        "texts": [{"path": "Chat", "component": "UIText"}],
        "rawImages": [{"path": "Fx", "component": "UIRawImageEx"}]}}],
    "children": [
        {"name": "Chat", "rect": true, "components": [{"type": "UIText", "fields": {
            "text": "see <url=shop>Shop</url>", "raycastFilter": true, "fontSize": 18}}]},
        {"name": "Chart", "rect": true, "components": [{"type": "UIPolygon", "fields": {
            "Sides": 5, "VerticesDistances": [1, 0.5, 1, 0.5, 1, 1]}}]},
        {"name": "Fx", "rect": true, "components": [{"type": "UIRawImageEx", "fields": {
            "rootName": "fx", "TextureCount": 3, "changeInterval": 0.25}}]}]}})";

// Checks one authored component of each kind against the JSON above, with no Lua table for the
// panel.
TEST_F(PanelFromBundleTest, WidgetsAuthoredInAPanelPrefabKeepTheirFields) {
    engine::AssetBundleWriter writer;
    writer.Add("ui/StatusPanel", engine::AssetKind::Prefab, Bytes(kStatusPanel));
    // This bundle is written after the host has started, so the panel manager has to find it when
    // asked, not from a list made at startup.
    writer.WriteFile(Persistent() / (std::string("status") + orv::AppConst::ExtName()));
    lua->state()->DoString("Facade.GetManager('PanelManager'):CreatePanel('Status', function(go) made = go.name end)");
    Frames(3);
    engine::GameObject* panel = engine::GameObject::Find("StatusPanel");
    ASSERT_NE(panel, nullptr);
    auto* controller = panel->GetComponent<orv::UIController>();
    ASSERT_NE(controller, nullptr);
    // FindText returns the engine's text type, and the cast proves that the object behind it is
    // the game's own UIText. The raw image below is checked the same way.
    auto* chat = dynamic_cast<orv::UIText*>(controller->FindText("Chat"));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->text(), "see Shop");  // the authored text went through the markup
    // The link tag has left the visible text and become one entry that keeps its target, shop,
    // apart from the shown word Shop.
    ASSERT_EQ(chat->urlInfos.size(), 1u);
    EXPECT_EQ(chat->urlInfos[0].urlText, "shop");
    EXPECT_TRUE(chat->raycastFilter);
    EXPECT_EQ(chat->fontSize(), 18);
    // The chart is in none of the controller's lists, so it is reached by its path under the
    // panel.
    auto* chart = panel->transform()->Find("Chart")->gameObject()->GetComponent<orv::UIPolygon>();
    ASSERT_NE(chart, nullptr);
    // All six authored distances must arrive in order, one more than the five sides.
    EXPECT_EQ(chart->VerticesDistances, (std::vector<float>{1, 0.5f, 1, 0.5f, 1, 1}));
    auto* fx = dynamic_cast<orv::UIRawImageEx*>(controller->FindRawImage("Fx"));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->rootName, "fx");
    EXPECT_EQ(fx->TextureCount, 3);
    EXPECT_FLOAT_EQ(fx->changeInterval, 0.25f);
}

}  // namespace
