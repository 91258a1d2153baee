/*
 * Forwards tween requests to the engine's tweening functions through one process-wide port.
 * Current fills an empty slot with the engine's port, and Install swaps the slot's content. The
 * calls return nothing, so a caller gets no handle to the tween it started.
 */
#include "scripthost/LuaHelperTweens.h"

#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace orv {

namespace {

// The engine's tweening library with its default settings (out-quad easing,
// safe mode: a tween whose target is destroyed ends silently).
class EngineTweens final : public TweenPort {
public:
    void Move(engine::Transform& target, engine::Vector3 to, float seconds) override {
        engine::TweenMove(&target, to, seconds);
    }
    void LocalMove(engine::Transform& target, engine::Vector3 to, float seconds) override {
        engine::TweenLocalMove(&target, to, seconds);
    }
    void AnchoredMove(engine::RectTransform& target, engine::Vector2 to, float seconds) override {
        engine::TweenAnchored(&target, to, seconds);
    }
    void JumpAnchored(engine::RectTransform& target, engine::Vector2 to, float jumpPower, int numJumps, float seconds,
                      bool snapping) override {
        engine::TweenJumpAnchored(&target, to, jumpPower, numJumps, seconds, snapping);
    }
    void Scale(engine::Transform& target, engine::Vector3 to, float seconds) override {
        engine::TweenScale(&target, to, seconds);
    }
};

// The slot is a function-local static, so it is constructed on first use, even when that happens
// during another file's static initialization.
std::unique_ptr<TweenPort>& Installed() {
    static std::unique_ptr<TweenPort> port;
    return port;
}

}  // namespace

TweenPort& TweenPort::Current() {
    auto& port = Installed();
    // Tested on each call because Install(nullptr) can empty the slot at any time.
    if (!port) port = MakeEngineTweens();
    return *port;
}

// The old port is destroyed here, so fetch Current again rather than keeping its reference.
void TweenPort::Install(std::unique_ptr<TweenPort> port) { Installed() = std::move(port); }

// Makes a separate port each time and leaves the installed one alone.
std::unique_ptr<TweenPort> MakeEngineTweens() { return std::make_unique<EngineTweens>(); }

}  // namespace orv
