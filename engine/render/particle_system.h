#pragma once
// A particle emitter that simulates its own particles; the backend only draws them (as
// camera-facing squares of `size` with `color`, using the renderer's material).
//
// Playing: for `duration` seconds (a cycle; looping systems repeat it) particles are
// emitted at `rateOverTime` per second plus the bursts of the cycle. A non-looping system
// stops emitting at the end of its cycle; Stop() stops emitting at once (existing
// particles live out their lifetime) and Stop(true) also removes them. Once emission has
// ended and the last particle has died the system is stopped and `onStopped` is called,
// once. Switching the object off stops and clears the system without the callback (its
// owner did that on purpose); switching it on plays it again when `playOnEnable` is set.
//
// The simulation runs every frame after the updates, on game time, and draws from the
// engine's shared random source, so runs are reproducible. Particles live in a buffer of
// `maxParticles` reserved when the system starts playing; emission beyond it is dropped,
// and nothing is allocated per frame.
//
// Shapes (in the object's local frame): Sphere emits from inside a ball of `radius`
// outwards in every direction; Cone emits from a disc of `radius` in the xz plane, up
// along local +y, spreading by up to `coneAngle` degrees; Ring emits from a circle of
// `radius` in the xz plane, outwards along the plane.
// Simulation space Local keeps particles in the object's frame (they follow it; draw them
// through localToWorld()); World releases them into the world.

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/renderer.h"

namespace eng {

enum class ParticleShape { Sphere, Cone, Ring };
enum class SimulationSpace { Local, World };

struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant is a range
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 0;
};

struct ParticleSettings {
    float duration = 1.0f;
    bool looping = false;
    bool playOnEnable = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    FloatRange startLifetime{1.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};
    Color startColor = Color::White();
    Color startColorMax = Color::White();  // each particle takes a random mix of the two
    // Multipliers over a particle's life, from birth to death.
    Color colorOverLifeStart = Color::White();
    Color colorOverLifeEnd = Color::White();
    float sizeOverLifeStart = 1.0f;
    float sizeOverLifeEnd = 1.0f;
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 1.0f;
    float coneAngle = 25.0f;
    float gravityModifier = 0.0f;  // times 9.81 units/s² down the simulation space's -y
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;  // capped to kMaxParticlesLimit
};

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float startSize;
    Color startColor;
    float size;   // current, for drawing
    Color color;  // current, for drawing
};

class ParticleSystem : public Renderer {
public:
    static constexpr int kMaxParticlesLimit = 10000;

    ParticleSettings settings;
    std::function<void()> onStopped;

    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings s) : settings(std::move(s)) {}

    // Starts a cycle from its beginning; does nothing while already emitting.
    void Play();
    // Ends emission; with `clear`, also removes the live particles.
    void Stop(bool clear = false);
    // Removes the live particles (a stopping system then stops at the next step).
    void Clear() { particles_.clear(); }

    bool isEmitting() const { return state_ == State::Emitting; }
    // Emitting, or done emitting with particles still alive.
    bool isPlaying() const { return state_ != State::Stopped; }
    bool isStopped() const { return state_ == State::Stopped; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float playbackTime() const { return cycleTime_; }  // seconds into the current cycle

    std::span<const Particle> particles() const { return particles_; }
    // Simulation space to world: the object's matrix for Local, identity for World.
    glm::mat4 localToWorld() const;
    // Factor from a particle's size to world units: the object's scale (x) for Local, 1
    // for World (world particles took the scale when emitted).
    float sizeScale() const;

    // One simulation step of `dt` seconds (run by LateUpdate; public for tests and tools).
    void Simulate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Register(RenderWorld& world) override;
    void Unregister(RenderWorld& world) override;

private:
    enum class State { Stopped, Emitting, Dying };
    void Emit(int count);
    void EmitOne();
    void Age(float dt);
    int Capacity() const;

    State state_ = State::Stopped;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;  // fraction of a particle owed by the rate
    std::vector<Particle> particles_;
};

}  // namespace eng
