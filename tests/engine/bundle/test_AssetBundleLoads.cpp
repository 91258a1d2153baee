/*
 * Checks bundle loading spread over frames. A request returns an operation object at once, and the
 * work happens in later Poll calls, each limited by a byte budget. Results and failures are both
 * read from the operation once it is done, so a caller looks at the error text as well as the
 * result.
 */
#include "engine/bundle/AssetBundleLoads.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "engine/bundle/AssetBundleWriter.h"

using engine::AssetBundleLoads;
using engine::AssetKind;

namespace {

std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t value) { return std::vector<std::uint8_t>(size, value); }

// The small data object sits between the texts so that loading by kind has something to skip;
// "three" is still the third text.
engine::AssetBundleWriter ThreeTexts() {
    engine::AssetBundleWriter writer;
    writer.Add("one", AssetKind::TextAsset, Filled(600, 1));
    writer.Add("two", AssetKind::TextAsset, Filled(600, 2));
    writer.Add("cfg", AssetKind::DataObject, Filled(10, '1'));
    writer.Add("three", AssetKind::TextAsset, Filled(600, 3));
    return writer;
}

TEST(AssetBundleLoads, LoadsABundleAndItsAssetsOverFramesWithinTheBudget) {
    testing_support::TempDir dir;
    ThreeTexts().WriteFile(dir / "texts.bnd3d");
    // A second asset in the same frame would bring the total to 1200 bytes, over the 1000 allowed.
    AssetBundleLoads loads(1000);  // one 600-byte asset per frame

    auto create = loads.LoadFromFileAsync(dir / "texts.bnd3d");
    EXPECT_FALSE(create->IsDone());
    loads.Poll();
    ASSERT_TRUE(create->IsDone());
    ASSERT_NE(create->Bundle(), nullptr) << create->Error();

    auto all = loads.LoadAllAssetsAsync(create->Bundle(), AssetKind::TextAsset);
    int frames = 0;
    // The limit of 10 turns an operation that never finishes into a failure instead of a hang.
    while (!all->IsDone() && frames < 10) {
        loads.Poll();
        ++frames;
        if (!all->IsDone()) {
            // Progress counts finished assets: 1/3 after the first poll and 2/3 after the second.
            // The third poll ends the operation.
            EXPECT_FLOAT_EQ(all->Progress(), static_cast<float>(frames) / 3);
        }
    }
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(all->Assets().size(), 3u);
    EXPECT_EQ(all->Assets()[2].entry->name, "three");
    EXPECT_EQ(all->Assets()[2].bytes, Filled(600, 3));
    EXPECT_EQ(loads.PendingCount(), 0u);

    auto one = loads.LoadAssetAsync(create->Bundle(), "cfg", AssetKind::DataObject);
    // The name exists but not with this kind. That is no failure: the operation ends with a null
    // asset and an empty error.
    auto absent = loads.LoadAssetAsync(create->Bundle(), "cfg", AssetKind::Prefab);
    loads.Poll();
    ASSERT_TRUE(one->IsDone() && absent->IsDone());
    ASSERT_NE(one->Asset(), nullptr);
    EXPECT_EQ(one->Asset()->bytes, Filled(10, '1'));
    EXPECT_EQ(absent->Asset(), nullptr);
    EXPECT_TRUE(absent->Error().empty());
}

TEST(AssetBundleLoads, FailuresEndTheOperationWithAnError) {
    AssetBundleLoads loads;
    auto bytes = ThreeTexts().Build();
    // One missing byte at the end is enough to have the bundle refused.
    bytes.resize(bytes.size() - 1);
    auto truncated = loads.LoadFromMemoryAsync(bytes);
    auto missing = loads.LoadFromFileAsync("no/such.bnd3d");
    loads.Poll();
    EXPECT_TRUE(truncated->IsDone() && missing->IsDone());
    EXPECT_EQ(truncated->Bundle(), nullptr);
    EXPECT_NE(truncated->Error().find("truncated"), std::string::npos) << truncated->Error();
    EXPECT_EQ(missing->Bundle(), nullptr);

    std::string error;
    auto bundle = engine::AssetBundle::LoadFromMemory(ThreeTexts().Build(), error);
    auto reading = loads.LoadAllAssetsAsync(bundle);
    // The operation must notice this at the next poll and end with an error and no assets.
    bundle->Unload();  // released while the read is pending
    loads.Poll();
    EXPECT_TRUE(reading->IsDone());
    EXPECT_TRUE(reading->Assets().empty());
    EXPECT_NE(reading->Error().find("released"), std::string::npos);

    // A null bundle is accepted by the call itself; the error arrives through the operation after
    // a poll.
    auto noBundle = loads.LoadAssetAsync(nullptr, "x", AssetKind::Texture);
    loads.Poll();
    EXPECT_TRUE(noBundle->IsDone());
    EXPECT_FALSE(noBundle->Error().empty());
}

}  // namespace
