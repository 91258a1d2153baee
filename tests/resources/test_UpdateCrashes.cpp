// The client killed (SIGKILL) at each step of an update and of a package
// install, then started again: at no point is a file under a listed name
// anything but its old or its new content, and the next run completes the
// update. And a full disk: SaveDataError, the old files intact.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>

#include "resources/LineList.h"
#include "resources/LocalFiles.h"
#include "resources/UpdateTreeFixture.h"

namespace resource_tests {
namespace {

using engine::LogType;

class UpdateCrashTest : public UpdateRoutinesTest {
protected:
    void TearDown() override {
        if (!mounted.empty()) {
            Shutdown();
            umount(mounted.c_str());
        }
        UpdateRoutinesTest::TearDown();
    }
    fs::path mounted;  // the tmpfs of the disk-full test
    // The served files of the listed names, as the client stores them.
    std::map<std::string, std::string> ListedContent() {
        return {{"Lua/Logic/Game.lua", ReadAll(Served("LuaScripts/Lua/Logic/Game.lua"))},
                {"Tables/items.txt", ReadAll(content / "data/Tables/Tables/items.txt")},
                {"Jma/hero_0.jmxa", ReadAll(content / "images/Jma/Jma/hero_0.jmxa")},
                {"ui.bnd3d", ReadAll(content / "bundles/ui.bnd3d")},
                {"late.bnd3d", ReadAll(content / "bundles/late.bnd3d")}};
    }
    void WriteContent(const std::string& tag) {
        WriteFile(dir / "scripts/Logic/Game.lua", "print('" + tag + " game')");
        WriteFile(content / "data/Tables/Tables/items.txt", tag + " items");
        WriteFile(content / "images/Jma/Jma/hero_0.jmxa", tag + Noise(150000, tag.size()));
        const std::string ui = Bundle(tag + "ui"), late = Bundle(tag + "late");
        WriteFile(content / "bundles/ui.bnd3d", ui);
        WriteFile(content / "bundles/late.bnd3d", late);
        WriteFile(content / "base/Base0/ui.bnd3d", ui);
        BuildTree();
    }
    void RestoreData(const fs::path& snapshot) {
        fs::remove_all(data);
        fs::copy(snapshot, data, fs::copy_options::recursive);
    }
    // Runs the whole update in a child process; the hook sees every step.
    // Returns the child's wait status.
    int RunChild(const std::function<void(const char*)>& hook) {
        Shutdown();
        const pid_t child = fork();
        if (child == 0) {
            Start();
            orv::SetUpdateStepHook(hook);
            RM::Initialize();
            UpdateEverything();
            orv::SetUpdateStepHook(nullptr);
            _exit(HasFailure() ? 3 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Start();
        return status;
    }
    // Every listed file is missing (when it was missing before), old or new;
    // every local list reads whole.
    void ExpectOldOrNew(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after, const std::string& when) {
        for (const auto& [name, fresh] : after) {
            const std::string now = ReadAll(data / name);
            EXPECT_TRUE(now == fresh || now == before.at(name)) << name << " " << when;
        }
        for (const char* list : {"ResourceList.dat", "BasePackageList.dat"})
            EXPECT_TRUE(orv::ParseBundleContainer(ReadAll(data / list))) << list << " " << when;
        const std::string record = ReadAll(data / "Jma.dat");
        EXPECT_TRUE(record.empty() || record.back() == '\n') << "Jma.dat " << when;
    }
};

TEST_F(UpdateCrashTest, AKillAtAnyStepLeavesOldOrNewAndTheNextRunCompletes) {
    WriteContent("old");
    RM::resourceVersion.clear();
    UpdateEverything();
    const auto before = ListedContent();
    for (const auto& [name, bytes] : before) ASSERT_EQ(ReadAll(data / name), bytes) << name;
    const fs::path snapshot = dir / "old-data";
    fs::copy(data, snapshot, fs::copy_options::recursive);

    WriteContent("new");
    const auto after = ListedContent();
    const fs::path countFile = dir / "steps";
    int steps = 0;
    ASSERT_EQ(RunChild([&](const char*) { std::ofstream(countFile) << ++steps; }), 0);
    steps = std::stoi(ReadAll(countFile));
    ASSERT_GE(steps, 10);

    for (int killAt = 1; killAt <= steps; ++killAt) {
        const std::string when = "killed at step " + std::to_string(killAt) + " of " + std::to_string(steps);
        RestoreData(snapshot);
        int seen = 0;
        const int status = RunChild([&](const char*) {
            if (++seen == killAt) raise(SIGKILL);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << when;
        ExpectOldOrNew(before, after, when);

        RM::resourceVersion.clear();
        UpdateEverything();
        for (const auto& [name, fresh] : after) EXPECT_EQ(ReadAll(data / name), fresh) << name << " after " << when;
        Reboot();
    }
}

// A small tmpfs as the data folder: a download that does not fit is a
// SaveDataError and leaves the old file as it was.
TEST_F(UpdateCrashTest, AFullDiskIsASaveErrorAndKeepsTheOldFiles) {
    WriteFile(content / "data/Tables/Tables/items.txt", "old items");
    BuildTree();
    Shutdown();
    fs::create_directories(data);
    if (mount("tmpfs", data.c_str(), "tmpfs", 0, "size=64k") != 0) {
        Start();
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    }
    mounted = data;
    Start();
    RM::resourceVersion = "v1";
    RM::UpdateDataPacked(false, {"Tables.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone; }));
    ASSERT_EQ(ReadAll(data / "Tables/items.txt"), "old items");

    WriteFile(content / "data/Tables/Tables/items.txt", Noise(200000, 9));
    BuildTree();
    RM::UpdateDataPacked(false, {"Tables.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone || RM::state() != State::Normal; }))
        << testing::PrintToString(log.Texts(LogType::Error));
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "Tables/items.txt"));
    EXPECT_EQ(RM::state(), State::SaveDataError);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_SAVE_DATA);
    EXPECT_FALSE(RM::dataDownloadDone);
    EXPECT_EQ(ReadAll(data / "Tables/items.txt"), "old items");
    for (const auto& entry : fs::recursive_directory_iterator(data))
        EXPECT_EQ(entry.path().string().find(".download"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace resource_tests
