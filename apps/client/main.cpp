// The game client. Starts in the first scene, which loads "Main" after 2
// seconds; Main boots the framework and the script host against a stand-in
// resource manager and hands over to the encrypted demo scripts. Headless by
// default for a bounded number of frames.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>


#include "StandInResources.h"
#include "boot/sequence/FirstSceneController.h"
#include "boot/sequence/Main.h"
#include "boot/sequence/SubsystemWiring.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace fs = std::filesystem;

namespace {

// The build puts the encrypted scripts in <build>/content/Lua, two folders
// above this executable (<build>/apps/client/).
fs::path DefaultScripts() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return "content/Lua";
    return exe.parent_path().parent_path().parent_path() / "content" / "Lua";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orv client"};
    std::string settingsFile;
    std::string dataFolder = (fs::temp_directory_path() / "orv-client").string();
    std::string scripts = DefaultScripts().string();
    int frames = 100;
    double step = 1.0 / 30;
    bool window = false;
    app.add_option("--settings", settingsFile, "runtime settings file (JSON)");
    app.add_option("--data", dataFolder, "persistent data folder");
    app.add_option("--scripts", scripts, "folder of encrypted scripts to install");
    app.add_option("--frames", frames, "headless frames to run");
    app.add_option("--step", step, "seconds per headless frame");
    app.add_flag("--window", window, "open an SDL window (needs the engine's window layer)");
    CLI11_PARSE(app, argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // keep our lines in order with the log's

    if (window) {
        std::fprintf(stderr, "client: this engine build has no window layer yet; running headless\n");
    }
    engine::Settings settings;
    if (!settingsFile.empty() && !settings.LoadFile(settingsFile)) return 1;
    if (!settings.Has("paths.persistentData")) settings.Set("paths.persistentData", fs::absolute(dataFolder).string());
    engine::Engine engine(std::move(settings), std::make_unique<engine::ManualClock>());
    orv::WireSubsystems(engine);

    orv::Main::SetResourceBoot(
        std::make_shared<StandInResources>(scripts, engine.application().persistentDataPath()));
    engine.scenes().Register("First", [](engine::Engine&) {
        engine::GameObject::Create("FirstSceneController")->AddComponent<orv::FirstSceneController>();
    });
    engine.scenes().Register(orv::FirstSceneController::kMainScene, [](engine::Engine&) {
        engine::GameObject::Create("Main")->AddComponent<orv::Main>();
    });
    engine.scenes().AddLoadedListener([&engine](const std::string& name) {
        std::printf("client: [frame %lld, %.2f s] scene '%s' loaded\n",
                    static_cast<long long>(engine.time().frameCount()), engine.time().time(), name.c_str());
    });
    engine.scenes().LoadScene("First");

    int ran = 0;
    while (ran < frames && !engine.application().quitRequested()) {
        engine.RunFrames(1, step);
        ++ran;
    }
    std::printf("client: ran %d frames (%.2f s), boot state %s\n", ran, engine.time().time(),
                orv::Main::StateName(orv::Main::state));
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    return orv::Main::state == orv::Main::EState::Complete ? 0 : 1;
}
