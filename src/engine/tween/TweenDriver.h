// The hidden component that ties a TweenManager to an engine: it owns the
// manager and steps it from an Update frame hook, and takes both away when
// it is destroyed (with its engine, or by hand).
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class TweenDriver final : public Component {
public:
    explicit TweenDriver(Engine& engine);
    ~TweenDriver() override;

    TweenManager& manager() { return *manager_; }

private:
    Engine& engine_;
    std::unique_ptr<TweenManager> manager_;
    Engine::HookId hook_ = 0;
};

}  // namespace engine
