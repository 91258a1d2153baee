// An update server tree built by the content tool in the test and served
// by nginx, with helpers that run the update routines over frames.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "boot/ExtensionUtil.h"
#include "packs/CompressManager.h"
#include "resources/BundleList.h"
#include "resources/ResourceFixture.h"
#include "resources/UpdateTree.h"

namespace resource_tests {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("(missing)");
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

inline std::string Md5(const std::string& bytes) {
    return orv::ExtensionUtil::MD5(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

class UpdateRoutinesTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        if (IsSkipped()) return;
        orv::CompressManager::ResetForTests();
        orv::CompressManager::SetRoutineStarter(orv::Coroutines::Starter());
        orv::CompressManager::SetPersistentDataPath(engine->application().persistentDataFolder());
        RM::resourceVersion = "v1";
        data = engine->application().persistentDataFolder();
        fs::create_directories(data);
        content = dir / "content";
        WriteFile(dir / "scripts/Logic/Game.lua", "print('game')");
    }
    void TearDown() override {
        ResourceTest::TearDown();
        orv::CompressManager::ResetForTests();
    }
    // The tree of resource version "v1" below this test's "live/" folder.
    void BuildTree() {
        orvtool::UpdateTreeOptions options;
        options.scripts = dir / "scripts";
        options.output = server_->Root() / fs::path(live).parent_path().parent_path();
        options.dataVersion = "v1";
        options.content = content;
        orvtool::WriteUpdateTree(options);
    }
    fs::path Served(const std::string& name) const { return server_->Root() / live / "v1" / name; }
    // A bundle file of our engine's format, built by the content tool's writer.
    std::string Bundle(const std::string& text) {
        const fs::path source = dir / "bundle-src" / text;
        WriteFile(source / "a.txt", text);
        const fs::path out = dir / (text + ".bnd3d");
        const std::string command = std::string(ORVTOOL) + " bundle " + source.string() + " -o " + out.string() + " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ReadAll(out);
    }
    // Frames until the condition holds (false on time-out).
    bool RunUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frames(1, 0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(2, 0.02);
        return true;
    }
    bool RunRoutine(engine::Routine routine) {
        auto info = orv::Coroutines::Start(std::move(routine));
        return RunUntil([&] { return info->ended(); });
    }
    // The client stopped: no engine, no routines, the statics cleared.
    void Shutdown() {
        orv::Coroutines::ResetForTests();
        orv::RMSPackedLoad::ResetForTests();
        orv::RMSWebLoad::ResetForTests();
        engine.reset();
        RM::ResetStatics();
        orv::CompressManager::ResetForTests();
    }
    // A start of the client on the same data folder.
    void Start() {
        MakeEngine(Settings());
        Build();
        orv::CompressManager::SetRoutineStarter(orv::Coroutines::Starter());
        orv::CompressManager::SetPersistentDataPath(engine->application().persistentDataFolder());
    }
    void Reboot() {
        Shutdown();
        Start();
    }
    // Everything a boot and the game's first steps run, in order.
    void UpdateEverything() {
        RM::Initialize();
        ASSERT_TRUE(RM::initialized);
        RM::UpdateLuaScripts();
        ASSERT_TRUE(RunUntil([] { return RM::luaInitialized; }));
        RM::UpdateDataPacked(false, {"Tables.dat"});
        ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone; }));
        RM::UpdateImagePack(false, {"Jma.dat"});
        ASSERT_TRUE(RunUntil([] { return RM::checkImageDone && orv::RMSPackedLoad::downloadList.empty() &&
                                         orv::RMSPackedLoad::totalDecompressCount == 0; }));
        ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
        ASSERT_TRUE(RunRoutine(RM::DownloadAllAsset()));
        EXPECT_EQ(RM::state(), State::Normal);
    }
    int Fetches() const {
        return Logged("Update Lua : ") + Logged("Update Data : ") + Logged("Start Download : ");
    }
    int Logged(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : log.Texts(engine::LogType::Log)) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    fs::path data, content;
};

}  // namespace resource_tests
