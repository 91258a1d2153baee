// The engine's serialisable components and their fields.
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefab/ClassRegistry.h"
#include "engine/render/Renderer.h"

namespace engine {

void RegisterEngineClasses() {
    // The static initialiser runs the registrations once, on the first call. If one throws, the
    // next call starts over, which works because Add returns existing entries and AddField
    // replaces fields of the same name.
    static const bool done = [] {
        ClassRegistry::Register<AudioSource>("AudioSource")
            .Field("clip", &AudioSource::clip)
            .Field("loop", &AudioSource::loop)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("mute", &AudioSource::mute)
            .Field("volume", &AudioSource::volume)
            .Field("pitch", &AudioSource::pitch);
        ClassRegistry::Register<ParticleSystem>("ParticleSystem")
            .Field("duration", &ParticleSystem::duration)
            .Field("loop", &ParticleSystem::loop)
            .Field("startDelay", &ParticleSystem::startDelay)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Field("spreadAngle", &ParticleSystem::spreadAngle)
            .Field("playOnAwake", &ParticleSystem::playOnAwake);
        // Must come before ParticleSystemRenderer, since Register throws when the base has no
        // entry yet. The serialised name "materials" differs from the member it reads,
        // sharedMaterials.
        ClassRegistry::Register<Renderer>("Renderer")
            .Field("materials", &Renderer::sharedMaterials)
            .Field("sortingOrder", &Renderer::sortingOrder);
        // Adds no fields of its own; materials and sortingOrder come from the Renderer entry.
        ClassRegistry::Register<ParticleSystemRenderer, Renderer>("ParticleSystemRenderer");
        // Runs inside the static initialiser, so it must not call RegisterEngineClasses back:
        // re-entering the initialisation is undefined behaviour.
        RegisterUIPrefabClasses();
        return true;
    }();
    (void)done;
}

}  // namespace engine
