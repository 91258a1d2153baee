// The atlas maker as a scene component: one instance on its own object,
// deliveries one per frame in request order on the main thread.
#include "rolepic/JmpAtlasMakerComponent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "rolepic/SampleCharacters.h"

namespace {

using orv::JmpAtlasMaker;
using orv::JmpAtlasMakerComponent;

// Parses a generated sample with no action filter, so all its frames are loaded. Which poses reach
// the atlas is left to the request.
std::shared_ptr<const orv::Jmp> Sample(orv::ERolePart part, uint16_t id) {
    auto p = orv::tools::MakeSamplePicture(part, id);
    return std::make_shared<orv::Jmp>(p.picId, p.part, p.jmpData, p.jxtData, std::nullopt);
}

// Waits (bounded) until every pending worker has finished.
void WaitForWorkers() {
    auto& maker = JmpAtlasMaker::instance();
    // Finished requests stay pending until a frame delivers them, so equal counts mean that all
    // the packing is done and only delivery remains. No frame is run here.
    for (int i = 0; i < 60000 && maker.doneCount() < maker.pendingCount(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed ASSERT only leaves this helper. The calling test goes on and fails at its own
    // checks.
    ASSERT_EQ(maker.doneCount(), maker.pendingCount());
}

class JmpAtlasMakerComponentTest : public testing_support::EngineTest {
protected:
    // The maker is shared by the whole process, so it is reset on both sides of each test. The
    // reset runs after the engine is set up and before it is taken down, since the component lives
    // on an engine object.
    void SetUp() override {
        EngineTest::SetUp();
        JmpAtlasMakerComponent::ResetForTests();
    }
    void TearDown() override {
        JmpAtlasMakerComponent::ResetForTests();
        EngineTest::TearDown();
    }
};

TEST_F(JmpAtlasMakerComponentTest, InstanceIsOneObjectKeptAcrossScenesAndRemadeAfterDestroy) {
    // existing() only looks, while instance() creates the object when there is none.
    EXPECT_EQ(JmpAtlasMakerComponent::existing(), nullptr);
    auto& first = JmpAtlasMakerComponent::instance();
    EXPECT_EQ(&JmpAtlasMakerComponent::instance(), &first);
    ASSERT_EQ(engine::GameObject::Find("JmpAtlasMaker"), first.gameObject());

    engine->scenes().Register("Other", [](engine::Engine&) {});
    engine->scenes().LoadScene("Other");
    Frames(1);
    EXPECT_EQ(JmpAtlasMakerComponent::existing(), &first);

    engine::Object::Destroy(first.gameObject());
    // No frame runs between Destroy and this check, so the component must count as gone
    // immediately.
    EXPECT_EQ(JmpAtlasMakerComponent::existing(), nullptr);
    auto& second = JmpAtlasMakerComponent::instance();
    // The new component may land at the old one's address, so comparing pointers would prove
    // nothing.
    EXPECT_NE(second.GetInstanceID(), 0);
    EXPECT_EQ(engine::GameObject::Find("JmpAtlasMaker"), second.gameObject());
}

TEST_F(JmpAtlasMakerComponentTest, FinishedRequestsArriveOnePerFrameInRequestOrder) {
    namespace ids = orv::tools::sample_ids;
    const std::vector<std::pair<orv::ERolePart, uint16_t>> parts = {
        {orv::ERolePart::Body, ids::Body}, {orv::ERolePart::Hair, ids::Hair}, {orv::ERolePart::Weapon, ids::Weapon}};
    std::vector<std::pair<int, int64_t>> delivered;  // request, frame
    const auto mainThread = std::this_thread::get_id();
    for (size_t k = 0; k < parts.size(); ++k) {
        auto jmp = Sample(parts[k].first, parts[k].second);
        // The callback runs in a later frame, after this loop has ended, so k is captured by
        // value. The objects captured by reference live until the end of the test.
        JmpAtlasMakerComponent::GenerateAtlas(
            jmp, nullptr,
            [&, k](int w, int h, orv::PixelFormat format, const std::vector<uint8_t>& raw,
                   const std::map<int, orv::AtlasRect>& rects) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                EXPECT_EQ(format, orv::PixelFormat::RGB565);
                EXPECT_EQ(raw.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 2);
                EXPECT_FALSE(rects.empty());
                delivered.emplace_back(static_cast<int>(k), engine->time().frameCount());
            },
            std::vector<int>{0, 8});
    }
    ASSERT_NE(JmpAtlasMakerComponent::existing(), nullptr);
    // With all workers finished first, the frame counts below depend only on the delivery rule and
    // not on packing speed.
    WaitForWorkers();
    EXPECT_TRUE(delivered.empty()) << "nothing is delivered outside a frame";

    Frames(1);
    ASSERT_EQ(delivered.size(), 1u);
    // Two requests are left for four frames, so the last two frames also show that nothing is
    // delivered twice.
    Frames(4);
    ASSERT_EQ(delivered.size(), 3u);
    for (size_t k = 0; k < delivered.size(); ++k) {
        EXPECT_EQ(delivered[k].first, static_cast<int>(k));
        // Consecutive frame numbers show that no frame is skipped while a finished atlas is
        // waiting.
        if (k > 0) {
            EXPECT_EQ(delivered[k].second, delivered[k - 1].second + 1);
        }
    }
    EXPECT_EQ(JmpAtlasMaker::instance().pendingCount(), 0u);
}

// Native callers use the shared maker's entry: it must bring up the
// component that delivers, or the callback would never come.
TEST_F(JmpAtlasMakerComponentTest, NativeRequestsGetTheirCallbackToo) {
    ASSERT_EQ(JmpAtlasMakerComponent::existing(), nullptr);
    int delivered = 0;
    JmpAtlasMaker::GenerateAtlas(Sample(orv::ERolePart::Body, orv::tools::sample_ids::Body), nullptr,
                                 [&](int, int, orv::PixelFormat, const std::vector<uint8_t>&,
                                     const std::map<int, orv::AtlasRect>&) { ++delivered; },
                                 std::vector<int>{0});
    // Only the maker was called, so the component found here was created by the request itself.
    EXPECT_NE(JmpAtlasMakerComponent::existing(), nullptr);
    WaitForWorkers();
    Frames(1);
    EXPECT_EQ(delivered, 1);
}

TEST_F(JmpAtlasMakerComponentTest, ResetDropsPendingRequestsUndelivered) {
    int calls = 0;
    JmpAtlasMakerComponent::GenerateAtlas(Sample(orv::ERolePart::Body, orv::tools::sample_ids::Body), nullptr,
                                          [&](int, int, orv::PixelFormat, const std::vector<uint8_t>&,
                                              const std::map<int, orv::AtlasRect>&) { ++calls; },
                                          std::nullopt);
    JmpAtlasMakerComponent::ResetForTests();
    // The reset empties the queue along with removing the object, whether or not the worker had
    // finished.
    EXPECT_EQ(JmpAtlasMaker::instance().pendingCount(), 0u);
    EXPECT_EQ(engine::GameObject::Find("JmpAtlasMaker"), nullptr);
    // Frames after the reset would deliver a request that had survived it.
    Frames(3);
    EXPECT_EQ(calls, 0);
}

}  // namespace
