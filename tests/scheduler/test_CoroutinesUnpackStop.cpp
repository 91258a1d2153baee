// Stopping a pack unpack that runs on the scheduler, in each way its owner
// can go away, and unpacking the next pack afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "packs/CompressManager.h"
#include "packs/ZlibFilesPack.h"
#include "scheduler/SchedulerFixture.h"

using orv::CompressManager;
using orv::Coroutines;
using testing_support::SchedulerTest;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// An empty component: it only gives StartRoutine something to run on, so that destroying its game
// object is one of the ways to end an unpack.
class Owner : public engine::Component {};

// The generator is seeded, so one seed gives the same bytes on each run. Random bytes hardly
// compress, which keeps a packed entry about as large as its source.
Bytes Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class UnpackStopTest : public SchedulerTest {
protected:
    // CompressManager keeps static state, so it is reset before it gets this test's starter and
    // folder. With the scheduler's starter, entry routines run on the scheduler whose
    // coroutineCount the tests check.
    void SetUp() override {
        SchedulerTest::SetUp();
        CompressManager::ResetForTests();
        CompressManager::SetRoutineStarter(Coroutines::Starter());
        CompressManager::SetPersistentDataPath(save.string());
        fs::create_directories(save);
    }
    void TearDown() override {
        CompressManager::ResetForTests();
        SchedulerTest::TearDown();
    }

    // Entries of 2.5 MB each: every entry takes several frames.
    Bytes MakePack(const std::vector<std::string>& names, uint32_t seed) {
        std::vector<orv::ZSourceData> sources;
        // Each entry has its own seed: a, b and c from seed 1 use 1, 2 and 3. Their contents
        // differ, so a mix-up between entries fails the comparisons.
        for (size_t i = 0; i < names.size(); ++i) sources.push_back({names[i], Noise(2'500'000, seed + i), {}});
        auto path = (dir / "p.pack").string();
        orv::ZlibFilesPack::GeneratePack(path, sources);
        // The raw bytes are kept by name for comparison with the unpacked files; a later pack
        // reusing a name replaces the earlier bytes.
        for (auto& s : sources) raws[s.name] = s.data;
        return ReadBytes(path);
    }

    fs::path save = dir / "save";
    std::map<std::string, Bytes> raws;
};

}  // namespace

TEST_F(UnpackStopTest, StoppedUnpackEndsItsEntryRoutinesAndTheNextPackUnpacks) {
    enum class Way { StopInfo, StopBySender, OwnerDestroyed, StopAll };
    for (Way way : {Way::StopInfo, Way::StopBySender, Way::OwnerDestroyed, Way::StopAll}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Without an empty folder, a.bnd3d from the previous pass could satisfy this pass's
        // checks.
        fs::remove_all(save);
        fs::create_directories(save);
        Bytes first = MakePack({"a", "b", "c"}, 1);
        // Only the address matters: it is the key by which StopBySender finds the routine.
        int sender = 0;
        std::shared_ptr<orv::CoroutineInfo> info;
        engine::GameObject* owner = nullptr;
        // Here the component starts the routine, so info stays null; only the StopInfo case may
        // use it.
        if (way == Way::OwnerDestroyed) {
            owner = engine::GameObject::Create("owner");
            owner->AddComponent<Owner>()->StartRoutine(CompressManager::DataReadAndDecompress(std::move(first)));
        } else {
            info = Coroutines::Start(CompressManager::DataReadAndDecompress(std::move(first)), nullptr, &sender);
        }
        Frames(5);  // inside the second entry
        // The rest means something only if the stop hits an unpack in progress, hence the fatal
        // asserts on both ends of the range.
        ASSERT_GT(CompressManager::decompressProgress(), 0.0f);
        ASSERT_LT(CompressManager::decompressProgress(), 1.0f);
        switch (way) {
            case Way::StopInfo: info->Stop(); break;
            case Way::StopBySender: Coroutines::StopCoroutine(&sender); break;
            case Way::OwnerDestroyed: engine::Object::Destroy(owner); break;
            case Way::StopAll: Coroutines::StopCoroutine(); break;
        }
        Frames(3);
        EXPECT_EQ(Coroutines::coroutineCount(), 0);  // the entry routines ended too
        EXPECT_EQ(CompressManager::decompressProgress(), 0.0f);
        // Entry a was complete before the stop and must survive it, while c was never reached. The
        // interrupted entry must leave no .part file.
        EXPECT_EQ(ReadBytes(save / "a.bnd3d"), raws["a"]);
        EXPECT_FALSE(fs::exists(save / "c.bnd3d"));
        for (const auto& e : fs::directory_iterator(save)) EXPECT_NE(e.path().extension(), ".part") << e.path();

        Bytes next = MakePack({"d", "e"}, 10);
        auto nextInfo = Coroutines::Start(CompressManager::DataReadAndDecompress(std::move(next)));
        Frames(20);
        EXPECT_FALSE(Coroutines::Exist(nextInfo));
        EXPECT_TRUE(nextInfo->errorMessage().empty()) << nextInfo->errorMessage();
        EXPECT_EQ(ReadBytes(save / "d.bnd3d"), raws["d"]);
        EXPECT_EQ(ReadBytes(save / "e.bnd3d"), raws["e"]);
    }
}

TEST_F(UnpackStopTest, StartingAPackStopsTheOneStillInProgress) {
    auto older = Coroutines::Start(CompressManager::DataReadAndDecompress(MakePack({"a", "b"}, 1)));
    // An entry takes several frames, so after two the older pack is still busy and b has not been
    // written.
    Frames(2);
    auto newer = Coroutines::Start(CompressManager::DataReadAndDecompress(MakePack({"c"}, 5)));
    Frames(20);
    EXPECT_EQ(Coroutines::coroutineCount(), 0);
    EXPECT_FALSE(older->errorMessage().empty());  // the older pack failed, it did not finish
    EXPECT_TRUE(newer->errorMessage().empty()) << newer->errorMessage();
    EXPECT_EQ(ReadBytes(save / "c.bnd3d"), raws["c"]);
    EXPECT_FALSE(fs::exists(save / "b.bnd3d"));
}
