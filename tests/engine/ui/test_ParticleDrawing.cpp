// Particle systems under a canvas are drawn in the canvas's order, with the
// colour of their renderer's material; without a renderer they draw nothing
// and they never take hits.
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"

namespace {

class ParticleDrawingTest : public testing_support::UITest {
protected:
    engine::ParticleSystem* Effect(engine::GameObject* at) {
        auto* ps = at->AddComponent<engine::ParticleSystem>();
        ps->rateOverTime = 50;
        ps->startLifetime = 10;
        ps->startSpeed = 0;
        ps->startSize = 4;
        return ps;
    }
    engine::DrawList Draw() {
        engine::DrawList list;
        engine::UISystem::Get().BuildDrawList(list);
        return list;
    }
};

TEST_F(ParticleDrawingTest, ParticlesAreQuadsAtTheirObjectTintedByTheMaterial) {
    auto* back = Element("Back", 0, 0, 400, 300);
    back->AddComponent<engine::Image>();
    auto* fx = Element("Fx", 100, 50, 10, 10);
    engine::ParticleSystem* ps = Effect(fx);
    Frames(3, 0.1);
    const std::size_t withoutRenderer = Draw().vertices.size();
    EXPECT_EQ(withoutRenderer, 4u) << "only the background draws";

    auto* renderer = fx->AddComponent<engine::ParticleSystemRenderer>();
    engine::Material* red = engine::Material::Create("Red");
    red->SetColor({1, 0, 0, 1});
    renderer->SetSharedMaterial(red);
    Frames(1, 0.1);
    const engine::DrawList list = Draw();
    ASSERT_GT(ps->particleCount(), 0);
    ASSERT_EQ(list.vertices.size(), 4u + 4u * static_cast<std::size_t>(ps->particleCount()));
    // After the background (drawn first): every particle vertex is red and
    // lies around the object's place (screen y counted from the top).
    for (std::size_t i = 4; i < list.vertices.size(); ++i) {
        const auto& v = list.vertices[i];
        EXPECT_EQ(v.color.r, 255);
        EXPECT_EQ(v.color.g, 0);
        EXPECT_NEAR(v.x, 100, 4);
        EXPECT_NEAR(v.y, 300 - 50, 4);
    }
    EXPECT_EQ(list.indices.size() % 6, 0u);

    // A press over the effect goes through the hit tester, which skips the
    // particles and finds the background.
    Press({102, 52});
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

}  // namespace
