#include "apps/sim/autoplay_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace spinhole::sim {
namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
constexpr float kEverywhere = 1e9f;
constexpr int kMaxActive = 96;

// The engine's yaw turn of (x, z) by `degrees`.
void Turn(float c, float s, float& x, float& z) {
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
        cx = p.cx - p.px;
        cz = p.cz - p.pz;
        Turn(c, sn, cx, cz);
        cx += p.px;
        cz += p.pz;
        Turn(c, sn, ax, az);
    }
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
    if (clearance) *clearance = std::max(0.0f, std::sqrt(d2) - reach);
    return d2 <= reach * reach;
}

float BallRules::BounceSpeed(float h) const {
    if (h < startAttenuationHeight) return velocityOnCollider;
    if (h > endAttenuationHeight) return minVelocityOnCollider;
    const float ratio = (velocityOnCollider - minVelocityOnCollider) /
                        (endAttenuationHeight - startAttenuationHeight);
    return velocityOnCollider - (h - startAttenuationHeight) * ratio;
}

void FieldSnapshot::Clear() {
    parts.clear();
    windowStart.clear();
    windowEnd.clear();
    reachCircle.clear();
    order.clear();
    owners = 0;
}

void FieldSnapshot::Prepare(float ballRotation, float horizon, float ballRadius) {
    const size_t n = parts.size();
    windowStart.resize(n);
    windowEnd.resize(n);
    reachCircle.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const FieldPart& p = parts[i];
        const float bound = p.box ? std::sqrt(p.hx * p.hx + p.hz * p.hz) : p.radius;
        float mx, mz, reach;
        if (p.spin != 0.0f) {
            mx = p.px;
            mz = p.pz;
            reach = std::hypot(p.cx - p.px, p.cz - p.pz) + bound + ballRadius;
        } else {
            const float half = 0.5f * horizon;
            mx = p.cx + p.vx * half;
            mz = p.cz + p.vz * half;
            reach = std::hypot(p.vx, p.vz) * half + bound + ballRadius;
        }
        if (p.effect == PartEffect::Deadly) reach += kClearanceWatch;
        reachCircle[i] = {mx, mz, reach * reach};
        const float distance = std::hypot(mx, mz);
        if (distance <= reach) {
            windowStart[i] = -kEverywhere;
            windowEnd[i] = kEverywhere;
            continue;
        }
        float relative = std::fmod(std::atan2(mx, mz) * kDegrees - ballRotation, 360.0f);
        if (relative < -90.0f) relative += 360.0f;
        if (relative >= 270.0f) relative -= 360.0f;
        const float half = std::asin(reach / distance) * kDegrees;
        windowStart[i] = relative - half;
        windowEnd[i] = relative + half;
    }
    order.resize(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        return windowStart[a] < windowStart[b] || (windowStart[a] == windowStart[b] && a < b);
    });
}

PlanOutcome PlayOut(const BallRules& rules, const BallState& ball, const FieldSnapshot& field,
                    const uint8_t* touch, int steps, float dt, std::vector<uint8_t>& consumed,
                    const int* sampleSteps) {
    PlanOutcome out;
    BallState s = ball;
    consumed.assign(static_cast<size_t>(field.owners), 0);
    uint32_t active[kMaxActive];
    int activeCount = 0;
    size_t next = 0;
    const size_t n = field.order.size();
    const float start = ball.rotation;
    const float gravityStep = -0.5f * rules.gravity * dt;
    // The ball's direction, turned step by step (the steps are below a degree).
    float sinR = std::sin(start * kRadians), cosR = std::cos(start * kRadians);

    for (int k = 0; k < steps; ++k) {
        const float t = static_cast<float>(k) * dt;
        const float relative = s.rotation - start;
        while (next < n && field.windowStart[field.order[next]] <= relative &&
               activeCount < kMaxActive)
            active[activeCount++] = field.order[next++];

        // Contacts at the positions of this step, as the trigger pass sees them.
        const float bx = s.height * sinR, bz = s.height * cosR;
        if (sampleSteps && out.samples < PlanOutcome::kSamples && sampleSteps[out.samples] == k) {
            out.sampleX[out.samples] = bx;
            out.sampleZ[out.samples] = bz;
            ++out.samples;
        }
        bool bounce = false;
        PartEffect effect = PartEffect::Bounce;
        int deadlyOwner = -1;
        for (int a = 0; a < activeCount;) {
            const uint32_t i = active[a];
            if (field.windowEnd[i] < relative) {
                active[a] = active[--activeCount];
                continue;
            }
            ++a;
            const glm::vec3& circle = field.reachCircle[i];
            const float ex = bx - circle.x, ez = bz - circle.y;
            if (ex * ex + ez * ez > circle.z) continue;
            const FieldPart& p = field.parts[i];
            if (consumed[p.owner]) continue;
            float cx = p.cx + p.vx * t, cz = p.cz + p.vz * t, ax = p.ax, az = p.az;
            if (p.spin != 0.0f) {
                const float angle = p.spin * t * kRadians;
                const float c = std::cos(angle), sn = std::sin(angle);
                cx = p.cx - p.px;
                cz = p.cz - p.pz;
                Turn(c, sn, cx, cz);
                cx += p.px;
                cz += p.pz;
                Turn(c, sn, ax, az);
            }
            if (p.squareLimit > 0.0f &&
                (std::abs(cx) >= p.squareLimit || std::abs(cz) >= p.squareLimit))
                continue;
            const float d2 = DistanceSquared(p, cx, cz, ax, az, bx, bz);
            const float reach = rules.radius + p.radius;
            if (p.effect == PartEffect::Deadly) {
                const float watch = reach + FieldSnapshot::kClearanceWatch;
                if (d2 < watch * watch)
                    out.minClearance = std::min(out.minClearance, std::sqrt(d2) - reach);
                if (d2 <= reach * reach) deadlyOwner = p.owner;
                continue;
            }
            if (d2 > reach * reach) continue;
            consumed[p.owner] = 1;
            bounce = true;
            if (p.effect != PartEffect::Bounce) effect = p.effect;
            ++out.bounces;
            out.points += p.points;
        }
        const bool invincible = s.invincibleLeft > 0.0f || s.rewardLeft > 0.0f || s.circle;
        if (deadlyOwner >= 0 && !consumed[static_cast<size_t>(deadlyOwner)]) {
            if (!invincible) {
                out.died = true;
                out.deathTime = t;
                out.end = s;
                return out;
            }
            consumed[static_cast<size_t>(deadlyOwner)] = 1;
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
                    s.turnSpeed = rules.circleMaxSpeed;
                    s.turnTarget = rules.maxRotationSpeed;
                    s.turnSlowing = rules.circleRotationAdditionSpeed;
                    break;
                default:
                    break;  // the jump's own bounce is replaced by the pickup's plain one
            }
            s.velocity = rules.BounceSpeed(s.height) * (s.rewardLeft > 0.0f ? 2.0f : 1.0f);
        }

        // The distance.
        if (s.circle) {
            s.velocity = 0.0f;
        } else {
            s.velocity += (s.rewardLeft > 0.0f ? 3.0f : 1.0f) * gravityStep;
            s.height += s.velocity * dt;
            if (s.height <= rules.deadHeight) {
                if (!invincible) {
                    out.died = true;
                    out.deathTime = t + dt;
                    out.end = s;
                    return out;
                }
                s.velocity = rules.BounceSpeed(s.height) * (s.rewardLeft > 0.0f ? 2.0f : 1.0f);
            }
            if (s.height < 0.0f) s.height = 0.0f;
        }
        out.minHeight = std::min(out.minHeight, s.height);

        // The turning.
        if (!s.circle) {
            s.turnTarget = touch[k] ? rules.maxRotationSpeed : 0.0f;
            s.turnSlowing = 2.0f * rules.rotationAdditionSpeed;
        }
        if (s.turnSpeed < s.turnTarget)
            s.turnSpeed = std::min(s.turnSpeed + dt * rules.rotationAdditionSpeed, s.turnTarget);
        else if (s.turnSpeed > s.turnTarget)
            s.turnSpeed = std::max(s.turnSpeed - dt * s.turnSlowing, s.turnTarget);
        if (s.circle && s.turnSpeed == rules.maxRotationSpeed) {
            s.circle = false;
            s.invincibleLeft = std::max(s.invincibleLeft, 1.0f);  // the grace after the circle
        } else if (s.turnSpeed != 0.0f) {
            s.rotation += s.turnSpeed * dt;
            const float d = s.turnSpeed * dt * kRadians, d2 = d * d;
            const float c = 1.0f - d2 * (0.5f - d2 * (1.0f / 24.0f));
            const float sn = d * (1.0f - d2 * (1.0f / 6.0f));
            const float nextSin = sinR * c + cosR * sn;
            cosR = cosR * c - sinR * sn;
            sinR = nextSin;
        }

        if (s.rewardLeft > 0.0f) s.rewardLeft = std::max(s.rewardLeft - dt, 0.0f);
        if (s.invincibleLeft > 0.0f) s.invincibleLeft = std::max(s.invincibleLeft - dt, 0.0f);
    }
    out.turned = s.rotation - start;
    out.end = s;
    return out;
}

}  // namespace spinhole::sim
