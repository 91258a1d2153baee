// The component of the first scene: waits 2 seconds, then loads the scene
// "Main" in place of the first scene.
#pragma once

#include "engine/Component.h"

namespace orv {

class FirstSceneController : public engine::Component {
public:
    static constexpr float kWaitSeconds = 2.0f;
    static constexpr const char* kMainScene = "Main";

protected:
    void Start() override;

private:
    engine::Routine WaitAndLoad();
};

}  // namespace orv
