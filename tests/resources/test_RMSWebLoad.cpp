// The bundle queue pumped once per frame as the bundle download does: a
// bundle downloaded, unpacked and handed to its completion action, with the
// smoothed progress and the counters back at 0 once idle.
#include "resources/UpdateTreeFixture.h"

namespace resource_tests {
namespace {

using engine::LogType;
using W = orv::RMSWebLoad;

class BundleQueueTest : public UpdateRoutinesTest {};

TEST_F(BundleQueueTest, DownloadsUnpacksAndRecordsWithSmoothedProgress) {
    const fs::path source = dir / "big-src";
    // Noise hardly shrinks when packed, which keeps the bundle above the two progress steps
    // asserted below.
    WriteFile(source / "noise.txt", Noise(400000, 4));
    const std::string bundle = dir.path().string() + "/big.bnd3d";
    ASSERT_EQ(std::system((std::string(ORVTOOL) + " bundle " + source.string() + " -o " + bundle + " >/dev/null").c_str()), 0);
    // The bundle has to be in the content folder before BuildTree, which makes the served list
    // from it.
    WriteFile(content / "bundles/big.bnd3d", ReadAll(bundle));
    BuildTree();
    // Taking the entry from the served list gives the queue the size of the file as it is really
    // served.
    const auto list = orv::ParseBundleContainer(ReadAll(Served("Android/Resources/ResourceList.dat")));
    ASSERT_TRUE(list);
    const orv::BundleInfo info = list->bundles.at("big");
    ASSERT_GT(info.size, 2 * W::Max_PreLoadAddSize);

    std::vector<std::string> recorded;
    W::Download(info, RM::GetResourcePath("big.bnd3d"), (data / "big.zfp").string(), false,
                [&](const orv::BundleInfo& done) { recorded.push_back(done.name); });
    EXPECT_EQ(W::totalDownloadSize, info.size);
    EXPECT_TRUE(log.Contains(LogType::Log, "Add Download : big"));
    std::vector<int> seen;
    ASSERT_TRUE(RunUntil([&] {
        // done() is called once per poll, and a size is noted only while it returns false, so the
        // reset to 0 at the end is not sampled.
        const bool done = W::done();
        if (!done) seen.push_back(W::downloadedSize);
        return done;
    }));
    EXPECT_EQ(ReadAll(data / "big.bnd3d"), ReadAll(bundle));
    EXPECT_FALSE(fs::exists(data / "big.zfp"));
    EXPECT_EQ(recorded, std::vector<std::string>{"big"});
    EXPECT_TRUE(log.Contains(LogType::Log, "Decompress Done : big"));
    int previous = 0;
    for (int value : seen) {
        EXPECT_LE(value, info.size);
        // The allowed moves are to stay, to take one step, or to land on the full size; the last
        // step may therefore be a short one.
        EXPECT_TRUE(value == previous || value == info.size || value == previous + W::Max_PreLoadAddSize)
            << previous << " -> " << value;
        previous = value;
    }
    EXPECT_EQ(seen.back(), info.size);
    // A single sum covers all five counters, the open requests included.
    EXPECT_EQ(W::downloadedSize + W::totalDownloadSize + W::decompressedCount + W::totalDecompressCount +
                  W::curWebRequestCount, 0);
    EXPECT_EQ(RM::state(), State::Normal);
}

TEST_F(BundleQueueTest, AFailedDownloadIsALoadErrorRunsNoActionAndStaysReported) {
    bool ran = false;
    orv::BundleInfo info;
    // A name is enough here, as the request fails before size or CRC could matter.
    info.name = "absent";
    W::Download(info, RM::GetResourcePath("absent.bnd3d"), (data / "absent.zfp").string(), false,
                [&](const orv::BundleInfo&) { ran = true; });
    ASSERT_TRUE(RunUntil([] { return W::done(); }));
    EXPECT_EQ(RM::state(), State::LoadDataError);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(fs::exists(data / "absent.zfp"));
    // Clearing the state does not clear the queue's error: the second item is reported as failed
    // without a frame being run.
    RM::SetState(State::Normal);
    W::Download(info, RM::GetResourcePath("absent.bnd3d"), (data / "absent.zfp").string(), false, {});
    EXPECT_TRUE(W::done());
    EXPECT_EQ(RM::state(), State::LoadDataError);
}

}  // namespace
}  // namespace resource_tests
