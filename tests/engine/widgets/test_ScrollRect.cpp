// Scroll view: dragging under each movement type with content larger and
// smaller than the view, spring-back, inertia, wheel, normalised position.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/ScrollRect.h"

using namespace engine;

namespace {

class ScrollRectTest : public testing_support::UITest {
protected:
    // A 200 x 200 view at (100, 50) with a content of the given height,
    // anchored and pivoted at the view's top-left corner.
    void Build(float contentHeight, ScrollRect::MovementType type, bool withInertia = false) {
        auto* view = Element("View", 100, 50, 200, 200);
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        auto* contentObject = engine::GameObject::Create("Content", true);
        contentObject->transform()->SetParent(view->transform(), false);
        content = contentObject->rectTransform();
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetSizeDelta({200, contentHeight});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        scroll->horizontal = false;
        scroll->movementType = type;
        scroll->inertia = withInertia;
        scroll->onValueChanged().AddListener([this](Vector2 p) { changes.push_back(p.y); });
        Frames(1);
        changes.clear();
    }
    // Drags vertically by dy after the drag has begun (the first 12 px start it).
    void Drag(float dy, int steps = 1) {
        Press({200, 100});
        MoveTo({200, 112});
        for (int i = 1; i <= steps; ++i) MoveTo({200, 112 + dy * static_cast<float>(i) / static_cast<float>(steps)});
    }
    float y() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> changes;
};

struct DragCase {
    const char* name;
    float contentHeight;
    ScrollRect::MovementType type;
    float dragBy;
    float duringLow, duringHigh;  // content y range while still held
    float settled;                // content y some frames after release
};

TEST_F(ScrollRectTest, DragUnderEachMovementType) {
    using M = ScrollRect::MovementType;
    const DragCase cases[] = {
        {"large clamped up", 1000, M::Clamped, 100, 100, 100, 100},
        {"large clamped past the end", 1000, M::Clamped, 2000, 800, 800, 800},
        {"large clamped past the start", 1000, M::Clamped, -50, 0, 0, 0},
        {"large elastic past the start", 1000, M::Elastic, -50, -49, -1, 0},
        {"large elastic past the end", 1000, M::Elastic, 1000, 801, 999, 800},
        {"large unrestricted past the start", 1000, M::Unrestricted, -50, -50, -50, -50},
        {"small clamped", 100, M::Clamped, 50, 0, 0, 0},
        {"small elastic", 100, M::Elastic, 50, 1, 49, 0},
        {"small unrestricted", 100, M::Unrestricted, 50, 50, 50, 50},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Build(c.contentHeight, c.type);
        Drag(c.dragBy);
        EXPECT_GE(y(), c.duringLow);
        EXPECT_LE(y(), c.duringHigh);
        Release({200, 112 + c.dragBy});
        Frames(30);
        EXPECT_NEAR(y(), c.settled, 0.5f);
        TearDown();
    }
}

TEST_F(ScrollRectTest, ValueChangesFollowTheDragAndStopWhenStill) {
    Build(1000, ScrollRect::MovementType::Clamped);
    Drag(400, 4);  // 100 px per frame: 1/8 of the hidden 800 each
    ASSERT_EQ(changes.size(), 4u);
    for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(changes[i], 1.0f - 0.125f * float(i + 1), 1e-4f);
    Frames(3);  // held still: nothing moves, nothing is raised
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollRectTest, InertiaCarriesOnAfterReleaseUntilStopped) {
    Build(5000, ScrollRect::MovementType::Clamped, true);
    Drag(100, 2);  // 50 px per 0.1 s frame: 500 px/s
    Release({200, 212});
    const float atRelease = y();
    Frames(1);
    const float afterOne = y();
    EXPECT_GT(afterOne, atRelease);
    EXPECT_GT(scroll->velocity().y, 0);
    Frames(2);
    EXPECT_LT(y() - afterOne, 2 * (afterOne - atRelease));  // decelerating
    scroll->StopMovement();
    const float stopped = y();
    Frames(3);
    EXPECT_FLOAT_EQ(y(), stopped);
}

TEST_F(ScrollRectTest, InertiaIsClampedAtTheEnd) {
    Build(400, ScrollRect::MovementType::Clamped, true);
    Drag(150, 1);
    Release({200, 262});
    Frames(20);
    EXPECT_NEAR(y(), 200, 1e-3f);
    EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(ScrollRectTest, WheelAndNormalisedPosition) {
    Build(1000, ScrollRect::MovementType::Clamped);
    scroll->scrollSensitivity = 30;
    input().AddScroll({0, -2});  // two steps down: the content moves up
    MoveTo({200, 150});
    EXPECT_NEAR(y(), 60, 1e-3f);
    input().AddScroll({0, 10});  // far up: clamped at the top
    MoveTo({200, 150});
    EXPECT_NEAR(y(), 0, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(y(), 800, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(y(), 600, 1e-3f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.25f, 1e-4f);
}

TEST_F(ScrollRectTest, HorizontalAxisStaysPutInAVerticalView) {
    Build(1000, ScrollRect::MovementType::Unrestricted);
    Press({200, 100});
    MoveTo({212, 112});
    MoveTo({262, 162});
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
    EXPECT_NEAR(y(), 50, 1e-3f);
}

}  // namespace

// An unrestricted view computes its bounds once a frame: by the move, or at
// the end when nothing moved. Either way the value it reports is fresh.
TEST_F(ScrollRectTest, UnrestrictedViewReportsFreshBoundsEveryFrame) {
    Build(1000, ScrollRect::MovementType::Unrestricted, true);
    scroll->SetVelocity({0, 600});
    for (int frame = 0; frame < 5; ++frame) {
        changes.clear();
        Frames(1);
        ASSERT_EQ(changes.size(), 1u) << frame;
        EXPECT_FLOAT_EQ(changes.back(), scroll->verticalNormalizedPosition()) << frame;
    }
    scroll->SetVelocity({0, 0});
    Frames(1);
    changes.clear();
    content->SetSizeDelta({200, 2000});  // the content grows while the view stands still
    Frames(1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes.back(), scroll->verticalNormalizedPosition());
    Frames(1);
    EXPECT_EQ(changes.size(), 1u);  // nothing changed since
}
