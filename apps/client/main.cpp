// The game client. Starts in the first scene, which loads "Main" after 2
// seconds; Main checks the versions against the update server (settings
// "update.httpPath", "web.extraCaFile"), brings the scripts up to date from
// it and hands over to them. Headless by
// default for a bounded number of frames; --window opens an SDL window and
// runs in real time until it is closed; --screenshot saves the last frame.
// --dev <folder> runs a folder of plain scripts instead (dev/DevMain.h).
// Exits 0 when the boot completed (and, headless, no script error happened).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>


#include "ClientRunner.h"
#include "DemoCapture.h"
#include "LoadingScreen.h"
#include "DemoServices.h"
#include "dev/CrashPoint.h"
#include "dev/DevMain.h"
#include "dev/ScriptErrors.h"
#include "dev/ScriptedRun.h"
#include "boot/sequence/FirstSceneController.h"
#include "boot/sequence/Main.h"
#include "boot/sequence/ResourceManagerBoot.h"
#include "boot/sequence/SubsystemWiring.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/text/Font.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "scripthost/PanelManager.h"
#include "scripthost/ResourceManager.h"
#include "engine/ui/Text.h"
#include "resources/OrvResourceManager.h"
#include "resources/ResourceScreens.h"

namespace fs = std::filesystem;


int main(int argc, char** argv) {
    CLI::App app{"orv client"};
    std::string settingsFile;
    std::string dataFolder = (fs::temp_directory_path() / "orv-client").string();
    RunOptions run;
    app.add_option("--settings", settingsFile, "runtime settings file (JSON)");
    app.add_option("--data", dataFolder, "persistent data folder");
    auto* framesOption = app.add_option("--frames", run.frames, "frames to run (headless: default 100; windowed: until closed)");
    app.add_option("--step", run.step, "seconds per headless frame")->check(CLI::PositiveNumber);
    app.add_flag("--window", run.window, "open an SDL window and run in real time");
    app.add_option("--screenshot", run.screenshot, "save the last frame as a PNG file");
    app.add_option("--capture", run.captureFolder, "folder for the screenshots the scripts ask for (DemoCapture)");
    std::string standIns;
    app.add_option("--stand-ins", standIns, "stand-in script for the account SDK and store (JSON)");
    dev::DevCommand dev;
    app.add_option("--dev", dev.folder, "run this folder of plain .lua scripts, reloading them when they change");
    app.add_option("--input", dev.inputFile, "input file played frame by frame (docs/writing-scripts.md)");
    app.add_option("--shot", dev.shots, "headless: <frame>:<file.png> saves that frame (repeatable)");
    bool afterReady = false;
    app.add_flag("--after-ready", afterReady,
                 "--input and --shot frames count from the scripts' DemoCapture.Ready(); frames from there take "
                 "one step of real time each");
    app.add_flag("--stats", dev.frameStats, "with --dev: show the frame statistics from the start (key F3)");
    app.add_flag("--no-reload", dev.noWatch, "with --dev: do not watch the folder for changes");
    bool exitWhenReady = false;
    app.add_flag("--exit-when-ready", exitWhenReady,
                 "end the run in the frame the scripts call DemoCapture.Ready() (a boot's time to ready)");
    std::string crashAt;
    app.add_option("--crash-at-step", crashAt,
                   "crash-safety runs: SIGKILL at the n-th install step <staged|installed|unpacked|recorded>:<n>; "
                   "'list' prints the steps");
    CLI11_PARSE(app, argc, argv);
    if (!crashAt.empty() && !dev::InstallCrashPoint(crashAt)) {
        std::fprintf(stderr, "client: --crash-at-step wants <staged|installed|unpacked|recorded>:<n> or list, not '%s'\n",
                     crashAt.c_str());
        return 2;
    }
    run.limitFrames = framesOption->count() > 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // keep our lines in order with the log's

    engine::Settings settings;
    if (!settingsFile.empty() && !settings.LoadFile(settingsFile)) return 1;
    if (!settings.Has("paths.persistentData")) settings.Set("paths.persistentData", fs::absolute(dataFolder).string());
    if (!settings.Has("paths.packagedResources")) settings.Set("paths.packagedResources", ORV_PACKAGED_RESOURCES_DIR);
    run.width = static_cast<int>(settings.GetInt("screen.width", run.width));
    run.height = static_cast<int>(settings.GetInt("screen.height", run.height));
    if (!dev.folder.empty()) {
        dev.standIns = standIns;
        return dev::RunDevClient(std::move(settings), run, dev);
    }

    // The installed game played by an input file, with frame screenshots.
    std::optional<dev::InputScript> input;
    if (!dev.inputFile.empty()) {
        std::string error;
        input = dev::InputScript::Load(dev.inputFile, error);
        if (!input) {
            std::fprintf(stderr, "client: input file %s: %s\n", dev.inputFile.c_str(), error.c_str());
            return 2;
        }
    }
    std::vector<dev::FrameShot> shots;
    for (const std::string& text : dev.shots) {
        dev::FrameShot shot;
        if (!dev::ParseFrameShot(text, shot)) {
            std::fprintf(stderr, "client: --shot wants <frame>:<file.png>, not '%s'\n", text.c_str());
            return 2;
        }
        shots.push_back(std::move(shot));
    }
    if (!shots.empty()) run.offscreen = true;

    // Declared before the engine: the loading screen's text uses it until the engine is gone.
    std::unique_ptr<engine::Font> font = engine::Font::Load(engine::FontOptions::Defaults());
    ClientRunner runner(run);
    engine::Engine engine(std::move(settings), runner.MakeClock());
    ClientRunner::Attachment attached(runner, engine);
    orv::WireSubsystems(engine);
    if (!InstallDemoServices(standIns)) return 1;
    InstallDemoCapture(runner, engine, run.captureFolder);
    dev::ScriptedRun scripted(engine, runner, std::move(input), std::move(shots),
                              {.afterReady = afterReady, .paceSeconds = afterReady ? run.step : 0});
    SetDemoReadyListener([&scripted, &engine, exitWhenReady] {
        scripted.Ready();
        if (exitWhenReady) engine.application().Quit();
    });

    orv::Main::SetResourceBoot(std::make_shared<orv::ResourceManagerBoot>());
    const dev::ScriptErrors scriptErrors;  // a headless run with a script error fails
    engine.scenes().Register("First", [&font](engine::Engine&) {
        CreateLoadingScreen(font.get());
        engine::GameObject::Create("FirstSceneController")->AddComponent<orv::FirstSceneController>();
    });
    engine.scenes().Register(orv::FirstSceneController::kMainScene, [&font](engine::Engine&) {
        orv::CreateResourceScreens(font.get());
        engine::GameObject::Create("Main")->AddComponent<orv::Main>();
        CreateDemoLoginScene();
        // Panels the scripts make (PanelManager.CreatePanel) from the installed bundles.
        orv::Facade::Instance().AddManager<orv::ResourceManager>(orv::ManagerName::Resource);
        orv::Facade::Instance().AddManager<orv::PanelManager>(orv::ManagerName::Panel);
    });
    engine.scenes().AddLoadedListener([&engine](const std::string& name) {
        std::printf("client: [frame %lld, %.2f s] scene '%s' loaded\n",
                    static_cast<long long>(engine.time().frameCount()), engine.time().time(), name.c_str());
    });
    engine.scenes().LoadScene("First");

    const std::int64_t ran = runner.Run(engine);
    std::printf("client: ran %lld frames (%.2f s), boot state %s\n", static_cast<long long>(ran),
                engine.time().time(), orv::Main::StateName(orv::Main::state));
    const bool saved = runner.SaveScreenshot();
    // Headless, nobody reads the screen: say which message the run stopped behind.
    if (orv::OrvResourceManager* rm = orv::OrvResourceManager::m_Instance; rm && !runner.windowed()) {
        engine::GameObject* box = rm->uiResource.Get();
        engine::Text* label = rm->text_Content.Get();
        if (box && box->activeInHierarchy() && label)
            std::printf("client: the message box shows \"%s\"\n", label->text().c_str());
    }
    if (!runner.windowed()) {  // a windowed run already ended with the quit notification
        engine.SendApplicationFocus(false);
        engine.SendApplicationPause(true);
        engine.SendApplicationPause(false);
        engine.SendApplicationQuit();
    }
    const bool scriptsFailed = !runner.windowed() && scriptErrors.total() > 0;
    if (scriptsFailed) std::printf("client: %lld script errors\n", static_cast<long long>(scriptErrors.total()));
    const bool shotsSaved = runner.windowed() || scripted.AllShotsSaved(ran);
    SetDemoReadyListener({});  // the scripted run ends before the engine (and its scripts)
    return orv::Main::state == orv::Main::EState::Complete && saved && shotsSaved && !scriptsFailed ? 0 : 1;
}
