/*
 * Gives Lua scripts control of a particle system: playback goes through methods, its state through
 * read-only getters, and the emission settings are bound as bare data members, so this binding
 * names no setter to run when a script changes one.
 */
#include "engine/ComponentTypes_lua.h"
#include "engine/particles/ParticleSystem.h"
#include "luabind/State.h"

namespace engine {

void RegisterParticleSystem(luabind::State& lua) {
    // Stop is bound twice because a default argument is not part of a member function's type. The
    // lambda without a flag calls p.Stop() and so picks up clear = false from the C++ declaration:
    // Stop() ends emission but leaves the living particles, Stop(true) removes them too.
    lua.Class<ParticleSystem>("ParticleSystem")
        .Inherits<Component>()
        /// @lua ParticleSystem:Play(); ParticleSystem:Stop(clear); ParticleSystem:Clear()
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", [](ParticleSystem& p, bool clear) { p.Stop(clear); })
        .Method("Stop", [](ParticleSystem& p) { p.Stop(); })
        .Method("Clear", &ParticleSystem::Clear)
        /// @lua ParticleSystem.isPlaying, isEmitting, isStopped -- booleans; particleCount, time -- numbers; read-only
        .ReadOnly("isPlaying", &ParticleSystem::isPlaying)
        .ReadOnly("isEmitting", &ParticleSystem::isEmitting)
        .ReadOnly("isStopped", &ParticleSystem::isStopped)
        .ReadOnly("particleCount", &ParticleSystem::particleCount)
        .ReadOnly("time", &ParticleSystem::time)
        /// @lua ParticleSystem.duration, loop, startDelay, startLifetime, startSpeed, startSize, startColor, rateOverTime, maxParticles, playOnAwake
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    luatypes::Add<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
