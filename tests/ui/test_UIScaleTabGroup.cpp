// The accordion: four 50 px headers stacked downwards in a scroll view, the
// headers holding nested groups of 40 px sub-headers; opening one nested
// group folds the open one while the headers slide, over time or at once.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "ui/ScrollWidgetClasses.h"
#include "ui/UIScaleTabGroup.h"

namespace ui_tests {
namespace {

// Builds a two-level accordion from one template and reads back header positions and nested group
// scales. Build nests a group inside the header template, so each header that SetTabCount makes
// brings its own nested group. headers[i] and groups[i] belong together, and HeaderY and ScaleY
// take the same index. A nested group is folded at a y scale of 0 and open at 1; its rect height
// stays the same in both states.
class ScaleTabGroupTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        orv::RegisterScrollWidgetClasses();
    }

    // Anchors and pivot are all at the top left, so a local y of 0 is the parent's top edge and
    // lower elements have negative y: the third 50 px header sits at -100.
    engine::GameObject* TopElement(const std::string& name, engine::Vector2 size, engine::GameObject* parent) {
        auto* go = engine::GameObject::Create(name, true);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->rectTransform();
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta(size);
        return go;
    }

    // subCounts[i]: sub-headers of the nested group in header i.
    void Build(std::vector<int> subCounts, float viewHeight = 250) {
        groups.clear();
        auto* view = Element("Tabs", 0, 0, 300, viewHeight);
        view->AddComponent<engine::Image>();
        view->AddComponent<engine::ScrollRect>()->horizontal = false;
        auto* content = TopElement("Outer", {300, 0}, view);
        auto* header = TopElement("Header", {300, 50}, content);
        auto* sub = TopElement("Sub", {300, 0}, header);
        // Hangs the nested group directly under its 50 px header.
        sub->transform()->SetLocalPosition({0, -50, 0});
        auto* subHeader = TopElement("SubHeader", {300, 40}, sub);
        auto* nested = sub->AddComponent<orv::UIScaleTabGroup>();
        nested->baseObject = subHeader->rectTransform();
        outer = content->AddComponent<orv::UIScaleTabGroup>();
        outer->baseObject = header->rectTransform();
        // The template must be complete and wired before SetTabCount below copies it.
        view->GetComponent<engine::ScrollRect>()->SetContent(content->rectTransform());

        headers = outer->SetTabCount(static_cast<int>(subCounts.size()));
        outer->ShowDirect();
        for (std::size_t i = 0; i < subCounts.size(); ++i) {
            // Looked up per header after the copying, because the group on the template is not the
            // one inside each copy. Each gets its own number of sub-headers.
            groups.push_back(headers[i]->GetComponentInChildren<orv::UIScaleTabGroup>(true));
            groups.back()->SetTabCount(subCounts[i]);
        }
        Frames(1);
    }
    float HeaderY(int i) const { return headers[static_cast<std::size_t>(i)]->transform()->localPosition().y; }
    float ScaleY(int i) const { return groups[static_cast<std::size_t>(i)]->transform()->localScale().y; }

    orv::UIScaleTabGroup* outer = nullptr;
    std::vector<engine::GameObject*> headers;
    std::vector<orv::UIScaleTabGroup*> groups;
};

// Four headers of 50 give a height of 200, and three sub-headers of 40 give 120 for group 2,
// although that group is folded.
TEST_F(ScaleTabGroupTest, TabCountMakesFoldedStackedHeaders) {
    Build({2, 1, 3, 1});
    ASSERT_EQ(headers.size(), 4u);
    EXPECT_EQ(outer->objects().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(HeaderY(i), -50.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(ScaleY(i), 0);
        ASSERT_NE(groups[static_cast<std::size_t>(i)], nullptr);
        if (i > 0) {
            EXPECT_NE(groups[static_cast<std::size_t>(i)], groups[0]);  // each header has its own copy
        }
    }
    EXPECT_FLOAT_EQ(outer->gameObject()->rectTransform()->rect().height, 200);
    EXPECT_FLOAT_EQ(groups[2]->gameObject()->rectTransform()->rect().height, 120);
    // Fewer tabs hide the rest and keep them for later.
    headers = outer->SetTabCount(2);
    EXPECT_EQ(headers.size(), 4u);
    EXPECT_FALSE(headers[3]->activeSelf());
    EXPECT_TRUE(headers[1]->activeSelf());
}

TEST_F(ScaleTabGroupTest, OpeningAGroupFoldsTheOpenOneWhileHeadersSlide) {
    Build({2, 1, 3, 1});
    groups[0]->ShowDirect();
    EXPECT_FLOAT_EQ(ScaleY(0), 1);
    // Group 0 has two sub-headers of 40, so each header after it moves down by 80: header 1 goes
    // from -50 to -130.
    const float before[] = {0, -130, -180, -230};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(HeaderY(i), before[i]) << i;

    // Group 0 is open, so this starts a fold and an unfold together. The positions below must
    // still be the old ones because no frame has run yet.
    groups[2]->Show();
    // Nothing jumps when the animation starts.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(HeaderY(i), before[i]) << i;
    Frames(2);
    EXPECT_GT(ScaleY(0), 0);
    EXPECT_LT(ScaleY(0), 1);
    // Fold and unfold share one progress, so the two scales add up to 1 at each step and the
    // accordion does not bulge or shrink unevenly.
    EXPECT_NEAR(ScaleY(0) + ScaleY(2), 1, 1e-5);
    EXPECT_GT(HeaderY(3), -270);
    EXPECT_LT(HeaderY(3), -230);
    Frames(4);  // past 0.5 s
    // Once the time is over the values must be the exact end values and not the last step before
    // them.
    EXPECT_FLOAT_EQ(ScaleY(0), 0);
    EXPECT_FLOAT_EQ(ScaleY(2), 1);
    EXPECT_FALSE(groups[0]->active);
    EXPECT_TRUE(groups[2]->active);
    // Headers 1 and 2 moved back by the folded 80 px; header 3 on by 120 - 80.
    const float after[] = {0, -50, -100, -270};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(HeaderY(i), after[i]) << i;
}

TEST_F(ScaleTabGroupTest, ShowDirectDoesEverythingAtOnce) {
    Build({2, 1, 3, 1});
    groups[0]->ShowDirect();
    groups[2]->ShowDirect();
    EXPECT_FLOAT_EQ(ScaleY(0), 0);
    EXPECT_FLOAT_EQ(ScaleY(2), 1);
    const float after[] = {0, -50, -100, -270};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(HeaderY(i), after[i]) << i;
    // Six frames cover the whole duration of an animated change, so a leftover animation would
    // move the headers here.
    Frames(6);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(HeaderY(i), after[i]) << i;
}

// The view moves just as far as the header needs. Header 3 covers 150 to 200, so a 100 px view
// must scroll to 200 - 100 = 100; its sub-header below is not counted. Header 0 starts at 0, so
// the view goes back to 0. Header 1 covers 50 to 100 and is already visible at 20, so nothing
// moves.
TEST_F(ScaleTabGroupTest, ScrollViewIsKeptOnTheOpenedHeader) {
    struct Case {
        const char* name;
        float viewHeight, scrolledTo;
        int open;
        float expected;
    };
    const Case cases[] = {
        {"header above the view", 250, 120, 0, 0},
        {"header below the view", 100, 0, 3, 100},
        {"header in view", 250, 20, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own scene, so scroll position and open group do not carry over to
        // the next one.
        SetUp();
        Build({2, 1, 3, 1}, c.viewHeight);
        auto* content = outer->gameObject()->rectTransform();
        // A positive y moves the content up, which is scrolling down.
        content->SetAnchoredPosition({0, c.scrolledTo});
        groups[static_cast<std::size_t>(c.open)]->ShowDirect();
        EXPECT_FLOAT_EQ(content->anchoredPosition().y, c.expected);
        TearDown();
    }
}

// Show on the open group does not close it. Its scale drops to 0 at once and grows back to 1, and
// the group is active at the end.
TEST_F(ScaleTabGroupTest, ShowingTheOpenGroupAgainReplaysItsUnfold) {
    Build({2, 1});
    groups[1]->ShowDirect();
    groups[1]->Show();
    EXPECT_FLOAT_EQ(ScaleY(1), 0);
    Frames(6);
    EXPECT_FLOAT_EQ(ScaleY(1), 1);
    EXPECT_TRUE(groups[1]->active);
}

}  // namespace
}  // namespace ui_tests
