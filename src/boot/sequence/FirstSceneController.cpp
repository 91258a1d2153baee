/*
 * Runs WaitAndLoad as a routine from Start; it yields the wait, then has the current engine load
 * the scene.
 */
#include "boot/sequence/FirstSceneController.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"

namespace orv {

void FirstSceneController::Start() { StartRoutine(WaitAndLoad()); }

engine::Routine FirstSceneController::WaitAndLoad() {
    co_yield engine::WaitSeconds{kWaitSeconds};
    engine::Engine::Current()->scenes().LoadScene(kMainScene);
}

}  // namespace orv
