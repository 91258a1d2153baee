// The boot state machine, a component of the scene "Main". One step per
// frame brings the resource manager, the host framework and the script host
// up in a fixed order, then calls "Game.Update" every frame (not in the frame
// that enters Complete). Focus, pause and quit go to the scripts'
// Game.OnApplicationFocus / OnApplicationPause / OnApplicationQuit once the
// script host is set; quit always clears the role picture index.
//
// The state is static (Main.Restart resets it without a component). The
// resource manager and the role picture index are reached through seams
// installed once at start (SetResourceBoot, SetRolePicClear).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"

namespace orv {

class Manager;
class ResourceBoot;
class ScriptHost;

class Main : public engine::Component {
public:
    enum class EState : std::uint8_t { None, ResourceInitializing, LuaInitializing, GameInitializing, Complete };

    static EState state;
    static void Restart() { state = EState::None; }
    static const char* StateName(EState state);

    static void SetResourceBoot(std::shared_ptr<ResourceBoot> resources);
    static ResourceBoot* resourceBoot();
    // RolePicManager.Clear, once the role picture subsystem installs it.
    static void SetRolePicClear(std::function<void()> clear);
    // Forgets the seams and resets the state (test fixtures).
    static void Reset();

    // The script host once the start-up sequence ran, else null.
    ScriptHost* luaManager() const;

protected:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void SetState(EState next);
    void StartGame();

    engine::Ref<Manager> luaManager_;
};

}  // namespace orv
