#pragma once
// The planning bot's copy of the ball's motion: the player ball's distance, turning and
// bounces, and the field parts it can touch (score balls, power-up balls, the breakable and
// deadly parts of barriers) with their motion, all in the field's x-z plane. Plain data and
// pure functions, so that a plan can be played out many times per second without touching
// the engine.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace spinhole::sim {

// The numbers of the game's player ball and run controller that its motion depends on.
struct BallRules {
    float gravity = 70.0f;
    float velocityOnCollider = 30.0f;
    float startAttenuationHeight = 30.0f;
    float endAttenuationHeight = 50.0f;
    float minVelocityOnCollider = 5.0f;
    float rotationAdditionSpeed = 200.0f;
    float maxRotationSpeed = 100.0f;
    float deadHeight = 2.0f;
    float radius = 0.7f;  // the ball's trigger sphere
    float jumpRatio = 2.0f;
    float rewardTime = 5.0f;
    float invincibilityTime = 4.0f;
    float circleMaxSpeed = 360.0f;
    float circleRotationAdditionSpeed = 360.0f;

    // The outward speed a bounce at distance `h` gives (before the reward phase's doubling).
    float BounceSpeed(float h) const;
};

// What a bounce part does besides bouncing the ball.
enum class PartEffect : uint8_t {
    Bounce,         // score ball, barrier's breakable part, whirlpool, burst, magnet
    Deadly,         // a barrier's deadly part
    Jump,           // bounce of jumpRatio
    Reward,         // reward phase: triple gravity, double bounces, invincible
    Invincibility,  // timed invincibility
    Circle,         // fast turning, distance frozen, invincible
};

// One trigger volume, at the moment of the snapshot, with its motion: a straight line at
// (vx, vz) per second, or a spin of `spin` degrees per second about (px, pz).
struct FieldPart {
    float cx = 0, cz = 0;   // centre
    float ax = 1, az = 0;   // box: unit axis of the half extent hx (the other is normal)
    float hx = 0, hz = 0;   // box half extents; both 0 for a sphere
    float radius = 0;       // sphere radius
    float vx = 0, vz = 0;   // straight motion
    float px = 0, pz = 0;   // spin pivot
    float spin = 0;         // degrees per second, turning like the engine's yaw
    float squareLimit = 0;  // > 0: the part is gone once outside this square (spikes)
    uint16_t owner = 0;     // the ball it belongs to: one touch removes all its parts
    PartEffect effect = PartEffect::Bounce;
    bool box = false;
    int16_t points = 0;  // what breaking its owner scores (before multipliers)
};

// The player ball as the bot sees it. `rotation` is not wrapped, so a plan's progress is a
// plain difference.
struct BallState {
    float rotation = 0;
    float height = 30;
    float velocity = 0;
    float turnSpeed = 0;
    float turnTarget = 0;   // the circle power-up's target while it runs, else set by touch
    float turnSlowing = 0;  // deceleration of turning, degrees per second per second
    float rewardLeft = 0;
    float invincibleLeft = 0;  // timed, temporary and circle invincibility together
    bool circle = false;
    bool jumpLook = false;
};

// Field parts ordered for a sweep by the ball's advancing rotation: each part is listed with
// the window of rotations (relative to the ball's rotation at the snapshot) from which the
// ball can touch it within `horizon` seconds.
struct FieldSnapshot {
    std::vector<FieldPart> parts;
    std::vector<float> windowStart, windowEnd;  // by part, degrees relative to the ball
    // By part: a circle that holds every place of the ball touching it within the horizon
    // (deadly parts: or coming within the clearance that counts).
    std::vector<glm::vec3> reachCircle;  // centre x, centre z, radius squared
    std::vector<uint32_t> order;         // parts by window start
    int owners = 0;

    void Clear();
    // Works out the windows for a ball at `ballRotation` over `horizon` seconds and sorts
    // them, leaving out the parts behind the ball and those more than `sweep` degrees ahead.
    void Prepare(float ballRotation, float horizon, float ballRadius, float sweep = 1e9f);

    // Deadly parts nearer than this (surface to surface) count towards a plan's clearance.
    static constexpr float kClearanceWatch = 1.2f;
};

// What playing a plan out gave.
struct PlanOutcome {
    bool died = false;
    float deathTime = 0;
    int bounces = 0;
    int points = 0;
    float minClearance = 1e9f;  // closest approach to a deadly part (surface to surface)
    float minHeight = 1e9f;
    float turned = 0;  // degrees
    BallState end;
    // Where the ball is at the steps of PlayOut's `sampleSteps` (x, z).
    static constexpr int kSamples = 5;
    float sampleX[kSamples] = {}, sampleZ[kSamples] = {};
    int samples = 0;
};

// Whether a ball of `radius` at (x, z) touches the part `t` seconds after the snapshot; with
// `clearance`, also the gap between their surfaces (0 when touching).
bool Touches(const FieldPart& part, float t, float x, float z, float radius,
             float* clearance = nullptr);

// Plays a plan forward step by step over the field, one step of `dt` per entry of the
// touch (1: the finger is down in that step). A copy made part-way carries on from there, so
// plans that begin alike share their first steps.
class PlanRunner {
public:
    static constexpr int kMaxActive = 128;  // parts in the sweep at once

    // `sampleSteps` (PlanOutcome::kSamples of them, ascending, or null) name the steps at
    // which the ball's place is noted. The rules and field must outlive the runner's use.
    void Start(const BallRules& rules, const BallState& ball, const FieldSnapshot& field, float dt,
               const int* sampleSteps = nullptr);
    // Copies only the parts of the sweep lists in use.
    void CopyFrom(const PlanRunner& other);
    // Runs the steps up to `end` (not included); stops at a death.
    void Run(const uint8_t* touch, int end);
    int step() const { return step_; }
    bool died() const { return out_.died; }
    // What the steps run so far gave.
    PlanOutcome Outcome() const;

private:
    const BallRules* rules_ = nullptr;
    const FieldSnapshot* field_ = nullptr;
    float dt_ = 0;
    int samples_[PlanOutcome::kSamples] = {};
    BallState s_;
    PlanOutcome out_;
    float start_ = 0, sinR_ = 0, cosR_ = 1;
    int step_ = 0, activeCount_ = 0, nearCount_ = 0, refreshAt_ = 0;
    size_t next_ = 0;
    uint32_t active_[kMaxActive], near_[kMaxActive];
    std::vector<uint8_t> consumed_;  // by owner: touched and gone
};

// One plan played from the start: `steps` steps of `dt` with `touch`.
PlanOutcome PlayOut(const BallRules& rules, const BallState& ball, const FieldSnapshot& field,
                    const uint8_t* touch, int steps, float dt);

}  // namespace spinhole::sim
