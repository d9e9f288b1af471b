/*
 * Runs a particle emitter through three states: Play() starts emitting, Stop() or the end of a
 * non-looping cycle turns that into dying, and Simulate() moves to stopped once no particle is
 * left. Each step first ages the live particles, then emits new ones, then checks for the end.
 * Particles are held in one unordered vector, in the simulation space chosen by the settings when
 * they were emitted.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinCycle = 0.001f;  // a shorter duration is taken as this
constexpr int kMaxCyclesPerStep = 64;

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

float Draw(const FloatRange& range) {
    return Random::Range(range.min, range.max);
}

}  // namespace

// The lower bound matters too: a negative maximum would become a huge size in the reserve made by
// Play().
int ParticleSystem::Capacity() const {
    return std::clamp(settings.maxParticles, 0, kMaxParticlesLimit);
}

void ParticleSystem::Play() {
    if (state_ == State::Emitting) return;
    // Restarting while dying keeps the live particles and skips the pending onStopped call.
    state_ = State::Emitting;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    particles_.reserve(static_cast<size_t>(Capacity()));
}

void ParticleSystem::Stop(bool clear) {
    if (clear) particles_.clear();
    // Even with nothing alive the state goes through Dying, so onStopped comes from the next
    // Simulate() and not from inside this call.
    if (state_ == State::Emitting) state_ = State::Dying;
}

void ParticleSystem::OnEnable() {
    if (settings.playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    state_ = State::Stopped;
    cycleTime_ = 0.0f;
    particles_.clear();
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

glm::mat4 ParticleSystem::localToWorld() const {
    return settings.simulationSpace == SimulationSpace::Local ? transform()->localToWorldMatrix()
                                                              : glm::mat4(1.0f);
}

float ParticleSystem::sizeScale() const {
    return settings.simulationSpace == SimulationSpace::Local ? transform()->lossyScale().x : 1.0f;
}

void ParticleSystem::Simulate(float dt) {
    if (state_ == State::Stopped) return;
    // Ageing comes before emission so that new particles keep their birth position and full
    // lifetime for this step.
    Age(dt);
    if (state_ == State::Emitting) {
        const float cycle = std::max(settings.duration, kMinCycle);
        float remaining = dt;
        // Splits the step at cycle ends: with a 1 s cycle at 0.9 s, a 0.3 s step runs as 0.1 s and
        // then 0.2 s of the next cycle. The cap bounds the work for tiny durations; time left
        // after 64 cycles is dropped.
        for (int i = 0; i < kMaxCyclesPerStep && remaining > 0.0f; ++i) {
            const float from = cycleTime_;
            const float step = std::min(remaining, cycle - from);
            const float to = from + step;
            emitCarry_ += settings.rateOverTime * step;
            int count = static_cast<int>(emitCarry_);
            // Keeps the fraction for later steps: at 10 per second and 0.016 s steps, the seventh
            // step reaches 1.12, emits one and carries 0.12.
            emitCarry_ -= static_cast<float>(count);
            for (const ParticleBurst& burst : settings.bursts)
                if (burst.time >= from && burst.time < to) count += burst.count;
            Emit(count);
            cycleTime_ = to;
            remaining -= step;
            if (cycleTime_ < cycle) break;
            if (!settings.looping) {
                state_ = State::Dying;
                break;
            }
            cycleTime_ = 0.0f;
        }
    }
    if (state_ == State::Dying && particles_.empty()) {
        // The state is settled before the callback, so a Play() made from it starts a new run.
        state_ = State::Stopped;
        cycleTime_ = 0.0f;
        if (onStopped) onStopped();  // may switch off or destroy this object: nothing after
    }
}

void ParticleSystem::Age(float dt) {
    const float fall = settings.gravityModifier * kGravity * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        // Removing expired particles first also keeps a zero lifetime out of the division below.
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // order. The index stays put because the moved particle has not been aged yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.size = p.startSize * (settings.sizeOverLifeStart +
                                (settings.sizeOverLifeEnd - settings.sizeOverLifeStart) * t);
        p.color = Multiply(p.startColor,
                           Color::Lerp(settings.colorOverLifeStart, settings.colorOverLifeEnd, t));
        ++i;
    }
}

void ParticleSystem::Emit(int count) {
    // Lowering maxParticles during play can make this negative; the loop then emits nothing until
    // enough particles have died.
    const int room = Capacity() - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    const ParticleSettings& s = settings;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    switch (s.shape) {
        case ParticleShape::Sphere:
            direction = Random::Direction();
            position = direction * (s.radius * Random::Value());
            break;
        case ParticleShape::Cone: {
            const float around = Random::Range(0.0f, glm::two_pi<float>());
            const float reach = std::sqrt(Random::Value());  // even over the base disc
            // The same reach sets the tilt, so particles at the centre go straight up and those at
            // the rim lean by the full cone angle.
            const float tilt = glm::radians(s.coneAngle) * reach;
            const glm::vec3 outward{std::cos(around), 0.0f, std::sin(around)};
            position = outward * (s.radius * reach);
            direction = outward * std::sin(tilt) + glm::vec3(0.0f, std::cos(tilt), 0.0f);
            break;
        }
        case ParticleShape::Ring: {
            const float around = Random::Range(0.0f, glm::two_pi<float>());
            direction = {std::cos(around), 0.0f, std::sin(around)};
            position = direction * s.radius;
            break;
        }
    }
    Particle p{};
    p.velocity = direction * Draw(s.startSpeed);
    p.position = position;
    p.lifetime = Draw(s.startLifetime);
    p.startSize = Draw(s.startSize);
    p.startColor = Color::Lerp(s.startColor, s.startColorMax, Random::Value());
    // World particles are converted once, at birth, and no longer follow the object. The 3x3 part
    // turns and scales the velocity without adding the object's position to it.
    if (s.simulationSpace == SimulationSpace::World) {
        const glm::mat4 m = transform()->localToWorldMatrix();
        p.position = glm::vec3(m * glm::vec4(p.position, 1.0f));
        p.velocity = glm::mat3(m) * p.velocity;
        p.startSize *= transform()->lossyScale().x;
    }
    // Age() will not reach this particle before the next step, so its first drawn size and colour
    // are set here.
    p.size = p.startSize * s.sizeOverLifeStart;
    p.color = Multiply(p.startColor, s.colorOverLifeStart);
    particles_.push_back(p);
}

}  // namespace eng
