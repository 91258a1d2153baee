// A particle system: after startDelay seconds it emits rateOverTime
// particles per second for duration seconds (again and again when looping),
// each living startLifetime seconds and moving at startSpeed along the
// object's up axis, spread by up to spreadAngle degrees. Time is the
// engine's scaled frame time. The particles are drawn as textured quads by a
// ParticleSystemRenderer on the same object (BuildQuads gives the vertices).
//
// isPlaying holds from Play until Stop, and for a non-looping system until
// its duration has run and its last particle has died. Stop ends emission
// and, with clear, removes the living particles at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/gfx/UIVertex.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class ParticleSystem final : public Component {
public:
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    float rateOverTime = 10;
    int maxParticles = 1000;
    float spreadAngle = 25;
    bool playOnAwake = true;

    struct Particle {
        Vector3 position;  // local to the system's object
        Vector3 velocity;
        float age = 0;
        float lifetime = 0;
        float size = 1;
        Color color;
    };

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    bool isStopped() const { return !playing_ && particles_.empty(); }
    // Seconds into the current cycle, after the start delay.
    float time() const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt seconds; the frame loop calls it with Time::deltaTime.
    void Simulate(float dt);
    // Four vertices per living particle (bottom-left, top-left, top-right,
    // bottom-right), in the object's local space, full texture per quad.
    void BuildQuads(std::vector<UIVertex>& out) const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Emit();
    float Random01();

    std::vector<Particle> particles_;
    double elapsed_ = 0;  // since Play, including the delay
    double emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool awoken_ = false;
    std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace engine
