// The framework's panel manager: prefabs from bundles made under the object
// tagged "GuiCamera".
#include "scripthost/ManagerFixture.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/LuaBehaviour.h"
#include "scripthost/PanelManager.h"
#include "scripthost/ResourceManager.h"

namespace host_tests {
namespace {

// Follows a panel from its bundle on disk to a copy under the object tagged "GuiCamera". SetUp
// writes the login bundle and makes the tagged object, then adds the resource manager ahead of the
// panel manager. CreatePanel delivers its panel later through the callback, so the tests run some
// frames before they look at what was made.
class PanelManagerTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        WriteBundle("login", {"ui/LoginPanel"});
        camera = engine::GameObject::Create("UICamera");
        camera->SetTag("GuiCamera");
        orv::Facade::Instance().AddManager<orv::ResourceManager>("ResourceManager");
        pm = orv::Facade::Instance().AddManager<orv::PanelManager>("PanelManager");
        ASSERT_NE(pm, nullptr);
    }
    engine::GameObject* camera = nullptr;
    orv::PanelManager* pm = nullptr;
};

TEST_F(PanelManagerTest, CreatePanelMakesTheCopyUnderTheParentOnce) {
    std::vector<engine::GameObject*> made;
    auto record = [&made](engine::GameObject* panel) { made.push_back(panel); };
    pm->CreatePanel("Login", record);
    // Asked for again before a frame has run, so the second request must be dropped; otherwise
    // there would be two copies and two callbacks.
    pm->CreatePanel("Login", record);  // still loading
    Frames(10);
    ASSERT_EQ(made.size(), 1u);
    engine::GameObject* panel = made[0];
    // "Login" leads to the asset "ui/LoginPanel", and the copy carries its last part as its name.
    EXPECT_EQ(panel->name(), "LoginPanel");
    EXPECT_EQ(panel->transform()->parent(), camera->transform());
    EXPECT_EQ(panel->layer(), 0);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 0);
    EXPECT_NE(panel->GetComponent<orv::LuaBehaviour>(), nullptr);
    EXPECT_EQ(panel->transform()->childCount(), 1) << "the prefab's tree came along";
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "CreatePanel::>> Login ui/LoginPanel"));

    pm->CreatePanel("Login", record);
    Frames(5);
    EXPECT_EQ(made.size(), 1u) << "an existing panel is kept and func is not called";
    EXPECT_EQ(camera->transform()->childCount(), 1);

    pm->ClosePanel("Login");
    // A frame passes so that the closed panel is gone before the children are counted and the name
    // is asked for again.
    Frames(1);
    EXPECT_EQ(camera->transform()->childCount(), 0);
    pm->CreatePanel("Login", record);
    Frames(10);
    EXPECT_EQ(made.size(), 2u) << "made again after closing";
}

TEST_F(PanelManagerTest, MissingPanelCallsNothingAndCanBeAskedAgain) {
    int calls = 0;
    pm->CreatePanel("Shop", [&](engine::GameObject*) { ++calls; });
    Frames(5);
    // A failed load does not call back with null; the caller simply hears nothing.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(camera->transform()->childCount(), 0);
    WriteBundle("shop", {"ShopPanel"});
    // The failed request must not leave "Shop" marked as loading, or this one would be dropped
    // like a repeated request. The asset here has no folder in front of its name, unlike the login
    // one.
    pm->CreatePanel("Shop", [&](engine::GameObject*) { ++calls; });
    Frames(5);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace host_tests
