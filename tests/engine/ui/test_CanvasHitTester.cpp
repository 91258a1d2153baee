// Raycasts through the event system: front-to-back order, raycast targets,
// inactive objects, canvas groups, raycast filters and sorting overrides.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HitFilter.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"

using namespace engine;
using Names = std::vector<std::string>;

namespace {

// Accepts only points right of a screen x.
class RightHalfFilter : public Component, public HitFilter {
public:
    float minX = 50;
    bool AcceptsHit(Vector2 p, const Camera*) override { return p.x >= minX; }
};

class CanvasHitTesterTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        a = Element("A", 0, 0, 100, 100);
        a->AddComponent<Image>();
        c = Element("C", 0, 0, 100, 100, a);
        c->AddComponent<Image>();
        b = Element("B", 0, 0, 100, 100);
        b->AddComponent<Image>();
    }
    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(CanvasHitTesterTest, HitsComeFrontToBackInHierarchyOrder) {
    EXPECT_EQ(HitNames({50, 50}), (Names{"B", "C", "A"}));
    EXPECT_TRUE(HitNames({150, 50}).empty());
    // Moving A after B brings A and its child to the front.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(HitNames({50, 50}), (Names{"C", "A", "B"}));
}

TEST_F(CanvasHitTesterTest, ElementFlattenedByZeroScaleIsNeverHit) {
    a->transform()->SetLocalScale({1, 0, 1});  // its child C goes flat with it
    EXPECT_EQ(HitNames({50, 50}), (Names{"B"}));
    EXPECT_TRUE(HitNames({50, 250}).empty());
    a->transform()->SetLocalScale({1, 0.5f, 1});
    EXPECT_EQ(HitNames({50, 25}), (Names{"B", "C", "A"}));
    EXPECT_EQ(HitNames({50, 75}), (Names{"B"}));
}

TEST_F(CanvasHitTesterTest, SkipsNonTargetsInactiveObjectsAndDisabledGraphics) {
    b->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(HitNames({50, 50}), (Names{"C", "A"}));
    a->SetActive(false);  // takes the child along
    EXPECT_TRUE(HitNames({50, 50}).empty());
    a->SetActive(true);
    c->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(HitNames({50, 50}), (Names{"A"}));
}

TEST_F(CanvasHitTesterTest, CanvasGroupsThatDoNotBlockLetPointersThrough) {
    auto* group = a->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(HitNames({50, 50}), (Names{"B"}));
    // A group that ignores its parents blocks again for its subtree.
    auto* own = c->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(HitNames({50, 50}), (Names{"B", "C"}));
    // A disabled group has no effect.
    group->SetEnabled(false);
    own->SetEnabled(false);
    EXPECT_EQ(HitNames({50, 50}), (Names{"B", "C", "A"}));
}

TEST_F(CanvasHitTesterTest, RaycastFiltersOnTheElementOrAParentDecide) {
    auto* filter = a->AddComponent<RightHalfFilter>();
    EXPECT_EQ(HitNames({25, 50}), (Names{"B"}));
    EXPECT_EQ(HitNames({75, 50}), (Names{"B", "C", "A"}));
    filter->SetEnabled(false);
    EXPECT_EQ(HitNames({25, 50}), (Names{"B", "C", "A"}));
}

TEST_F(CanvasHitTesterTest, SortingOverrideCanvasLiesInFrontOfItsParent) {
    auto* popup = Element("Popup", 0, 0, 100, 100);
    popup->transform()->SetAsFirstSibling();
    auto* sub = popup->AddComponent<Canvas>();
    sub->SetOverrideSorting(true);
    sub->SetSortingOrder(5);
    popup->AddComponent<CanvasHitTester>();
    Element("PopupImage", 0, 0, 50, 50, popup)->AddComponent<Image>();
    EXPECT_EQ(HitNames({25, 25}), (Names{"PopupImage", "B", "C", "A"}));
    // Without the override it is drawn (and hit) in hierarchy order, and
    // only the root canvas's raycaster sees its graphics.
    sub->SetOverrideSorting(false);
    sub->SetEnabled(false);
    EXPECT_EQ(HitNames({25, 25}), (Names{"B", "C", "A", "PopupImage"}));
}

TEST_F(CanvasHitTesterTest, ScaledCanvasMapsScreenPixelsToItsUnits) {
    a->SetActive(false);
    b->SetActive(false);
    canvas->SetScaleFactor(2);
    Frames(1);
    EXPECT_EQ(canvasObject->rectTransform()->rect().size(), (Vector2{200, 150}));
    auto* go = GameObject::Create("Scaled", true);
    go->transform()->SetParent(canvasObject->transform(), false);
    auto* rt = go->rectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({10, 10});
    rt->SetSizeDelta({50, 50});
    go->AddComponent<Image>();
    // Canvas units 10..60 are screen pixels 20..120.
    EXPECT_EQ(HitNames({115, 115}), (Names{"Scaled"}));
    EXPECT_EQ(HitNames({125, 60}), (Names{}));
    EXPECT_EQ(HitNames({15, 60}), (Names{}));
}

}  // namespace
