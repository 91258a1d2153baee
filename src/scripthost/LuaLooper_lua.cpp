#include "scripthost/LuaLooper.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "luabind/Looper.h"

namespace orv {

LuaLooper::LuaLooper() = default;
LuaLooper::~LuaLooper() = default;

void LuaLooper::SetState(luabind::State* state) {
    looper_ = state ? std::make_unique<luabind::Looper>(*state) : nullptr;
}

void LuaLooper::Update() {
    if (!looper_) return;
    const engine::Time& time = engine::Engine::Current()->time();
    looper_->Update(static_cast<float>(time.deltaTime()), static_cast<float>(time.realDeltaTime()));
}

void LuaLooper::LateUpdate() {
    if (looper_) looper_->LateUpdate();
}

}  // namespace orv
