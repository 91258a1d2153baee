/*
 * Runs the game's start and its shutdown as one framework manager. Awake() goes to Init(), which
 * sets up the engine and already raises initialize; OnInitialize() raises it again after the
 * resource check. On destruction the network manager, the script host and the image archives are
 * let go in that order. initialize and the archive callback are static, so they outlast the object
 * until Reset().
 */
#include "scripthost/GameManager.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/ScriptHost.h"
#include "scripthost/AppConst.h"

namespace orv {

bool GameManager::initialize = false;
std::vector<std::string> GameManager::downloadFiles;

namespace {
// Kept inside a function, so the callback exists from its first use; until one is set it is empty
// and OnDestroy() skips it.
std::function<void()>& ImageArchiveClear() {
    static std::function<void()> clear;
    return clear;
}
}  // namespace

void GameManager::SetImageArchiveClear(std::function<void()> clear) { ImageArchiveClear() = std::move(clear); }

void GameManager::Reset() {
    initialize = false;
    downloadFiles.clear();
    ImageArchiveClear() = nullptr;
}

// Must run while an engine is current.
void GameManager::Init() {
    engine::Engine& e = *engine::Engine::Current();
    e.KeepAcrossSceneLoads(gameObject());
    e.screen().SetScreenTimeout(engine::Screen::NeverTimeOut);
    e.application().SetTargetFrameRate(AppConst::GameFrameRate);
    initialize = true;
}

void GameManager::CheckExtractResource() {
    // Debug mode without update mode: nothing is extracted or downloaded.
    if (AppConst::DebugMode || !AppConst::UpdateMode) {
        engine::Debug::Log("Initialize OK!!!");
        OnInitialize();
    }
}

void GameManager::OnResourceInited() { OnInitialize(); }

void GameManager::OnDestroy() {
    // Each step runs even when an earlier one fails.
    auto step = [](const char* what, const std::function<void()>& run) {
        try {
            run();
        } catch (const std::exception& error) {
            engine::Debug::LogError(std::string("~GameManager: ") + what + " failed: " + error.what());
        } catch (...) {
            // Reached by exceptions not derived from std::exception, which offer no what() text to
            // log.
            engine::Debug::LogError(std::string("~GameManager: ") + what + " failed");
        }
    };
    Facade& facade = Facade::Instance();
    step("network unload", [&] {
        if (Manager* network = facade.GetManager(ManagerName::Network)) network->Unload();
    });
    step("script host close", [&] {
        if (auto* lua = facade.GetManager<ScriptHost>(ManagerName::Lua)) lua->Close();
    });
    step("image archive clear", [] {
        if (ImageArchiveClear()) ImageArchiveClear()();
    });
    engine::Debug::Log("~GameManager was destroyed");
}

}  // namespace orv
