/*
 * Checks how fitters, layout groups and the rebuild queue turn preferred, minimum and flexible
 * sizes into rectangles. The tests build small trees of rectangles through the fixture, let a
 * layout pass run, either by stepping a frame or by calling RebuildNow, and only then read sizes
 * and positions. The last test looks at the queue itself: which root a mark leads to and what
 * becomes of a pending root that is destroyed.
 */
#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/layout/FitToContent.h"
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/layout/LayoutElement.h"
#include "engine/layout/LayoutQueue.h"
#include "engine/layout/LayoutUtility.h"

using namespace engine;

namespace {

// Stands in for a text: a preferred size from its content.
class FakeText : public Component, public ILayoutElement {
public:
    // Plain fields that mark nothing when written, so a test that changes them must call SetDirty
    // on the fitter before a frame picks up the new size.
    float width = 0, height = 0;
    float preferredWidth() const override { return width; }
    float preferredHeight() const override { return height; }
};

class FitterTest : public testing_support::EngineTest {
protected:
    RectTransform* MakeRect(const char* name, RectTransform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, true);
        if (parent) go->transform()->SetParent(parent, false);
        return go->rectTransform();
    }
};

}  // namespace

TEST_F(FitterTest, FitsItsOwnPreferredSizePerAxis) {
    RectTransform* label = MakeRect("label");
    auto* text = label->gameObject()->AddComponent<FakeText>();
    text->width = 140;
    text->height = 32;
    auto* fitter = label->gameObject()->AddComponent<FitToContent>();
    fitter->SetHorizontalFit(FitToContent::FitMode::PreferredSize);
    Frames(1);
    EXPECT_EQ(label->rect().size(), Vector2(140, 100));  // vertical left alone

    text->width = 60;  // content changed: nothing until marked
    Frames(1);
    EXPECT_FLOAT_EQ(label->rect().width, 140);
    fitter->SetDirty();
    Frames(1);
    EXPECT_FLOAT_EQ(label->rect().width, 60);

    auto* element = label->gameObject()->AddComponent<LayoutElement>();
    element->SetMinHeight(50);  // priority 1 wins over the text's 32
    fitter->SetVerticalFit(FitToContent::FitMode::MinSize);
    Frames(1);
    EXPECT_FLOAT_EQ(label->rect().height, 50);
}

TEST_F(FitterTest, VerticalListGrowsToItsChildren) {
    RectTransform* content = MakeRect("content");
    content->SetPivot({0, 1});
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetSpacing(4);
    // The order is left, right, top, bottom: the row width below is 100 - 2 - 2 = 96, and the
    // first row starts 3 below the top edge.
    group->SetPadding({2, 2, 3, 5});
    group->SetChildForceExpandHeight(false);
    content->gameObject()->AddComponent<FitToContent>()->SetVerticalFit(
        FitToContent::FitMode::PreferredSize);
    float heights[] = {20, 30, 10};
    for (float h : heights) {
        RectTransform* row = MakeRect("row", content);
        row->gameObject()->AddComponent<LayoutElement>()->SetPreferredHeight(h);
    }
    LayoutQueue::RebuildNow(content);
    EXPECT_FLOAT_EQ(content->rect().height, 3 + 20 + 4 + 30 + 4 + 10 + 5);
    // rows stacked from the top, full width minus padding
    RectTransform* second = static_cast<RectTransform*>(content->GetChild(1));
    EXPECT_FLOAT_EQ(second->rect().height, 30);
    EXPECT_FLOAT_EQ(second->rect().width, 96);
    // The y is that of the row's centre, measured down from the top edge: padding 3, first row 20,
    // gap 4, then half of the row's own 30, giving -42.
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, -(3 + 20 + 4 + 15));
}

TEST_F(FitterTest, HorizontalGroupSharesSurplusByFlexibleSize) {
    RectTransform* bar = MakeRect("bar");
    bar->SetSizeDelta({300, 40});
    auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildForceExpandWidth(false);
    RectTransform* fixed = MakeRect("fixed", bar);
    fixed->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(100);
    RectTransform* grow = MakeRect("grow", bar);
    auto* e = grow->gameObject()->AddComponent<LayoutElement>();
    e->SetPreferredWidth(50);
    e->SetFlexibleWidth(1);
    LayoutQueue::RebuildNow(bar);
    EXPECT_FLOAT_EQ(fixed->rect().width, 100);
    // Preferred widths 100 + 50 leave 150 of the 300 over; only this child has a flexible width,
    // so it takes the whole surplus: 50 + 150 = 200.
    EXPECT_FLOAT_EQ(grow->rect().width, 200);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(bar), 150);
}

TEST_F(FitterTest, MarkingFindsTheOutermostGroup) {
    RectTransform* outer = MakeRect("outer");
    outer->gameObject()->AddComponent<VerticalLayoutGroup>();
    RectTransform* inner = MakeRect("inner", outer);
    inner->gameObject()->AddComponent<HorizontalLayoutGroup>();
    RectTransform* leaf = MakeRect("leaf", inner);
    // Uses up marks made while the tree was built, so that the count below comes from the two
    // explicit calls.
    Frames(1);
    LayoutQueue::MarkForRebuild(leaf);
    LayoutQueue::MarkForRebuild(inner);
    EXPECT_EQ(LayoutQueue::PendingCount(), 1);  // both lead to outer
    RectTransform* loose = MakeRect("loose");
    LayoutQueue::MarkForRebuild(loose);  // no controller anywhere: nothing to do
    LayoutQueue::MarkForRebuild(nullptr);
    EXPECT_EQ(LayoutQueue::PendingCount(), 1);
    // Outside a frame the destruction is immediate, so the queue still holds a root that is gone
    // when the next frame drains it.
    Object::Destroy(outer->gameObject());
    Frames(1);  // a destroyed root is skipped
    EXPECT_EQ(LayoutQueue::PendingCount(), 0);
}
