// The tweens the helper library and the UI event components start: moves,
// anchored moves, a UI jump and scale. They go through one TweenPort, served
// by the engine's tweening library unless a test installs another.
// Starting a tween never stops one already running on the same object.
#pragma once

#include <memory>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
class RectTransform;
}  // namespace engine

namespace orv {

class TweenPort {
public:
    virtual ~TweenPort() = default;
    virtual void Move(engine::Transform& target, engine::Vector3 to, float seconds) = 0;
    virtual void LocalMove(engine::Transform& target, engine::Vector3 to, float seconds) = 0;
    virtual void AnchoredMove(engine::RectTransform& target, engine::Vector2 to, float seconds) = 0;
    virtual void JumpAnchored(engine::RectTransform& target, engine::Vector2 to, float jumpPower, int numJumps,
                              float seconds, bool snapping) = 0;
    virtual void Scale(engine::Transform& target, engine::Vector3 to, float seconds) = 0;

    // The installed port (the engine's tweens when none was installed).
    static TweenPort& Current();
    // Installs a port; null goes back to the stand-in.
    static void Install(std::unique_ptr<TweenPort> port);
};

// The port over the engine's tweening library.
std::unique_ptr<TweenPort> MakeEngineTweens();

}  // namespace orv
