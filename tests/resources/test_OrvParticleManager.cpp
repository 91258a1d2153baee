/*
 * Plays, loops and stops effects built from a JSON prefab, and counts the instances the manager
 * keeps in particleTable, a list of references per id. A play whose template is not cached waits
 * for the load and appears a frame later, while a cached one is placed at once, so several tests
 * call PreLoad and run a frame first. Counts after a stop or a destroyed parent are likewise read
 * after a further frame.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "resources/ResourcesFixture.h"

namespace {

using orv::OrvParticleManager;

// Two systems: delay 0.5 + duration 2 on the root, delay 0 + duration 3 on
// an inactive child, so a one-shot instance lives 3 seconds.
constexpr const char* kSpark = R"({"name": "Spark",
  "components": [{"type": "ParticleSystem", "fields": {"startDelay": 0.5, "duration": 2, "loop": false}}],
  "children": [{"name": "Trail", "active": false,
    "components": [{"type": "ParticleSystem", "fields": {"startDelay": 0, "duration": 3, "loop": false}}]}]})";

class ParticleTest : public resources_tests::ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        WriteResource("Particle_00012.prefab.json", kSpark);
    }
    // Counts references that still point to a living object, so a destroyed instance drops out
    // even while its entry remains in the list. The lookup uses find because operator[] would add
    // an empty list for an unknown id.
    std::size_t Live(std::uint16_t id) {
        auto it = OrvParticleManager::particleTable.find(id);
        if (it == OrvParticleManager::particleTable.end()) return 0;
        std::size_t n = 0;
        for (auto& ref : it->second) n += ref ? 1 : 0;
        return n;
    }
};

TEST_F(ParticleTest, AssetNamesArePaddedToFiveDigits) {
    EXPECT_EQ(OrvParticleManager::AssetName(12), "Particle_00012");
    EXPECT_EQ(OrvParticleManager::AssetName(65535), "Particle_65535");
}

TEST_F(ParticleTest, TwoPlaysOfAnUncachedIdMakeOneLoadAndTwoInstances) {
    auto* parent = engine::GameObject::Create("Hero");
    OrvParticleManager::Play(12, parent->transform());
    OrvParticleManager::Play(12, nullptr, engine::Vector3{1, 2, 0});
    // Both plays are still waiting on the shared load here; neither has created an instance yet.
    EXPECT_EQ(Live(12), 0u);
    Frames(1);
    EXPECT_EQ(orv::QueuedAssetLoad::DefaultLoadCount(), 1);
    EXPECT_EQ(Live(12), 2u);
    // The play without a parent lands under particleRoot, with the given vector as its local
    // position, hence y = 2 below.
    auto* underRoot = OrvParticleManager::particleRoot()->transform()->GetChild(0);
    EXPECT_EQ(underRoot->gameObject()->name(), "Particle_00012");
    EXPECT_FLOAT_EQ(underRoot->localPosition().y, 2.0f);
    // Cached now: the next play places at once, without a load.
    OrvParticleManager::Play(12, parent->transform());
    EXPECT_EQ(Live(12), 3u);
    EXPECT_EQ(orv::QueuedAssetLoad::DefaultLoadCount(), 1);
}

TEST_F(ParticleTest, AOneShotLivesForItsLongestDelayPlusDuration) {
    OrvParticleManager::PreLoad(12);
    Frames(1);
    OrvParticleManager::Play(12, nullptr);
    ASSERT_EQ(Live(12), 1u);
    // The child sets the lifetime: max(0.5 + 2, 0 + 3) = 3 seconds. At 2.9 s the instance must
    // still live, and two more steps reach 3.1 s.
    Frames(29, 0.1);  // 2.9 s
    EXPECT_EQ(Live(12), 1u);
    Frames(2, 0.1);
    EXPECT_EQ(Live(12), 0u);
}

TEST_F(ParticleTest, StopByParentKeepsOthersAndTheSwitchBlocksPlays) {
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    OrvParticleManager::PreLoad(12);
    Frames(1);
    OrvParticleManager::PlayLoop(12, a->transform());
    OrvParticleManager::PlayLoop(12, b->transform());
    OrvParticleManager::PlayLoop(12, a->transform());
    // Two of the three loops hang under a and both go with this one call, which leaves the single
    // instance under b.
    OrvParticleManager::Stop(12, a->transform());
    Frames(1);
    EXPECT_EQ(Live(12), 1u);
    EXPECT_EQ(b->transform()->childCount(), 1);
    OrvParticleManager::SwitchParticle(false);
    Frames(1);
    EXPECT_EQ(Live(12), 0u);
    OrvParticleManager::Play(12, a->transform());  // cached, but effects are off
    OrvParticleManager::SwitchParticle(true);  // brings nothing back
    Frames(1);
    EXPECT_EQ(Live(12), 0u);
}

TEST_F(ParticleTest, AMissingTemplatePlaysNothingAndCallsNothing) {
    bool called = false;
    // Load and Play both wait for the same missing template. The callback is not called with null;
    // it is dropped, and the warning is the sole sign of the failure.
    OrvParticleManager::Load(7, [&](const std::string&, engine::Object*) { called = true; });
    OrvParticleManager::Play(7, nullptr);
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(Live(7), 0u);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "Particle_00007"));
}

TEST_F(ParticleTest, DestroyingAParentTakesItsInstancesOutOfTheTable) {
    auto* parent = engine::GameObject::Create("Hero");
    OrvParticleManager::PreLoad(12);
    Frames(1);
    OrvParticleManager::PlayLoop(12, parent->transform());
    engine::Object::Destroy(parent);
    Frames(1);
    // Asks for the list itself to be empty, which is stricter than Live, since Live would also
    // report 0 for leftover dead references.
    EXPECT_TRUE(OrvParticleManager::particleTable[12].empty());
}

}  // namespace
