// A character's picture element authored in a prefab: the drawer comes with
// its fields, wakes up bound to the element's raw image, and copies of a live
// element (a screen's character template) keep their own drawer.
#include "rolepic/RolepicPrefabClasses.h"

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/RawImage.h"
#include "rolepic/JmpDrawer.h"

namespace {

const char* kRoleJson = R"({
  "root": {"name": "Role", "rect": true, "transform": {"sizeDelta": [2, 2]},
           "children": [{"name": "Picture", "rect": true, "transform": {"sizeDelta": [96, 128]},
                         "components": [{"type": "RawImage", "fields": {"raycastTarget": false}},
                                        {"type": "JmpDrawer", "fields": {"offsetX": 3, "offsetY": -4}}]}]}
})";

class RolepicPrefabClassesTest : public testing_support::EngineTest {};

TEST_F(RolepicPrefabClassesTest, PrefabDrawerIsBoundAndCopiesKeepTheirOwn) {
    orv::RegisterRolepicPrefabClasses();
    std::string error;
    const std::string json = kRoleJson;
    engine::Prefab* prefab =
        engine::Prefab::FromJson("Role", std::vector<std::uint8_t>(json.begin(), json.end()), nullptr, error);
    ASSERT_NE(prefab, nullptr) << error;

    engine::GameObject* role = engine::Instantiate(*prefab);
    ASSERT_NE(role, nullptr);
    engine::GameObject* picture = role->transform()->GetChild(0)->gameObject();
    auto* drawer = picture->GetComponent<orv::JmpDrawer>();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->offsetX, 3);
    EXPECT_EQ(drawer->offsetY, -4);
    EXPECT_EQ(drawer->rawImage(), picture->GetComponent<engine::RawImage>());
    EXPECT_FALSE(drawer->rawImage()->enabled());  // nothing to show before a request

    engine::GameObject* copy = engine::Instantiate(*role);
    ASSERT_NE(copy, nullptr);
    engine::GameObject* copyPicture = copy->transform()->GetChild(0)->gameObject();
    auto* copyDrawer = copyPicture->GetComponent<orv::JmpDrawer>();
    ASSERT_NE(copyDrawer, nullptr);
    EXPECT_NE(copyDrawer, drawer);
    EXPECT_EQ(copyDrawer->offsetX, 3);
    EXPECT_EQ(copyDrawer->rawImage(), copyPicture->GetComponent<engine::RawImage>());
}

}  // namespace
