/*
 * Runs start-up as a polled state machine: Update looks at the static state, begins a step of the
 * resource manager or waits for its flag, and goes through StartGame into the state that calls the
 * scripts. The resource manager and the role picture callback are kept in function-local statics,
 * not in the component, so they can be installed before a Main exists and outlast it. The script
 * host reference is a member and stays empty until StartGame sets it, so focus, pause and quit
 * reach no script before then.
 */
#include "boot/sequence/Main.h"

#include <stdexcept>

#include "boot/sequence/GameSetup.h"
#include "boot/sequence/ResourceBoot.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "framework/Facade.h"
#include "framework/NotiConst.h"
#include "framework/ScriptHost.h"
#include "net/NetworkManagerComponent.h"

namespace orv {

Main::EState Main::state = Main::EState::None;

namespace {
// Built on first use, so installing a seam does not depend on the order in which static objects
// are initialised.
std::shared_ptr<ResourceBoot>& Resources() {
    static std::shared_ptr<ResourceBoot> resources;
    return resources;
}
std::function<void()>& RolePicClear() {
    static std::function<void()> clear;
    return clear;
}
}  // namespace

const char* Main::StateName(EState s) {
    switch (s) {
        case EState::None: return "None";
        case EState::ResourceInitializing: return "ResourceInitializing";
        case EState::LuaInitializing: return "LuaInitializing";
        case EState::GameInitializing: return "GameInitializing";
        case EState::Complete: return "Complete";
    }
    return "?";
}

void Main::SetResourceBoot(std::shared_ptr<ResourceBoot> resources) { Resources() = std::move(resources); }
// The pointer is borrowed: the shared pointer behind it can be replaced by SetResourceBoot or
// dropped by Reset.
ResourceBoot* Main::resourceBoot() { return Resources().get(); }
void Main::SetRolePicClear(std::function<void()> clear) { RolePicClear() = std::move(clear); }

// Clears the static parts only; a living component keeps its own luaManager_.
void Main::Reset() {
    state = EState::None;
    Resources().reset();
    RolePicClear() = nullptr;
}

// Gives null both while the reference is empty and when the registered manager is not a
// ScriptHost, so callers need just one check.
ScriptHost* Main::luaManager() const { return dynamic_cast<ScriptHost*>(luaManager_.Get()); }

void Main::Start() {
    engine::Screen& screen = engine::Engine::Current()->screen();
    screen.SetScreenTimeout(engine::Screen::NeverTimeOut);
    screen.SetOrientation(engine::Orientation::Automatic);
    screen.autorotateToLandscapeLeft = true;
    screen.autorotateToLandscapeRight = true;
    screen.autorotateToPortrait = false;
    screen.autorotateToPortraitUpsideDown = false;
    // The state outlives the component, so a new Main must set it back or it would continue where
    // an earlier one stopped.
    state = EState::None;
}

void Main::SetState(EState next) {
    state = next;
    engine::Debug::Log(StateName(next));
}

// Handles one state per call. With a resource manager whose flags are set at once, frames 1 to 4
// enter ResourceInitializing, LuaInitializing, GameInitializing and Complete, and frame 5 is the
// first to call "Game.Update". Without a resource manager the state stays at ResourceInitializing.
void Main::Update() {
    ResourceBoot* resources = Resources().get();
    switch (state) {
        case EState::None:
            // The state moves on before the call, so if Initialize throws, the next frame polls
            // the flag and does not initialise again.
            SetState(EState::ResourceInitializing);
            if (resources) resources->Initialize();
            break;
        case EState::ResourceInitializing:
            if (resources && resources->initialized()) SetState(EState::LuaInitializing);
            break;
        case EState::LuaInitializing:
            SetState(EState::GameInitializing);
            if (resources) resources->UpdateLuaScripts();
            break;
        case EState::GameInitializing:
            if (resources && resources->luaInitialized()) {
                SetState(EState::Complete);
                StartGame();
            }
            break;
        case EState::Complete:
            if (ScriptHost* lua = luaManager()) lua->CallFunction("Game.Update");
            break;
    }
}

// No step is caught here: a failure ends this frame's sequence and, since the
// state is already Complete, later frames only call "Game.Update".
void Main::StartGame() {
    InstallGameManagers();
    Facade& facade = Facade::Instance();
    facade.StartUp();
    luaManager_ = facade.GetManager(ManagerName::Lua);
    ScriptHost* lua = luaManager();
    if (!lua) throw std::runtime_error("the script host \"LuaManager\" is not registered");
    lua->InitStart();
    lua->DoFile("Logic/Game");
    lua->DoFile("Logic/Network");
    // The network manager is optional and skipped when absent, unlike the script host above, whose
    // absence throws.
    if (auto* network = facade.GetManager<NetworkManagerComponent>(ManagerName::Network)) network->StartNetwork();
    lua->CallFunction("Game.Start");
}

void Main::OnApplicationFocus(bool hasFocus) {
    if (ScriptHost* lua = luaManager()) lua->CallFunction("Game.OnApplicationFocus", {hasFocus});
}

void Main::OnApplicationPause(bool paused) {
    if (ScriptHost* lua = luaManager()) lua->CallFunction("Game.OnApplicationPause", {paused});
}

void Main::OnApplicationQuit() {
    try {
        if (ScriptHost* lua = luaManager()) lua->CallFunction("Game.OnApplicationQuit");
    } catch (...) {
        // The index is cleared on the failing path too; the rethrow then leaves the script's error
        // to the caller.
        if (RolePicClear()) RolePicClear()();
        throw;
    }
    if (RolePicClear()) RolePicClear()();
}

}  // namespace orv
