// The radar chart's geometry, the frame strip, the input widgets' listeners
// and the tween facade, on a headless scene under a manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIFixture.h"
#include "ui/TweenPack.h"
#include "ui/UIInputWidgets.h"
#include "ui/UIPolygon.h"
#include "ui/UIRawImage.h"

namespace {

using engine::Vector2;

class UIWidgetsTest : public testing_support::UITest {};

// Quads in the order the chart adds them: 36 ring fills, 41 outlines and
// spokes, 12 value quads, 246 dot quads (five corners each time).
constexpr int kValueQuads = 36 + 41;

Vector2 QuadVertex(const orv::UIPolygon& p, int quad, int vertex) {
    engine::UIVertex v;
    EXPECT_TRUE(p.mesh().PopulateUIVertex(v, quad * 4 + vertex));
    return {v.position.x, v.position.y};
}

TEST_F(UIWidgetsTest, RadarChartSizesFromTheSmallerSideAndPlacesTheValuesOnTheRings) {
    auto* go = Element("Chart", 0, 0, 200, 300);
    go->rectTransform()->SetPivot({0.5f, 0.5f});
    auto* chart = go->AddComponent<orv::UIPolygon>();
    chart->Rebuild();
    EXPECT_FLOAT_EQ(chart->Size, 200.0f);
    EXPECT_EQ(chart->mesh().currentVertCount(), (36 + 41 + 12 + 246) * 4);
    // Corner 0 of the outermost ring is at the top, 120 from the centre.
    const Vector2 top = QuadVertex(*chart, 0, 1);
    EXPECT_NEAR(top.x, 0.0f, 1e-3f);
    EXPECT_NEAR(top.y, 120.0f, 1e-3f);
    // The next corner follows counter-clockwise (to the left of the top).
    EXPECT_LT(QuadVertex(*chart, 1, 1).x, 0.0f);
    // With every value 0 the value polygon and its dots stay at the centre
    // (within the outline's width).
    for (const Vector2& dot : chart->Dot) EXPECT_LE(std::hypot(dot.x, dot.y), chart->Thickness + 1e-4f);

    chart->VerticesDistances = {1, 1, 1, 1, 1, 1};
    chart->Redraw();
    chart->Rebuild();
    for (int i = 0; i <= 5; ++i) {
        const Vector2 value = QuadVertex(*chart, kValueQuads + 2 * i, 1);
        const Vector2 ring2 = QuadVertex(*chart, 6 + i, 1);
        EXPECT_NEAR(value.x, ring2.x, 1e-3f);
        EXPECT_NEAR(value.y, ring2.y, 1e-3f);
        EXPECT_NEAR(std::hypot(value.x, value.y), 100.0f, 1e-3f);
    }
}

TEST_F(UIWidgetsTest, RadarChartRepairsItsValueListAndClampsBadValues) {
    auto* go = Element("Chart", 0, 0, 100, 100);
    go->rectTransform()->SetPivot({0.5f, 0.5f});
    auto* chart = go->AddComponent<orv::UIPolygon>();
    chart->VerticesDistances = {0.5f};  // wrong length: every corner becomes 1.2
    chart->Rebuild();
    ASSERT_EQ(chart->VerticesDistances.size(), 6u);
    EXPECT_FLOAT_EQ(chart->VerticesDistances[3], 1.2f);
    chart->VerticesDistances = {NAN, 5, -1, 1, 1, 0};
    chart->Redraw();
    chart->Rebuild();
    for (int i = 0; i <= 5; ++i) {
        const Vector2 value = QuadVertex(*chart, kValueQuads + 2 * i, 1);
        EXPECT_LE(std::hypot(value.x, value.y), 60.0f + 1e-3f);  // never beyond the outermost ring
        EXPECT_FALSE(std::isnan(value.x));
    }
}

TEST_F(UIWidgetsTest, FrameStripPlaysOneCycleThenSwitchesOffAndCallsBackOnce) {
    auto* go = Element("Strip", 0, 0, 50, 50);
    auto* strip = go->AddComponent<orv::UIRawImage>();
    int ended = 0;
    strip->SetLoopEndCallBack([&] { ++ended; });
    strip->ShiftUV(1, 4, 0.1f, 1);
    std::vector<float> tops;
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1, 0.1);
        if (strip->enabled()) tops.push_back(strip->uvRect().y);
    }
    ASSERT_GE(tops.size(), 4u);
    EXPECT_FLOAT_EQ(tops[0], 0.75f);  // frame 1 is the top quarter
    EXPECT_FLOAT_EQ(tops[3], 0.0f);   // frame 4 the bottom one
    EXPECT_FALSE(strip->enabled());
    EXPECT_EQ(ended, 1);

    auto* still = Element("Still", 0, 0, 50, 50)->AddComponent<orv::UIRawImage>();
    still->ShiftUV(1, 1, 0.1f, -1);  // a single frame does not animate
    Frames(3);
    EXPECT_FALSE(still->shiftUV);
    EXPECT_TRUE(still->enabled());
}

struct CountingCallback final : orv::ScriptCallback<int> {
    explicit CountingCallback(std::vector<int>* seen, int id = 0) : seen(seen), id(id) {}
    void Call(int v) override { seen->push_back(v); }
    bool SameFunction(const orv::ScriptCallback<int>& o) const override {
        auto* c = dynamic_cast<const CountingCallback*>(&o);
        return c && c->id == id;
    }
    std::vector<int>* seen;
    int id;
};

TEST_F(UIWidgetsTest, DropdownListenersRunOncePerFunctionAndOnEveryClose) {
    auto* go = Element("Drop", 0, 0, 100, 20);
    auto* dropdown = go->AddComponent<orv::UIDropdown>();
    dropdown->AddOption("a");
    dropdown->AddOption("b");
    std::vector<int> seen;
    EXPECT_TRUE(dropdown->listeners.Add(std::make_shared<CountingCallback>(&seen)));
    EXPECT_FALSE(dropdown->listeners.Add(std::make_shared<CountingCallback>(&seen)));  // the same function
    dropdown->SetValue(1);
    EXPECT_EQ(seen, std::vector<int>{1});
    Frames(1);
    dropdown->Show();
    Frames(1);
    dropdown->Hide();  // closed without choosing
    Frames(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 1}));
}

TEST_F(UIWidgetsTest, TweenPackSequenceRunsMoveRotateShakeAndTimerInOrder) {
    orv::TweenPack::Init();
    auto* mover = engine::GameObject::Create("Mover");
    engine::Sequence* seq = orv::TweenPack::GetEmptySequence();
    ASSERT_NE(seq, nullptr);
    std::vector<std::string> order;
    orv::TweenPack::DoMove(seq, mover->transform(), {10, 0, 0}, 1, orv::ETweenAddKind::Append)
        ->OnComplete([&] { order.push_back("move"); });
    orv::TweenPack::DoRotate(seq, mover->transform(), {0, 0, 90}, 1, orv::ETweenAddKind::Join)
        ->OnComplete([&] { order.push_back("rotate"); });
    orv::TweenPack::DoShake(seq, mover->transform(), 0.5f, {1, 1, 0}, 10, 90, orv::ETweenAddKind::Append)
        ->OnComplete([&] { order.push_back("shake"); });
    orv::TweenPack::DoCountingTime(seq, 0.5f, 3, orv::ETweenAddKind::Append)->OnComplete([&] { order.push_back("timer"); });
    bool done = false;
    seq->OnComplete([&] { done = true; });
    seq->Play();
    Frames(11, 0.1);  // 0.1 + 1 s: move and rotate have ended
    EXPECT_NEAR(mover->transform()->position().x, 10.0f, 1.5f);  // shaking around the end point
    Frames(12, 0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(order, (std::vector<std::string>{"move", "rotate", "shake", "timer"}));
    EXPECT_NEAR(mover->transform()->position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(mover->transform()->eulerAngles().z, 90.0f, 1e-2f);
}

}  // namespace
