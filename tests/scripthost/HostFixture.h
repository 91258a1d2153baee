// A fresh engine and host framework per test, with a persistent data folder
// whose "Lua" folder holds scripts encrypted with the build's key: the
// binding's start-up script from the sources plus whatever a test writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "boot/CryptUtils.h"
#include "boot/ProjectSetting.h"
#include "boot/sequence/GameSetup.h"
#include "boot/sequence/Main.h"
#include "common/TempDir.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "framework/Facade.h"
#include "net/NetworkManager.h"
#include "scripthost/GameManager.h"
#include "scripthost/LuaManager.h"

namespace host_tests {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error. Binary mode keeps line endings
// as they are.
inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The framework's state is static and outlives a test, so it is cleared here as well as in
        // TearDown.
        ResetStatics();
        engine::Settings s;
        s.Set("paths.persistentData", (dir / "persistent").string());
        s.Set("paths.packagedResources", (dir / "streaming").string());
        s.Set("paths.appData", (dir / "data").string());
        s.Set("log.file", false);
        s.Set("network.reachability", 2);
        // Time comes from a manual clock that the engine takes over, so real time spent in a test
        // does not move it.
        auto c = std::make_unique<engine::ManualClock>();
        engine = std::make_unique<engine::Engine>(std::move(s), std::move(c));
        // The folder is asked of the running application, so the engine must exist first, and
        // luaDir must be set before any script is written.
        luaDir = fs::path(engine->application().persistentDataFolder()) / "Lua";
        const char* source = std::getenv("ORV_SOURCE_DIR");
        // A fatal failure here leaves SetUp, and gtest then skips the test body; a null pointer
        // must not reach fs::path below.
        ASSERT_NE(source, nullptr) << "tests run from ctest, which sets ORV_SOURCE_DIR";
        WriteScript("luabind/startup", ReadText(fs::path(source) / "content/lua/luabind/startup.lua"));
        // The managers are only installed here. Start-up waits for StartHost, so a test can first
        // write the scripts it needs.
        orv::InstallGameManagers();
    }
    void TearDown() override {
        engine.reset();
        ResetStatics();
    }
    static void ResetStatics() {
        orv::Facade::Reset();
        orv::GameManager::Reset();
        orv::Main::Reset();
        orv::NetworkManager::ResetEvents();
    }

    // The length comes from the string's size, so zero bytes in the text are encrypted too.
    static std::string Encrypt(const std::string& text) {
        auto bytes = orv::CryptUtils::EnCrypt(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                              orv::ProjectSetting::Project_EnCrypt_Key(),
                                              orv::ProjectSetting::Project_EnCrypt_IV());
        return {bytes.begin(), bytes.end()};
    }
    // Stores the text encrypted as <Lua>/<name>.lua.
    void WriteScript(const std::string& name, const std::string& text) { WriteRaw(name, Encrypt(text)); }
    // Stores the bytes unencrypted, for tests that need exact file contents. A name may hold
    // folders: "luabind/startup" becomes Lua/luabind/startup.lua. An existing file is replaced.
    void WriteRaw(const std::string& name, const std::string& bytes) {
        const fs::path file = luaDir / (name + ".lua");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Starts the framework and returns the script host, initialised.
    orv::LuaManager& StartHost() {
        orv::Facade::Instance().StartUp();
        auto* lua = orv::Facade::Instance().GetManager<orv::LuaManager>("LuaManager");
        EXPECT_NE(lua, nullptr);
        lua->InitStart();
        return *lua;
    }
    // Evaluates through the Lua function HostTestEval, which the test's own script has to define.
    // An empty result gives -1, so an expression that yields -1 looks the same; a first result
    // that isn't a number makes std::get throw.
    double Number(orv::LuaManager& lua, const std::string& expression) {
        auto r = lua.CallFunction("HostTestEval", {expression});
        return r.empty() ? -1 : std::get<double>(r[0]);
    }

    // Declared first and so destroyed last: the folder outlasts the log capture and the engine.
    testing_support::TempDir dir;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
    fs::path luaDir;
};

}  // namespace host_tests
