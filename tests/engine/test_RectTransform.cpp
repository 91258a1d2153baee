/*
 * Tests how a RectTransform gets its rectangle and position from anchors, pivot, size delta and
 * anchored position, and how setting one of these, or the parent, affects the rest. The fixture
 * puts a child under a 400 x 300 parent centred on the origin, so the parent's edges lie at x =
 * -200 and 200 and y = -150 and 150, and the expected numbers follow from these. Later tests move,
 * scale or resize the parent and check corners, screen points and reparenting.
 */
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RectMath.h"
#include "engine/EngineFixture.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

class RectTransformTest : public testing_support::EngineTest {
protected:
    // A 400 x 300 parent with its pivot in the middle, at the origin.
    void SetUp() override {
        EngineTest::SetUp();
        parent = engine::GameObject::Create("parent", true)->rectTransform();
        parent->SetSizeDelta({400, 300});
        child = engine::GameObject::Create("child", true)->rectTransform();
        // With false the child keeps its local values instead of its world position.
        child->SetParent(parent, false);
    }
    RectTransform* parent = nullptr;
    RectTransform* child = nullptr;
};

// One layout and its result. The size is the anchor span times the parent size plus sizeDelta, and
// the rect starts at minus pivot times size. In "quarter anchors" the width is 0.5 * 400 + 10 =
// 210 and the height 0.5 * 300 + 10 = 160, so a pivot of (0, 1) puts the rect's corner at (0,
// -160). The pivot also picks the reference point between the anchors, here (-100, 75), and adding
// the anchored position (3, 4) gives (-97, 79).
struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    engine::Rect rect;      // expected, relative to the pivot
    Vector3 localPosition;  // expected
};

// Worked by hand for the 400 x 300 parent whose rect is (-200, -150, 400, 300).
const Case kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20, 0}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {80, 40}, {0, 0, 80, 40}, {-195, -144, 0}},
    {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 30}, {-50, -30, 50, 30},
     {190, 140, 0}},
    {"stretched both ways", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -145, 380, 290}, {0, 0, 0}},
    {"stretched, pivot bottom-left", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 400, 300}, {-200, -150, 0}},
    {"horizontal stretch at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {-40, 60}, {-180, -60, 360, 60},
     {0, 145, 0}},
    {"quarter anchors", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 1}, {3, 4}, {10, 10}, {0, -160, 210, 160},
     {-97, 79, 0}},
};

}  // namespace

TEST_F(RectTransformTest, RectAndLocalPositionFollowAnchorsAndPivot) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The same child serves every row, so all five inputs are set each time and nothing of the
        // row before remains.
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(child->rect(), c.rect) << child->rect().ToString();
        EXPECT_EQ(child->localPosition(), c.localPosition) << child->localPosition().ToString();
        // And back: setting the local position gives the same anchored position.
        child->SetLocalPosition(c.localPosition);
        EXPECT_EQ(child->anchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(RectTransformTest, CornersStartBottomLeftAndGoThroughTopLeft) {
    child->SetSizeDelta({100, 50});
    child->SetAnchoredPosition({10, 20});
    auto local = child->GetLocalCorners();
    // Local corners are measured from the pivot, so the anchored position (10, 20) does not show
    // in them.
    EXPECT_EQ(local[0], Vector3(-50, -25, 0));
    EXPECT_EQ(local[1], Vector3(-50, 25, 0));
    EXPECT_EQ(local[2], Vector3(50, 25, 0));
    EXPECT_EQ(local[3], Vector3(50, -25, 0));
    parent->SetLocalPosition({1000, 500, 0});
    parent->SetLocalScale({2, 2, 1});
    auto world = child->GetWorldCorners();
    // The parent's scale applies before its position: 1000 + 2 * -40 = 920 and 500 + 2 * -5 = 490.
    EXPECT_EQ(world[0], Vector3(1000 + 2 * (10 - 50), 500 + 2 * (20 - 25), 0));
    EXPECT_EQ(world[2], Vector3(1000 + 2 * (10 + 50), 500 + 2 * (20 + 25), 0));
}

TEST_F(RectTransformTest, SetSizeAlongAxisKeepsAnchors) {
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 0});  // stretched horizontally
    child->SetSizeAlongAxis(RectTransform::Axis::Horizontal, 250);
    child->SetSizeAlongAxis(RectTransform::Axis::Vertical, 70);
    // The horizontal anchors already span 400, so a width of 250 needs 250 - 400 = -150. The
    // vertical anchors coincide, so 70 is stored as it is.
    EXPECT_EQ(child->sizeDelta(), Vector2(-150, 70));
    EXPECT_FLOAT_EQ(child->rect().width, 250);
    EXPECT_FLOAT_EQ(child->rect().height, 70);
    EXPECT_EQ(child->anchorMax(), Vector2(1, 0));
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionAndStretchesChildren) {
    child->SetAnchorMin({1, 1});
    child->SetAnchorMax({1, 1});
    child->SetAnchoredPosition({-10, -10});
    RectTransform* fill = engine::GameObject::Create("fill", true)->rectTransform();
    fill->SetParent(parent, false);
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    fill->SetSizeDelta({0, 0});
    parent->SetSizeDelta({600, 300});
    EXPECT_EQ(child->anchoredPosition(), Vector2(-10, -10));
    // The parent's right edge moved from 200 to 300 and its top stayed at 150; the offset of -10
    // from that corner is unchanged.
    EXPECT_EQ(child->localPosition(), Vector3(290, 140, 0));
    EXPECT_FLOAT_EQ(fill->rect().width, 600);
}

TEST_F(RectTransformTest, OffsetsAndParentEdgeInsets) {
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    // The corners are (-200 + 10, -150 + 20) = (-190, -130) and (200 - 30, 150 - 40) = (170, 110).
    // That makes 360 x 240, and the centred pivot puts the rect's corner at minus half of it.
    EXPECT_EQ(child->rect(), engine::Rect(-180, -120, 360, 240));
    EXPECT_EQ(child->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(child->offsetMax(), Vector2(-30, -40));
    child->PlaceAgainstParentEdge(RectTransform::Edge::Top, 15, 50);
    // Both vertical anchors move to the top edge, which ends the vertical stretch, so the height
    // is now the given 50.
    EXPECT_EQ(child->anchorMin().y, 1.0f);
    EXPECT_EQ(child->anchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(child->rect().height, 50);
    // Top edge of the child sits 15 below the parent's top edge (150).
    EXPECT_FLOAT_EQ(child->localPosition().y + child->rect().yMax(), 135);
}

TEST_F(RectTransformTest, ScreenPointToLocalPoint) {
    child->SetSizeDelta({100, 50});
    child->SetAnchoredPosition({10, 20});
    parent->SetLocalPosition({640, 360, 0});  // an overlay canvas centred on a 1280 x 720 screen
    Vector2 local;
    ASSERT_TRUE(engine::RectMath::ScreenToLocalPoint(*child, {660, 390}, nullptr, local));
    // Without a camera the screen point is taken as a world point: 660 - 640 - 10 = 10 and 390 -
    // 360 - 20 = 10, measured from the child's pivot.
    EXPECT_EQ(local, Vector2(10, 10));
    EXPECT_TRUE(engine::RectMath::ContainsScreenPoint(*child, {660, 390}, nullptr));
    // 720 - 640 - 10 = 70 is past the child's right edge at 50, while y is still inside.
    EXPECT_FALSE(engine::RectMath::ContainsScreenPoint(*child, {720, 390}, nullptr));

    // Through an orthographic camera 5 units high looking at the world origin:
    // the screen centre maps to the origin, one world unit = 72 pixels.
    auto* camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    camera->transform()->SetPosition({0, 0, -10});
    parent->SetLocalPosition({0, 0, 0});
    // At 72 pixels to a world unit this scale makes one parent unit one pixel again, so a point 20
    // right of and 30 above the screen centre gives the same local (10, 10) as before.
    parent->SetLocalScale({1.0f / 72, 1.0f / 72, 1});
    ASSERT_TRUE(
        engine::RectMath::ScreenToLocalPoint(*child, {640 + 20, 360 + 30}, camera, local));
    // A tolerance, because 1/72 has no exact float value.
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 10, 1e-3);
}

TEST_F(RectTransformTest, ReparentingKeepsWorldPositionOrLocalPosition) {
    RectTransform* other = engine::GameObject::Create("other", true)->rectTransform();
    other->SetLocalPosition({100, 0, 0});
    child->SetAnchoredPosition({10, 0});
    child->SetParent(other, true);
    EXPECT_EQ(child->position(), Vector3(10, 0, 0));
    // The world x stays 10 and the new parent is at 100, so the offset becomes 10 - 100 = -90.
    EXPECT_EQ(child->anchoredPosition(), Vector2(-90, 0));
    child->SetParent(parent, false);
    // Now the local value stays and the world position gives way: under the parent at the origin
    // the child moves from x = 10 to -90.
    EXPECT_EQ(child->localPosition(), Vector3(-90, 0, 0));
}
