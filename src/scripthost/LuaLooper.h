// The per-frame component of the script host: raises the binding's Lua-side
// FrameEvents.OnUpdate and FrameEvents.OnLateUpdate, resumes waiting Lua routines and runs a
// garbage collection step, with the engine's frame times.
#pragma once

#include <memory>

#include "engine/Component.h"

namespace luabind {
class State;
class Looper;
}  // namespace luabind

namespace orv {

class LuaLooper : public engine::Component {
public:
    LuaLooper();
    ~LuaLooper() override;
    // The started state it drives; null stops it.
    void SetState(luabind::State* state);

protected:
    void Update() override;
    void LateUpdate() override;

private:
    std::unique_ptr<luabind::Looper> looper_;
};

}  // namespace orv
