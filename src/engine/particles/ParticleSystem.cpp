/*
 * Moves, ages and emits particles and turns them into quads. Each frame Update hands the frame
 * time to Simulate, which advances the live particles, drops the expired ones and then emits;
 * BuildQuads reads the resulting list. Emitting can end before playing does, so a system stopped
 * without clearing runs on until its last particle expires.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/math/MathUtil.h"

namespace engine {

void ParticleSystem::Play() {
    // Calling this during emission leaves the clock alone; otherwise the start delay runs again.
    // Live particles are kept either way.
    if (!playing_ || !emitting_) {
        elapsed_ = 0;
        emitCarry_ = 0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

bool ParticleSystem::isEmitting() const {
    if (!playing_ || !emitting_ || elapsed_ < startDelay) return false;
    return loop || elapsed_ - startDelay < duration;
}

float ParticleSystem::time() const {
    double t = std::max(0.0, elapsed_ - startDelay);
    // With a delay of 1 and a duration of 5, an elapsed time of 13 gives 12, which wraps to 2.
    // Without looping the time stops at duration.
    if (loop && duration > 0) t = std::fmod(t, static_cast<double>(duration));
    return static_cast<float>(std::min(t, static_cast<double>(duration)));
}

void ParticleSystem::OnEnable() {
    // Only the first enable can start playback; enabling again later does not restart it.
    if (!awoken_) {
        awoken_ = true;
        if (playOnAwake) Play();
    }
}

void ParticleSystem::Update() {
    if (Engine* engine = Engine::Current()) Simulate(static_cast<float>(engine->time().deltaTime()));
}

float ParticleSystem::Random01() {
    // Xorshift step; a zero seed would stay zero. The low 24 bits fit a float exactly, so the
    // result is at least 0 and below 1.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Emit() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // The angle is measured from straight up, up to spreadAngle to either side.
    float angle = (Random01() * 2 - 1) * spreadAngle * MathUtil::DegToRad;
    Particle p;
    p.velocity = Vector3{std::sin(angle), std::cos(angle), 0} * startSpeed;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Runs before emission, so particles emitted in this step start at age 0 and do not move yet.
    for (auto& p : particles_) {
        p.age += dt;
        p.position = p.position + p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    if (emitting_) {
        double before = elapsed_;
        elapsed_ += dt;
        // The part of this step that lies inside the emission window.
        double from = std::max(before, static_cast<double>(startDelay));
        double to = loop ? elapsed_ : std::min(elapsed_, static_cast<double>(startDelay) + duration);
        if (to > from) {
            // The fraction carries over between steps: at rate 10 and steps of 0.016, each adds
            // 0.16, and the seventh reaches 1.12, emits one and keeps 0.12.
            emitCarry_ += (to - from) * rateOverTime;
            // Bounded by maxParticles, whatever the step length.
            while (emitCarry_ >= 1 && static_cast<int>(particles_.size()) < maxParticles) {
                Emit();
                emitCarry_ -= 1;
            }
            // Reached when the list is full: whole particles still owed are dropped, so no burst
            // follows once room appears.
            if (emitCarry_ >= 1) emitCarry_ = std::fmod(emitCarry_, 1.0);
        }
        if (!loop && elapsed_ >= static_cast<double>(startDelay) + duration) emitting_ = false;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::BuildQuads(std::vector<UIVertex>& out) const {
    out.reserve(out.size() + particles_.size() * 4);
    for (const auto& p : particles_) {
        float h = p.size / 2;
        Color32 c = p.color.ToColor32();
        // Corners run bottom left, top left, top right, bottom right, four vertices per particle.
        out.push_back({p.position + Vector3{-h, -h, 0}, c, {0, 0}});
        out.push_back({p.position + Vector3{-h, h, 0}, c, {0, 1}});
        out.push_back({p.position + Vector3{h, h, 0}, c, {1, 1}});
        out.push_back({p.position + Vector3{h, -h, 0}, c, {1, 0}});
    }
}

}  // namespace engine
