// The packed queue against a real HTTPS server, pumped once per frame as the
// image pack update does: downloads, unpacks, the record, the smoothed
// progress, the sticky failure and its states.
#include "resources/ResourceFixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "boot/ExtensionUtil.h"
#include "packs/CompressManager.h"

namespace resource_tests {
namespace {

namespace fs = std::filesystem;
using engine::LogType;
using Q = orv::RMSPackedLoad;

// A file that cannot be opened reads as "(missing)" and an empty one as "", so a failed comparison
// tells the two apart.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(missing)");
}

std::string Md5(const std::string& bytes) {
    return orv::ExtensionUtil::MD5(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Bytes that do not compress much, so the packed file has about their size.
std::string Noise(std::size_t size, unsigned seed) {
    // The fixed seed makes the bytes, and with them the packed size, the same on each run. Each
    // draw gives one byte, its lowest eight bits.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

class PackedQueueTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // lines below would run on a fixture that is not set up.
        if (IsSkipped()) return;
        orv::CompressManager::ResetForTests();
        orv::CompressManager::SetRoutineStarter(orv::Coroutines::Starter());
        // Has to match the "v1/" prefix under which the tests serve their files.
        RM::resourceVersion = "v1";
        data = engine->application().persistentDataFolder();
        fs::create_directories(data);
    }
    void TearDown() override {
        ResourceTest::TearDown();
        // The manager's state is static and outlives the fixture, so it is cleared here as well as
        // in SetUp.
        orv::CompressManager::ResetForTests();
    }
    // Packs the bytes as the server stores an image pack file.
    std::string Pack(const std::string& bytes) {
        // The same file is overwritten on each call. Callers get the bytes, not the path, so an
        // earlier result stays valid.
        const fs::path file = dir / "pack.lz4";
        EXPECT_TRUE(orv::CompressManager::Compress(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), file.string()));
        return ReadAll(file);
    }
    // The pack lies beside its target with ".lz4" appended: "b.jmxa" unpacks from data/b.jmxa.lz4.
    // The record is Jmg.dat whatever the name.
    orv::PackedResourceInfo Info(const std::string& name, int packedSize, const std::string& digest = "") {
        return {"Jmg.dat", name, (data / name).string(), (data / (name + ".lz4")).string(), packedSize, digest};
    }
    // Polls once per frame until done; the downloadedSize seen at each poll.
    std::vector<int> PumpUntilDone() {
        std::vector<int> seen;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The size is sampled after a poll that returned false, so the zeros the counters fall
        // back to once the queue is done do not get into the result.
        while (!Q::packedDownloadDone()) {
            seen.push_back(Q::downloadedSize);
            // Turns a stuck queue into a test failure. ADD_FAILURE does not return, hence the
            // break; the caller still gets the samples taken so far.
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "the queue did not finish";
                break;
            }
            Frames(1, 0.02);
            // Real time has to pass between frames for the server and the transfer to get on.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return seen;
    }
    fs::path data;
};

TEST_F(PackedQueueTest, AQueueNeverGivenWorkIsDoneAtOnce) {
    EXPECT_TRUE(Q::packedDownloadDone());
    // One sum stands for five checks, so a failure shows the total and not which counter was off.
    EXPECT_EQ(Q::downloadedSize + Q::preloadedSize + Q::totalDownloadSize + Q::decompressedCount +
                  Q::totalDecompressCount, 0);
    EXPECT_FALSE(Q::downloadDone());
    // An idle queue is not enough for downloadDone: the image list check must have finished too.
    RM::checkImageDone = true;
    EXPECT_TRUE(Q::downloadDone());
    EXPECT_EQ(RM::state(), State::Normal);
}

TEST_F(PackedQueueTest, DownloadsUnpacksAndRecordsWithSmoothedProgress) {
    const std::string picture = Noise(300000, 1);
    const std::string packed = Pack(picture);
    const int packedSize = static_cast<int>(packed.size());
    // With a body of two steps or less, the jump to the full size could hide the stepping that is
    // checked below.
    ASSERT_GT(packedSize, 2 * Q::Max_PreLoadAddSize);
    Serve("v1/ResourcesPacked/ETCJmg/a.jmg.lz4", packed);
    // The record starts with a foreign line, to show that a new entry is appended and not written
    // over it. The temporary stream closes at the end of the statement, before the queue can touch
    // the file.
    std::ofstream(data / "Jmg.dat") << "old.jmg|ABC\n";

    Q::Download(Info("ETCJmg/a.jmg", packedSize, Md5(picture)), RM::GetResourcePackedPath("ETCJmg/a.jmg.lz4"));
    // The size counts from the moment of queuing, before any frame has run.
    EXPECT_EQ(Q::totalDownloadSize, packedSize);
    EXPECT_FALSE(Q::downloadDone());
    const std::vector<int> seen = PumpUntilDone();
    EXPECT_EQ(ReadAll(data / "ETCJmg/a.jmg"), picture);
    EXPECT_FALSE(fs::exists(data / "ETCJmg/a.jmg.lz4"));
    EXPECT_EQ(ReadAll(data / "Jmg.dat"), "old.jmg|ABC\nETCJmg/a.jmg|" + Md5(picture) + "\n");
    EXPECT_TRUE(log.ContainsFragment(LogType::Log, "Download Start : " + httpPath));
    EXPECT_TRUE(log.ContainsFragment(LogType::Log, "Start Download : " + httpPath));
    EXPECT_TRUE(log.Contains(LogType::Log, "Decompress Done : " + (data / "ETCJmg/a.jmg").string()));

    // Progress moves by fixed steps towards the started size, or jumps to it
    // when the body is there first; never beyond it.
    int previous = 0;
    for (int value : seen) {
        EXPECT_LE(value, packedSize);
        // With a step of 100 and a size of 250, the samples 0, 0, 100, 200, 250 pass. A move from
        // 0 to 200 fails as a skipped step, and 300 fails as beyond the size.
        EXPECT_TRUE(value == previous || value == packedSize || value == previous + Q::Max_PreLoadAddSize)
            << previous << " -> " << value;
        previous = value;
    }
    // Progress has to show the full size on some frame before the queue reports done.
    EXPECT_EQ(seen.back(), packedSize);
    EXPECT_EQ(Q::downloadedSize + Q::totalDownloadSize + Q::decompressedCount + Q::totalDecompressCount, 0);
    EXPECT_EQ(RM::state(), State::Normal);
}

TEST_F(PackedQueueTest, ALeftOverPackIsUnpackedWithoutADownload) {
    const std::string picture = "role picture bytes";
    std::ofstream(data / "b.jmxa.lz4", std::ios::binary) << Pack(picture);
    // Queues the unpack alone, so the packed size can be 0: there is nothing to download.
    Q::Drepress(Info("b.jmxa", 0, Md5(picture)));
    EXPECT_EQ(Q::totalDecompressCount, 1);
    PumpUntilDone();
    EXPECT_EQ(ReadAll(data / "b.jmxa"), picture);
    EXPECT_FALSE(fs::exists(data / "b.jmxa.lz4"));
    // No record existed before, so the first entry creates the file.
    EXPECT_EQ(ReadAll(data / "Jmg.dat"), "b.jmxa|" + Md5(picture) + "\n");
    EXPECT_FALSE(log.ContainsFragment(LogType::Log, "Start Download"));
}

TEST_F(PackedQueueTest, AFailedDownloadIsALoadErrorAndStaysReported) {
    // Nothing is served under this name, so the server's 404 ends up in errorMsg.
    Q::Download(Info("missing.jmg", 10), RM::GetResourcePackedPath("missing.jmg.lz4"));
    PumpUntilDone();
    EXPECT_EQ(RM::state(), State::LoadDataError);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_DATA);
    EXPECT_NE(Q::errorMsg.find("404"), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "missing.jmg.lz4"));
    EXPECT_FALSE(fs::exists(data / "missing.jmg"));

    // Set back by hand, so that the LoadDataError below can come only from the poll after the new
    // item.
    RM::SetState(State::Normal);
    Q::Drepress(Info("other.jmg", 0));
    EXPECT_TRUE(Q::packedDownloadDone());  // the failure is reported again at once
    EXPECT_EQ(RM::state(), State::LoadDataError);
}

TEST_F(PackedQueueTest, FailureTextsChooseTheState) {
    const std::pair<const char*, State> cases[] = {
        {"IOException: Sharing violation on path x", State::SaveDataError},
        {"Disk full", State::SaveDataError},
        {"Couldn't connect to server", State::LoadDataError},
    };
    for (const auto& [text, expected] : cases) {
        // The error text outlives a poll, so each case has to start from a cleared queue.
        Q::ResetForTests();
        Q::errorMsg = text;
        // Queued work takes the queue out of its idle state, in which it reports done without an
        // error.
        Q::Drepress(Info("x.jmg", 0));
        EXPECT_TRUE(Q::packedDownloadDone()) << text;
        EXPECT_EQ(RM::state(), expected) << text;
        EXPECT_TRUE(log.Contains(LogType::Error, text));
    }
}

TEST_F(PackedQueueTest, ABrokenPackIsASaveErrorAndLeavesNothingUnderItsName) {
    std::ofstream(data / "bad.jmg.lz4", std::ios::binary) << "not a pack at all";
    // The old file must survive, which rules out unpacking straight over the target.
    std::ofstream(data / "bad.jmg", std::ios::binary) << "old content";
    Q::Drepress(Info("bad.jmg", 0));
    PumpUntilDone();
    // A pack that cannot be unpacked counts as a save error in this queue, while the bundle queue
    // has DepressError for it.
    EXPECT_EQ(RM::state(), State::SaveDataError);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_SAVE_DATA);
    EXPECT_EQ(ReadAll(data / "bad.jmg"), "old content");
    EXPECT_FALSE(fs::exists(data / "Jmg.dat"));
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".download"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace resource_tests
