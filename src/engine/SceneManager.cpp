/*
 * Loads a registered scene at once, or notes its name in pending_ while a frame is running.
 */
#include "engine/SceneManager.h"

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace engine {

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    // One name is held, so a later call in the same frame replaces an earlier one, though both
    // returned true.
    if (engine_.inFrame()) pending_ = name;
    else engine_.LoadSceneNow(name);
    return true;
}

}  // namespace engine
