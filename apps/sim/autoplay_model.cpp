/*
 * Simulates the ball step by step through a field snapshot under a given touch sequence and
 * reports whether it dies, how close it came to deadly parts and what it hit. Prepare runs once
 * the parts are filled in and gives each an angular window and a reach circle, so that a step
 * looks at few of them. A PlanRunner is started, run up to a step, possibly copied to branch or
 * run further, and then asked for its outcome. It holds pointers to the rules and the snapshot, so
 * both must outlive it and stay unchanged.
 */
#include "apps/sim/autoplay_model.h"

#include <algorithm>
#include <cmath>

namespace spinhole::sim {
namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
// Serves both as an endless angular window and as the clearance to a part that has left the field.
constexpr float kEverywhere = 1e9f;
// A larger value rebuilds the near list less often but widens the margin that decides what goes
// into it.
constexpr int kRefreshSteps = 4;

float Length(float x, float z) {
    return std::sqrt(x * x + z * z);
}

// The engine's yaw turn of (x, z) by `degrees`.
void Turn(float c, float s, float& x, float& z) {
    // Held in a temporary because z still needs the old x. A turn of 90 degrees takes (0, 1) to
    // (1, 0), the same sense in which the ball's rotation grows.
    const float nx = x * c + z * s;
    z = -x * s + z * c;
    x = nx;
}

// Distance squared from (x, z) to the part, and the part's own reach (0 for a box, whose
// distance is to its surface already).
float DistanceSquared(const FieldPart& p, float cx, float cz, float ax, float az, float x,
                      float z) {
    const float dx = x - cx, dz = z - cz;
    if (!p.box) return dx * dx + dz * dz;
    // The offset is measured along the box's two axes, and what exceeds the half extents is the
    // gap. Offsets of 5 and 5 against extents of 2 and 1 leave 3 and 4, so 25 is returned; inside
    // the box it is 0.
    const float u = dx * ax + dz * az;
    const float w = -dx * az + dz * ax;
    const float eu = std::max(std::abs(u) - p.hx, 0.0f);
    const float ew = std::max(std::abs(w) - p.hz, 0.0f);
    return eu * eu + ew * ew;
}

// Where the part is `t` seconds after the snapshot: its centre and box axis. False once it
// has left the field.
bool PartAt(const FieldPart& p, float t, float& cx, float& cz, float& ax, float& az) {
    cx = p.cx + p.vx * t;
    cz = p.cz + p.vz * t;
    ax = p.ax;
    az = p.az;
    if (p.spin != 0.0f) {
        const float angle = p.spin * t * kRadians;
        const float c = std::cos(angle), sn = std::sin(angle);
        // Spin replaces the straight drift computed above: the centre is taken relative to the
        // pivot, turned and put back, and the box axis turns with it.
        cx = p.cx - p.px;
        cz = p.cz - p.pz;
        Turn(c, sn, cx, cz);
        cx += p.px;
        cz += p.pz;
        Turn(c, sn, ax, az);
    }
    // A limit of zero means the part never leaves.
    return !(p.squareLimit > 0.0f &&
             (std::abs(cx) >= p.squareLimit || std::abs(cz) >= p.squareLimit));
}

}  // namespace

bool Touches(const FieldPart& part, float t, float x, float z, float radius, float* clearance) {
    float cx, cz, ax, az;
    if (!PartAt(part, t, cx, cz, ax, az)) {
        if (clearance) *clearance = kEverywhere;
        return false;
    }
    const float d2 = DistanceSquared(part, cx, cz, ax, az, x, z);
    const float reach = radius + part.radius;
    // Overlap is reported as zero here, never as a negative depth.
    if (clearance) *clearance = std::max(0.0f, std::sqrt(d2) - reach);
    return d2 <= reach * reach;
}

float BallRules::BounceSpeed(float h) const {
    if (h < startAttenuationHeight) return velocityOnCollider;
    if (h > endAttenuationHeight) return minVelocityOnCollider;
    // Between the two heights the speed falls in a straight line. With 30 at height 20 and 10 at
    // height 40 the ratio is 1, so a bounce at 30 gives 20.
    const float ratio = (velocityOnCollider - minVelocityOnCollider) /
                        (endAttenuationHeight - startAttenuationHeight);
    return velocityOnCollider - (h - startAttenuationHeight) * ratio;
}

void FieldSnapshot::Clear() {
    // Clearing the vectors keeps their storage, so a snapshot refilled again and again need not
    // allocate each time.
    parts.clear();
    windowStart.clear();
    windowEnd.clear();
    reachCircle.clear();
    order.clear();
    owners = 0;
}

// The windows hold for this start rotation and for times up to the horizon. A plan that runs
// longer or starts elsewhere needs them computed again.
void FieldSnapshot::Prepare(float ballRotation, float horizon, float ballRadius, float sweep) {
    const size_t n = parts.size();
    windowStart.resize(n);
    windowEnd.resize(n);
    reachCircle.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const FieldPart& p = parts[i];
        // Half the box's diagonal, so the bound holds however the box is turned: extents of 3 and
        // 4 give 5.
        const float bound = p.box ? std::sqrt(p.hx * p.hx + p.hz * p.hz) : p.radius;
        float mx, mz, reach;
        // A spinning part is bounded by the circle it sweeps around its pivot, which holds at any
        // time.
        if (p.spin != 0.0f) {
            mx = p.px;
            mz = p.pz;
            reach = Length(p.cx - p.px, p.cz - p.pz) + bound + ballRadius;
        } else {
            // A drifting part is bounded around the middle of its path. At speed 4 over 2 seconds
            // the centre is set 4 ahead and the reach grows by 4, covering both ends.
            const float half = 0.5f * horizon;
            mx = p.cx + p.vx * half;
            mz = p.cz + p.vz * half;
            reach = Length(p.vx, p.vz) * half + bound + ballRadius;
        }
        // Near misses have to be examined too, or the smallest clearance would miss them.
        if (p.effect == PartEffect::Deadly) reach += kClearanceWatch;
        // The third component is the squared reach, which lets the test in each step do without a
        // square root.
        reachCircle[i] = {mx, mz, reach * reach};
        const float distance = Length(mx, mz);
        if (distance <= reach) {
            windowStart[i] = -kEverywhere;
            windowEnd[i] = kEverywhere;
            continue;
        }
        // Folded into [-90, 270) degrees ahead of the ball, so a part just behind it gets a small
        // negative angle.
        float relative = std::fmod(std::atan2(mx, mz) * kDegrees - ballRotation, 360.0f);
        if (relative < -90.0f) relative += 360.0f;
        if (relative >= 270.0f) relative -= 360.0f;
        const float half = std::asin(reach / distance) * kDegrees;
        // A part 40 degrees ahead that covers 30 to either side can be met once the ball has
        // turned 10 to 70 degrees.
        windowStart[i] = relative - half;
        windowEnd[i] = relative + half;
    }
    // Parts wholly behind the ball or beyond its sweep are never met.
    order.clear();
    for (uint32_t i = 0; i < n; ++i)
        if (windowEnd[i] >= 0.0f && windowStart[i] <= sweep) order.push_back(i);
    // Sorting by the start of the window lets the runner take parts in with one forward-moving
    // index. The index as tie-break keeps the order the same from run to run.
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        return windowStart[a] < windowStart[b] || (windowStart[a] == windowStart[b] && a < b);
    });
}

void PlanRunner::Start(const BallRules& rules, const BallState& ball, const FieldSnapshot& field,
                       float dt, const int* sampleSteps) {
    rules_ = &rules;
    field_ = &field;
    dt_ = dt;
    // Without sample steps each entry is -1, which matches no step, so nothing is sampled.
    for (int i = 0; i < PlanOutcome::kSamples; ++i) samples_[i] = sampleSteps ? sampleSteps[i] : -1;
    s_ = ball;
    out_ = PlanOutcome{};
    start_ = ball.rotation;
    // The ball's direction, turned step by step (the steps are below a degree).
    sinR_ = std::sin(start_ * kRadians);
    cosR_ = std::cos(start_ * kRadians);
    step_ = 0;
    activeCount_ = nearCount_ = refreshAt_ = 0;
    next_ = 0;
    // One flag per object rather than per part, since a contact uses up the whole object.
    consumed_.assign(static_cast<size_t>(field.owners), 0);
}

// Copies just the filled front of the two index arrays, which makes branching cheap. A new member
// of the runner's state has to be added here too, or branches would go on with stale values.
void PlanRunner::CopyFrom(const PlanRunner& o) {
    rules_ = o.rules_;
    field_ = o.field_;
    dt_ = o.dt_;
    std::copy(std::begin(o.samples_), std::end(o.samples_), samples_);
    s_ = o.s_;
    out_ = o.out_;
    start_ = o.start_;
    sinR_ = o.sinR_;
    cosR_ = o.cosR_;
    step_ = o.step_;
    activeCount_ = o.activeCount_;
    nearCount_ = o.nearCount_;
    refreshAt_ = o.refreshAt_;
    next_ = o.next_;
    std::copy(o.active_, o.active_ + o.activeCount_, active_);
    std::copy(o.near_, o.near_ + o.nearCount_, near_);
    consumed_ = o.consumed_;
}

PlanOutcome PlanRunner::Outcome() const {
    PlanOutcome o = out_;
    // The simulated rotation is not wrapped at 360, so this stays right over more than a full
    // turn.
    o.turned = s_.rotation - start_;
    o.end = s_;
    return o;
}

// Steps are counted from Start, not from this call, so touch is indexed by absolute step and needs
// an entry for each step below end. A later call with a larger end carries on where the last one
// stopped.
void PlanRunner::Run(const uint8_t* touch, int end) {
    const BallRules& rules = *rules_;
    const FieldSnapshot& field = *field_;
    const float dt = dt_;
    const float gravityStep = -0.5f * rules.gravity * dt;
    const size_t n = field.order.size();
    BallState& s = s_;
    PlanOutcome& out = out_;
    for (; step_ < end && !out.died; ++step_) {
        const int k = step_;
        const float t = static_cast<float>(k) * dt;
        const float relative = s.rotation - start_;
        // Parts come into the sweep by the ball's rotation; every few steps those whose reach
        // the ball cannot leave before the next look are kept apart, and only they are tested.
        const bool refresh = k >= refreshAt_;
        float margin = 0;
        if (refresh) {
            const float lookAhead = kRefreshSteps * dt;
            // The margin estimates how far the ball can travel before the next refresh. Twice the
            // bounce speed covers a bounce under the reward, and three times gravity covers its
            // faster fall.
            const float radial = std::max(std::abs(s.velocity), 2.0f * rules.velocityOnCollider) +
                                 3.0f * rules.gravity * lookAhead;
            const float turning = (std::abs(s.turnSpeed) + rules.rotationAdditionSpeed) * kRadians;
            margin = lookAhead * (radial + s.height * turning);
            refreshAt_ = k + kRefreshSteps;
            nearCount_ = 0;
        }
        // Parts that come in between refreshes go straight to the near list; during a refresh the
        // loop below sorts them. If the active list is full, next_ waits and the part is taken in
        // once there is room.
        while (next_ < n && field.windowStart[field.order[next_]] <= relative &&
               activeCount_ < kMaxActive) {
            active_[activeCount_++] = field.order[next_++];
            if (!refresh && nearCount_ < kMaxActive)
                near_[nearCount_++] = active_[activeCount_ - 1];
        }

        // Contacts at the positions of this step, as the trigger pass sees them.
        const float bx = s.height * sinR_, bz = s.height * cosR_;
        // One sample is awaited at a time, so the sample steps have to be in ascending order.
        if (out.samples < PlanOutcome::kSamples && samples_[out.samples] == k) {
            out.sampleX[out.samples] = bx;
            out.sampleZ[out.samples] = bz;
            ++out.samples;
        }
        if (refresh) {
            for (int a = 0; a < activeCount_;) {
                const uint32_t i = active_[a];
                if (field.windowEnd[i] < relative) {
                    // The last entry fills the gap and a is not advanced, so the moved entry is
                    // examined next.
                    active_[a] = active_[--activeCount_];
                    continue;
                }
                ++a;
                const glm::vec3& circle = field.reachCircle[i];
                const float ex = bx - circle.x, ez = bz - circle.y;
                const float wide = std::sqrt(circle.z) + margin;
                if (ex * ex + ez * ez <= wide * wide) near_[nearCount_++] = i;
            }
        }
        bool bounce = false;
        PartEffect effect = PartEffect::Bounce;
        int deadlyOwner = -1;
        for (int a = 0; a < nearCount_; ++a) {
            const uint32_t i = near_[a];
            const glm::vec3& circle = field.reachCircle[i];
            const float ex = bx - circle.x, ez = bz - circle.y;
            // A cheap rejection that comes before the sine and cosine a spinning part needs.
            if (ex * ex + ez * ez > circle.z) continue;
            const FieldPart& p = field.parts[i];
            if (consumed_[p.owner]) continue;
            float cx, cz, ax, az;
            if (!PartAt(p, t, cx, cz, ax, az)) continue;
            const float d2 = DistanceSquared(p, cx, cz, ax, az, bx, bz);
            const float reach = rules.radius + p.radius;
            if (p.effect == PartEffect::Deadly) {
                const float watch = reach + FieldSnapshot::kClearanceWatch;
                if (d2 < watch * watch)
                    out.minClearance = std::min(out.minClearance, std::sqrt(d2) - reach);
                // Just noted here and decided after the loop, because another part of the same
                // object may also be touched in this step.
                if (d2 <= reach * reach) deadlyOwner = p.owner;
                continue;
            }
            if (d2 > reach * reach) continue;
            consumed_[p.owner] = 1;
            bounce = true;
            // A plain bounce in the same step does not wipe out a pickup's effect, whichever comes
            // first.
            if (p.effect != PartEffect::Bounce) effect = p.effect;
            ++out.bounces;
            out.points += p.points;
        }
        // Read before this step's pickups take effect, so a shield collected now does not help
        // against a deadly part touched in the same step.
        const bool invincible = s.invincibleLeft > 0.0f || s.rewardLeft > 0.0f || s.circle;
        // If the ball also touched a harmless part of this object, the object is already consumed
        // and the ball lives.
        if (deadlyOwner >= 0 && !consumed_[static_cast<size_t>(deadlyOwner)]) {
            if (!invincible) {
                out.died = true;
                out.deathTime = t;
                return;
            }
            // Under protection a deadly part acts as an ordinary bounce and uses up its object,
            // though it adds no points.
            consumed_[static_cast<size_t>(deadlyOwner)] = 1;
            bounce = true;
            ++out.bounces;
        }
        if (bounce) {
            switch (effect) {
                case PartEffect::Reward:
                    s.rewardLeft = rules.rewardTime;
                    break;
                case PartEffect::Invincibility:
                    s.invincibleLeft = std::max(s.invincibleLeft, rules.invincibilityTime);
                    break;
                case PartEffect::Circle:
                    s.circle = true;
                    // The circle starts at its own top speed and slows to the normal maximum, at
                    // which point it ends.
                    s.turnSpeed = rules.circleMaxSpeed;
                    s.turnTarget = rules.maxRotationSpeed;
                    s.turnSlowing = rules.circleRotationAdditionSpeed;
                    break;
                default:
                    break;  // the jump's own bounce is replaced by the pickup's plain one
            }
            // A reward picked up in this very step already doubles the bounce.
            s.velocity = rules.BounceSpeed(s.height) * (s.rewardLeft > 0.0f ? 2.0f : 1.0f);
        }

        // The distance.
        if (s.circle) {
            // The circle holds the height, and the ball starts from rest when it ends.
            s.velocity = 0.0f;
        } else {
            s.velocity += (s.rewardLeft > 0.0f ? 3.0f : 1.0f) * gravityStep;
            // Velocity is updated before it is applied, so a bounce and this step's gravity both
            // show in the new height.
            s.height += s.velocity * dt;
            if (s.height <= rules.deadHeight) {
                if (!invincible) {
                    out.died = true;
                    // The move has been made by now, so the time is the end of the step, unlike a
                    // deadly contact, which counts at its start.
                    out.deathTime = t + dt;
                    return;
                }
                s.velocity = rules.BounceSpeed(s.height) * (s.rewardLeft > 0.0f ? 2.0f : 1.0f);
            }
            if (s.height < 0.0f) s.height = 0.0f;
        }
        out.minHeight = std::min(out.minHeight, s.height);

        // The turning.
        if (!s.circle) {
            s.turnTarget = touch[k] ? rules.maxRotationSpeed : 0.0f;
            // Letting go slows the turn at twice the rate at which holding speeds it up.
            s.turnSlowing = 2.0f * rules.rotationAdditionSpeed;
        }
        if (s.turnSpeed < s.turnTarget)
            s.turnSpeed = std::min(s.turnSpeed + dt * rules.rotationAdditionSpeed, s.turnTarget);
        else if (s.turnSpeed > s.turnTarget)
            s.turnSpeed = std::max(s.turnSpeed - dt * s.turnSlowing, s.turnTarget);
        // The exact comparison works because the limiting above lands on the target itself, not
        // near it.
        if (s.circle && s.turnSpeed == rules.maxRotationSpeed) {
            s.circle = false;
            s.invincibleLeft = std::max(s.invincibleLeft, 1.0f);  // the grace after the circle
        } else if (s.turnSpeed != 0.0f) {
            s.rotation += s.turnSpeed * dt;
            const float d = s.turnSpeed * dt * kRadians, d2 = d * d;
            // Short series for cosine and sine of this step's turn, accurate because the angle is
            // small. The sum formulas then turn the direction without calling the library
            // functions.
            const float c = 1.0f - d2 * (0.5f - d2 * (1.0f / 24.0f));
            const float sn = d * (1.0f - d2 * (1.0f / 6.0f));
            // Kept aside because the new cosine still needs the old sine.
            const float nextSin = sinR_ * c + cosR_ * sn;
            cosR_ = cosR_ * c - sinR_ * sn;
            sinR_ = nextSin;
        }

        // Counted down last, so time left at the start of a step protects for all of it. Stopping
        // at zero keeps the greater-than-zero tests exact.
        if (s.rewardLeft > 0.0f) s.rewardLeft = std::max(s.rewardLeft - dt, 0.0f);
        if (s.invincibleLeft > 0.0f) s.invincibleLeft = std::max(s.invincibleLeft - dt, 0.0f);
    }
}

// Needs a prepared snapshot: before Prepare the order is empty and the ball would meet nothing.
PlanOutcome PlayOut(const BallRules& rules, const BallState& ball, const FieldSnapshot& field,
                    const uint8_t* touch, int steps, float dt) {
    PlanRunner runner;
    runner.Start(rules, ball, field, dt);
    runner.Run(touch, steps);
    return runner.Outcome();
}

}  // namespace spinhole::sim
