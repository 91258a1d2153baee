// The client. Until the game client exists: a headless engine demo that
// builds a small scene, runs it for some frames and prints what ran.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {

class Spinner : public engine::Component {
public:
    int updates = 0;

protected:
    void Start() override { std::printf("[frame %lld] %s: Start\n", Frame(), gameObject()->name().c_str()); }
    void Update() override {
        ++updates;
        transform()->SetLocalEulerAngles({0, 0, static_cast<float>(updates) * 10.0f});
    }
    void OnDestroy() override {
        std::printf("[frame %lld] %s: destroyed after %d updates\n", Frame(), gameObject()->name().c_str(), updates);
    }
    static long long Frame() { return static_cast<long long>(engine::Engine::Current()->time().frameCount()); }
};

class Director : public engine::Component {
protected:
    void Start() override { StartRoutine(Script()); }

private:
    engine::Routine Script() {
        engine::Engine& e = *engine::Engine::Current();
        std::printf("[frame %lld] director: waiting 0.5 s\n", static_cast<long long>(e.time().frameCount()));
        co_yield engine::WaitForSeconds{0.5f};
        std::printf("[frame %lld] director: %.2f s passed, destroying the spinner\n",
                    static_cast<long long>(e.time().frameCount()), e.time().time());
        engine::Object::Destroy(engine::GameObject::Find("Spinner"));
        co_yield engine::NextFrame{};
        int runs = e.prefs().GetInt("demo.runs", 0) + 1;
        e.prefs().SetInt("demo.runs", runs);
        e.prefs().Save();
        std::printf("[frame %lld] director: prefs saved (demo.runs = %d) in %s\n",
                    static_cast<long long>(e.time().frameCount()), runs, e.prefs().filePath().c_str());
        e.application().Quit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orv client (headless engine demo)"};
    std::string settingsFile;
    std::string dataFolder = (std::filesystem::temp_directory_path() / "orv-demo").string();
    int frames = 30;
    app.add_option("--settings", settingsFile, "runtime settings file (JSON)");
    app.add_option("--data", dataFolder, "persistent data folder");
    app.add_option("--frames", frames, "frames to run at 0.05 s each");
    CLI11_PARSE(app, argc, argv);

    engine::Settings settings;
    if (!settingsFile.empty() && !settings.LoadFile(settingsFile)) return 1;
    if (!settings.Has("paths.persistentData")) settings.Set("paths.persistentData", dataFolder);
    engine::Engine engine(std::move(settings), std::make_unique<engine::ManualClock>());

    engine.scenes().Register("Demo", [](engine::Engine&) {
        engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
        engine::GameObject::Create("Director")->AddComponent<Director>();
    });
    engine.scenes().LoadScene("Demo");
    std::printf("demo: scene '%s' loaded, data folder %s\n", engine.scenes().activeSceneName().c_str(),
                engine.application().persistentDataPath().c_str());
    int ran = 0;
    while (ran < frames && !engine.application().quitRequested()) {
        engine.RunFrames(1, 0.05);
        ++ran;
    }
    engine.SendApplicationQuit();
    std::printf("demo: ran %d frames, %.2f s of game time, quit %s\n", ran, engine.time().time(),
                engine.application().quitRequested() ? "requested" : "not requested");
    return 0;
}
