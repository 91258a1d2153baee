/*
 * Drives particle systems with fixed frame steps and checks the counts that rate, delay, duration
 * and lifetime should give, then the particle limit and the per-renderer material copies. The
 * particle tests step frames first and read counters or quads afterwards, since emission and
 * ageing happen as simulated time passes.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace {

class ParticleTest : public testing_support::EngineTest {};

TEST_F(ParticleTest, StartDelayThenEmissionForTheDurationThenTheLastParticleDies) {
    auto* ps = engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
    ps->loop = false;
    ps->startDelay = 0.5f;
    ps->duration = 1;
    ps->rateOverTime = 10;
    ps->startLifetime = 0.5f;
    ps->playOnAwake = false;
    ps->Play();

    Frames(4, 0.1);  // 0.4 s: still waiting
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    Frames(6, 0.1);  // 1.0 s: half a second of emission
    EXPECT_TRUE(ps->isEmitting());
    // 0.5 s at 10 per second gives 5, and with a lifetime of 0.5 s none of them has died yet.
    EXPECT_EQ(ps->particleCount(), 5);
    Frames(5, 0.1);  // 1.5 s: emission over, the last ones still alive
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Frames(6, 0.1);  // 2.1 s: all dead
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, StopEndsEmissionAndClearRemovesParticles) {
    auto* ps = engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
    ps->rateOverTime = 20;
    Frames(10, 0.1);  // playOnAwake, looping
    int alive = ps->particleCount();
    EXPECT_GT(alive, 10);
    // Without an argument, Stop ends emission but lets living particles age, so the system counts
    // as playing until they are gone; Stop(true) also removes them at once.
    ps->Stop();
    Frames(1, 0.1);
    EXPECT_LE(ps->particleCount(), alive);
    EXPECT_TRUE(ps->isPlaying());  // particles still alive
    ps->Stop(true);
    EXPECT_TRUE(ps->isStopped());
    std::vector<engine::UIVertex> quads;
    ps->BuildQuads(quads);
    EXPECT_TRUE(quads.empty());
}

TEST_F(ParticleTest, LongFrameNeverEmitsPastTheParticleLimit) {
    auto* ps = engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
    // Over a 100 s step this rate asks for 1e8 particles, so the limit is what keeps the count at
    // 50.
    ps->rateOverTime = 1e6f;
    ps->maxParticles = 50;
    Frames(1, 100.0);
    EXPECT_EQ(ps->particleCount(), 50);
    std::vector<engine::UIVertex> quads;
    ps->BuildQuads(quads);
    // Four vertices per particle: 50 * 4 = 200.
    EXPECT_EQ(quads.size(), 200u);
}

TEST_F(ParticleTest, MaterialCopiesAreNamedAsInstancesAndMadeOnce) {
    auto* shared = engine::Material::Create("Glow");
    auto* a = engine::GameObject::Create("a")->AddComponent<engine::ParticleSystemRenderer>();
    auto* b = engine::GameObject::Create("b")->AddComponent<engine::ParticleSystemRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    engine::Material* own = a->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name(), "Glow (Instance)");
    EXPECT_EQ(a->material(), own);
    EXPECT_EQ(b->sharedMaterial(), shared);  // the other renderer keeps the shared one
    own->SetColor(engine::Color(1, 0, 0));
    // Green is 0 in the copy's new colour, so a 1 here shows that the change did not reach the
    // shared material.
    EXPECT_FLOAT_EQ(shared->color().g, 1);
}

}  // namespace
