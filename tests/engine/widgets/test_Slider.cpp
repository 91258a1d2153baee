// Slider: pressing and dragging along each direction, whole numbers, the
// handle's grab point, silent changes and arrow keys.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/Slider.h"

using namespace engine;

namespace {

// Presses, drags and steps one slider and checks its value, its handle and the values it reported.
// SetUp builds the slider with a handle area and a handle, and its listener appends each reported
// value to values. The positions in the tests follow from the layout: an x maps to (x - 100) / 200
// of the range, cut to its ends, unless the press lands on the handle itself.
class SliderTest : public testing_support::UITest {
protected:
    // A 200 x 20 slider at (100, 100); the handle area covers it, the
    // handle is 20 px wide.
    void SetUp() override {
        UITest::SetUp();
        auto* go = Element("Slider", 100, 100, 200, 20);
        go->AddComponent<Image>();
        slider = go->AddComponent<Slider>();
        auto* area = Element("Handle Slide Area", 0, 0, 0, 0, go);
        // Anchors at opposite corners and a zero size delta stretch the area over the slider's
        // whole rect.
        area->rectTransform()->SetAnchorMin({0, 0});
        area->rectTransform()->SetAnchorMax({1, 1});
        area->rectTransform()->SetSizeDelta({0, 0});
        area->rectTransform()->SetAnchoredPosition({0, 0});
        auto* handle = Element("Handle", 0, 0, 20, 20, area);
        // With the pivot in the middle, the handle's centre marks the value: 0.25 puts it at 100 +
        // 0.25 * 200 = 150.
        handle->rectTransform()->SetPivot({0.5f, 0.5f});
        handle->rectTransform()->SetAnchoredPosition({0, 0});
        handle->AddComponent<Image>();
        slider->SetHandleRect(handle->rectTransform());
        slider->onValueChanged().AddListener([this](float v) { values.push_back(v); });
        Frames(1);
    }
    // Corners 0 and 2 lie diagonally opposite, so the mean of their x is the centre.
    float HandleCentreX() const {
        auto c = slider->handleRect()->GetWorldCorners();
        return (c[0].x + c[2].x) / 2;
    }

    Slider* slider = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PressJumpsAndDragFollows) {
    Press({150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(HandleCentreX(), 150);
    MoveTo({250, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    MoveTo({400, 110});  // beyond the end
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    Release({400, 110});
    // The move to x 400 works out at 1.5 and is cut to 1; the release adds no fourth entry.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(SliderTest, DirectionsRangesAndWholeNumbers) {
    struct Case {
        Slider::Direction direction;
        float min, max;
        bool whole;
        float pressX;
        float expected;
    };
    // In the second case the quarter point counts from the right, 1 - 0.25; in the third, half of
    // 10 to 20 is 15.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, 0, 1, false, 150, 0.25f},
        {Slider::Direction::RightToLeft, 0, 1, false, 150, 0.75f},
        {Slider::Direction::LeftToRight, 10, 20, false, 200, 15},
        {Slider::Direction::LeftToRight, 0, 10, true, 162, 3},  // 3.1 rounds to 3
    };
    for (const Case& c : cases) {
        // Drops the result of the case before. It matters where the handle stands, since a press
        // on it keeps the value instead of jumping.
        slider->SetValueWithoutNotify(-1e9f);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetDirection(c.direction);
        Press({c.pressX, 110});
        Release({c.pressX, 110});
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
    }
}

TEST_F(SliderTest, GrabbingTheHandleKeepsTheValue) {
    slider->SetValue(0.5f);  // handle centred at x 200
    // SetValue notifies, so its entry is removed before the drag is checked.
    values.clear();
    Press({205, 110});  // 5 px right of the handle's centre
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The 5 px grab offset is kept: the centre goes to 250, which is 0.75. Without it the value
    // would be 0.775.
    MoveTo({255, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(values, (std::vector<float>{0.75f}));
}

TEST_F(SliderTest, SilentSetAndArrowKeys) {
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_TRUE(values.empty());
    // A silent set still moves the handle.
    EXPECT_FLOAT_EQ(HandleCentreX(), 200);
    eventSystem->SetSelectedGameObject(slider->gameObject());
    input().PressKey(NavigationKey::Right);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    slider->SetInteractable(false);
    // The handle is at x 220, so this press misses it and would set 0.1 on an enabled slider. The
    // single entry in values comes from the arrow key.
    Press({120, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_EQ(values.size(), 1u);
}

}  // namespace
