// A slider's handle inside a stretched slide area: what is drawn for the
// handle must follow its rectangle as the value moves, whatever order the
// parts were put together in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Transform.h"
#include "engine/gfx/ImageFile.h"
#include "engine/window/AppWindow.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/ui/widgets/Slider.h"

using namespace engine;

namespace {

struct Box {
    float xMin, yMin, xMax, yMax;
};

// The box the graphic's mesh covers on screen, through its transform.
Box DrawnBox(const Graphic& g) {
    // The box starts inside out, so the first vertex sets all four sides. With an empty mesh it
    // stays that way, which is why the vertex count should be checked before the result is used.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const UIVertex& v : g.mesh().vertices()) {
        // Mesh positions are local to the graphic. Moved into world space they can be compared
        // with the corners from RectBox, so a mesh left behind by a moved rectangle shows up as a
        // difference.
        const Vector3 w = g.transform()->TransformPoint(v.position);
        b = {std::min(b.xMin, w.x), std::min(b.yMin, w.y), std::max(b.xMax, w.x), std::max(b.yMax, w.y)};
    }
    return b;
}

// Corners 0 and 2 are the lower-left and upper-right, which describe the whole rectangle as long
// as it is not rotated.
Box RectBox(const RectTransform& rt) {
    const auto c = rt.GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// With anchors on the parent's opposite corners and no size of its own, the rectangle equals its
// parent's and follows when the parent is resized later.
void Stretch(RectTransform* rt) {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

class SliderHandleDrawingTest : public testing_support::UITest {
protected:
    // A 200 x 20 slider at (100, 100) with a stretched slide area; the
    // handle is 20 px wide and as tall as the area.
    Slider* Build(bool sizeSliderLast, bool handleBeforeSlider) {
        // When the size comes last the slider starts at 0 x 0, so the stretched area and the
        // handle are also set up without any extent and must pick it up from the resize at the
        // end.
        auto* go = Element("Slider", 100, 100, sizeSliderLast ? 0 : 200, sizeSliderLast ? 0 : 20);
        go->AddComponent<Image>();
        // In the other order the component is added only once the handle and its image exist.
        Slider* slider = handleBeforeSlider ? nullptr : go->AddComponent<Slider>();
        auto* area = Element("Handle Slide Area", 0, 0, 0, 0, go);
        Stretch(area->rectTransform());
        auto* handleObject = Element("Handle", 0, 0, 0, 0, area);
        RectTransform* handle = handleObject->rectTransform();
        handle->SetAnchorMin({0, 0});
        handle->SetAnchorMax({0, 1});
        handle->SetPivot({0.5f, 0.5f});
        // Across, both anchors coincide, so 20 is the full width. Upward the anchors span the
        // area, so 0 means exactly as tall as the area.
        handle->SetSizeDelta({20, 0});
        handle->SetAnchoredPosition({0, 0});
        handleImage = handleObject->AddComponent<Image>();
        if (!slider) slider = go->AddComponent<Slider>();
        slider->SetHandleRect(handle);
        if (sizeSliderLast) go->rectTransform()->SetSizeDelta({200, 20});
        return slider;
    }
    // Each Build overwrites this, so it belongs to the slider built last.
    Image* handleImage = nullptr;
};

TEST_F(SliderHandleDrawingTest, TheDrawnHandleFollowsItsRectangleAsTheValueMoves) {
    struct Order {
        bool sizeSliderLast, handleBeforeSlider;
    };
    // All four combinations of the two flags must give the same picture.
    for (const Order order : {Order{false, false}, Order{true, false}, Order{false, true}, Order{true, true}}) {
        SCOPED_TRACE("slider sized last " + std::to_string(order.sizeSliderLast) + ", handle first " +
                     std::to_string(order.handleBeforeSlider));
        Slider* slider = Build(order.sizeSliderLast, order.handleBeforeSlider);
        Frames(1);
        // The last step goes back down, so the handle is also seen moving left.
        for (float v : {0.0f, 0.5f, 1.0f, 0.25f}) {
            SCOPED_TRACE("value " + std::to_string(v));
            slider->SetValue(v);
            Frames(1);
            const Box rect = RectBox(*slider->handleRect());
            // The handle's centre travels the full 200 px from x 100, and its left edge is 10 px
            // before that. At 0.25 this is 100 + 50 - 10 = 140; at 0 it is 90, so half of the
            // handle hangs over the end of the track.
            EXPECT_FLOAT_EQ(rect.xMin, 100 + 200 * v - 10);
            EXPECT_FLOAT_EQ(rect.yMin, 100);
            EXPECT_FLOAT_EQ(rect.yMax, 120);
            ASSERT_EQ(handleImage->mesh().currentVertCount(), 4);
            const Box drawn = DrawnBox(*handleImage);
            EXPECT_FLOAT_EQ(drawn.xMin, rect.xMin);
            EXPECT_FLOAT_EQ(drawn.xMax, rect.xMax);
            EXPECT_FLOAT_EQ(drawn.yMin, rect.yMin);
            EXPECT_FLOAT_EQ(drawn.yMax, rect.yMax);
        }
        // The next round builds another slider at the same place; this one is switched off first.
        slider->gameObject()->SetActive(false);
    }
}

// The same on screen: the handle's colour is drawn over the track where
// the value puts it.
TEST_F(SliderHandleDrawingTest, TheHandleIsDrawnOverTheTrackOnScreen) {
    auto window = AppWindow::Open({"test", 400, 300, true});
    ASSERT_TRUE(window);
    window->Attach(*engine);
    Slider* slider = Build(true, false);
    // A blue track under a red handle lets a single pixel tell which of the two is on top.
    slider->GetComponent<Image>()->SetColor({0, 0, 1, 1});
    handleImage->SetColor({1, 0, 0, 1});
    Frames(1);
    for (float v : {0.0f, 0.5f, 1.0f, 0.25f}) {
        SCOPED_TRACE("value " + std::to_string(v));
        slider->SetValue(v);
        Frames(1);
        const std::string path = (dir / "slider.png").string();
        ASSERT_TRUE(window->SaveScreenshot(path));
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(ReadImageRGBA(path, w, h, rgba));
        auto red = [&](float x, float y) {
            // Image rows count from the top while y counts from the bottom, so the row is flipped:
            // in a 300 px high picture y 110 is row 189. Each pixel takes 4 bytes, and the lambda
            // reads red at offset 0 and blue at offset 2.
            const std::size_t i = (static_cast<std::size_t>(h - 1 - static_cast<int>(y)) * w + static_cast<std::size_t>(x)) * 4;
            return rgba[i] > 200 && rgba[i + 2] < 50;
        };
        const float centre = 100 + 200 * v;
        // At the ends the centre lies right on the track's border, x 100 or 300. The clamp moves
        // the sample half a pixel inside, to 100.5 or 299.5.
        EXPECT_TRUE(red(std::clamp(centre, 100.5f, 299.5f), 110));
        // The handle reaches 10 px to each side, so 15 px from the centre is clearly past its
        // edge. At the ends one of these samples falls outside the track as well, where there is
        // no red either.
        EXPECT_FALSE(red(centre + 15, 110));
        EXPECT_FALSE(red(centre - 15, 110));
    }
}

// Built the way the viewer's factory puts elements together: every element
// hangs from its parent's top-left corner, the area is stretched afterwards.
TEST_F(SliderHandleDrawingTest, TopLeftAnchoredPartsDrawTheHandleToo) {
    // The distance from the top is given as a positive number and negated for the anchored
    // position, since y grows upward.
    auto topLeft = [this](GameObject* parent, const char* name, float left, float top, float w, float h) {
        GameObject* go = GameObject::Create(name, true);
        go->transform()->SetParent(parent->transform(), false);
        RectTransform* rt = go->rectTransform();
        rt->SetAnchorMin({0, 1});
        rt->SetAnchorMax({0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({left, -top});
        return go;
    };
    GameObject* go = topLeft(canvasObject, "Slider", 100, 180, 200, 20);  // y 100..120
    go->AddComponent<Image>();
    auto* slider = go->AddComponent<Slider>();
    GameObject* area = topLeft(go, "Handle Slide Area", 0, 0, 200, 20);
    // The area's own 200 x 20 is dropped here; from now on its size comes from the slider.
    Stretch(area->rectTransform());
    GameObject* handle = topLeft(area, "Handle", 0, 0, 20, 20);
    // The pivot moves to the middle of the top edge, so the handle is centred across on its
    // anchor. That is what the 10 px in the expected left edge rest on.
    handle->rectTransform()->SetPivot({0.5f, 1});
    handleImage = handle->AddComponent<Image>();
    slider->SetHandleRect(handle->rectTransform());
    Frames(1);
    for (float v : {0.0f, 0.5f, 1.0f, 0.25f}) {
        SCOPED_TRACE("value " + std::to_string(v));
        slider->SetValue(v);
        Frames(1);
        const Box rect = RectBox(*slider->handleRect());
        EXPECT_FLOAT_EQ(rect.xMin, 100 + 200 * v - 10);
        EXPECT_FLOAT_EQ(rect.yMin, 100);
        const Box drawn = DrawnBox(*handleImage);
        EXPECT_FLOAT_EQ(drawn.xMin, rect.xMin);
        EXPECT_FLOAT_EQ(drawn.yMin, rect.yMin);
        EXPECT_FLOAT_EQ(drawn.yMax, rect.yMax);
    }
}

}  // namespace
