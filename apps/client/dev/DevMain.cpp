/*
 * Runs one development session from command line to exit code. It first checks the folder, input
 * file and shots, then writes the fallback scripts, and only then opens the runner and builds the
 * engine. The services, the boot step and the main scene are registered before that scene is
 * loaded. After the frames, the boot state, script errors and screenshots together decide the
 * result.
 */
#include "dev/DevMain.h"
#include "dev/ScriptedRun.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "DemoServices.h"
#include "boot/sequence/FirstSceneController.h"
#include "boot/sequence/Main.h"
#include "boot/sequence/SubsystemWiring.h"
#include "dev/BindingFolder.h"
#include "dev/DevBoot.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputDispatcher.h"
#include "scripthost/LuaManager.h"

namespace dev {

namespace fs = std::filesystem;

namespace {

// Runs again on each script reload, so it has to build the whole scene from nothing. The event
// objects come with it, as the dev scene has no other source for them here.
void BuildDevScene() {
    engine::GameObject* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::InputDispatcher>();
    engine::GameObject::Create("Main")->AddComponent<orv::Main>();
}

}  // namespace

int RunDevClient(engine::Settings settings, RunOptions run, const DevCommand& command) {
    DevOptions options;
    std::error_code ec;
    if (!fs::is_directory(command.folder, ec)) {
        std::fprintf(stderr, "client: %s is not a folder of scripts\n", command.folder.c_str());
        return 2;
    }
    options.folder = fs::absolute(command.folder).lexically_normal().string();
    if (!command.inputFile.empty()) {
        std::string error;
        options.input = InputScript::Load(command.inputFile, error);
        if (!options.input) {
            std::fprintf(stderr, "client: input file %s: %s\n", command.inputFile.c_str(), error.c_str());
            return 2;
        }
    }
    for (const std::string& text : command.shots) {
        FrameShot shot;
        if (!ParseFrameShot(text, shot)) {
            std::fprintf(stderr, "client: --shot wants <frame>:<file.png>, not '%s'\n", text.c_str());
            return 2;
        }
        options.shots.push_back(std::move(shot));
    }
    const std::string data = settings.GetString("paths.persistentData");
    std::string binding;
    try {
        // Done before the runner exists, so a folder that cannot be written ends the run without a
        // window having opened.
        binding = WriteBindingFolder(data);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: %s\n", e.what());
        return 1;
    }
    orv::LuaManager::UsePlainScriptFolders({options.folder, binding});

    options.watch = !command.noWatch;
    options.dataFolder = data;
    // Either source turns the statistics on; the setting cannot switch off what the command line
    // asked for.
    options.frameStats = command.frameStats || settings.GetBool("dev.frameStats", false);
    // The present value is passed as the default, so a missing setting keeps the key that
    // DevOptions starts with.
    options.toggleStatsKey = settings.GetString("dev.frameStatsKey", options.toggleStatsKey);
    options.screenshotKey = settings.GetString("dev.screenshotKey", options.screenshotKey);
    options.screenshotFolder = settings.GetString("dev.screenshotFolder");
    if (options.screenshotFolder.empty()) options.screenshotFolder = (fs::path(data) / "screenshots").string();
    run.offscreen = true;  // the error screen and the frame screenshots need pixels

    // The constructor opens the window or off-screen target at once, so run must be complete by
    // now. Whether a window really opened decides the log printing and the clock below.
    ClientRunner runner(run);
    options.printLog = !runner.windowed();
    if (options.printLog) engine::Debug::SetConsole(false);  // clock times would differ from run to run
    // The settings are moved into the engine; every read of them has to stay above this line.
    engine::Engine engine(std::move(settings), runner.MakeClock());
    ClientRunner::Attachment attached(runner, engine);
    orv::WireSubsystems(engine);
    if (!InstallDemoServices(command.standIns)) return 1;
    orv::Main::SetResourceBoot(std::make_shared<DevResourceBoot>());
    engine.scenes().Register(orv::FirstSceneController::kMainScene, [](engine::Engine&) { BuildDevScene(); });

    // Created before the scene is loaded, so its log listener and frame hooks are in place when
    // the scripts start. Declared last, it is destroyed first, while the engine it removes its
    // hooks from still exists.
    DevSession session(engine, runner, std::move(options));
    runner.SetAfterFrame([&session](std::int64_t frame) { session.AfterFrame(frame); });
    engine.scenes().LoadScene(orv::FirstSceneController::kMainScene);
    const std::int64_t ran = runner.Run(engine);
    const bool saved = runner.SaveScreenshot();
    // A windowed run ends with its own quit notification. A headless one gets the closing events
    // here: focus lost, pause, resume, quit. The session is still alive and its error count is
    // read afterwards.
    if (!runner.windowed()) {
        engine.SendApplicationFocus(false);
        engine.SendApplicationPause(true);
        engine.SendApplicationPause(false);
        engine.SendApplicationQuit();
    }
    const bool booted = orv::Main::state == orv::Main::EState::Complete;
    std::printf("client: ran %lld frames, boot state %s, %lld script errors, %lld reloads\n",
                static_cast<long long>(ran), orv::Main::StateName(orv::Main::state),
                static_cast<long long>(session.scriptErrors()), static_cast<long long>(session.reloads()));
    // Zero needs all four: boot complete, no script errors, the last-frame screenshot written if
    // one was asked for, and each listed shot done. AllShotsSaved is evaluated last, so its
    // messages appear only when the other three hold.
    return booted && session.scriptErrors() == 0 && saved && session.AllShotsSaved(ran) ? 0 : 1;
}

}  // namespace dev
