/*
 * Turns the live game into the plain numbers the planner simulates: the ball's rules, its motion
 * and the parts it may meet. Each ReadField call first projects the screen onto the field, then
 * walks the active objects, works out once per object what it is, and adds parts for those that
 * are known and inside the sweep. Ball speeds are differences between successive WatchBall calls,
 * so that method has to run frame by frame. Sightings and object descriptions persist between
 * calls in tables indexed by object slot, where a stored generation tells a reused slot from the
 * old object.
 */
#include "apps/sim/autoplay_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/barrier_spikes.h"
#include "game/gameplay/barrier_stick.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/player_ball.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/score_ball.h"

namespace spinhole::sim {
namespace {

// A followed ball whose place differs from where its seen motion puts it by more than this
// is another ball (pools hand instances out again).
constexpr float kFollowTolerance = 0.5f;
// How long a moving ball out of sight is still followed.
constexpr double kFollowSeconds = 1.5;
// A barrier growing in is taken at the largest size the spawner gives at its distance.
constexpr float kBarrierSizePerHeight = 0.09f;
// The cap takes over beyond a distance of about 33.3, where 0.09 per unit reaches 3.
constexpr float kBarrierMaxSize = 3.0f;
constexpr float kDegrees = 57.29578f;
// Farthest reach of a field ball's or a barrier's parts from its centre, with the player
// ball's radius, for leaving out what the ball cannot meet.
constexpr float kBallReach = 3.0f;
constexpr float kBarrierReach = 7.0f;
// A ball this close outside the screen's edge still shows part of itself.
constexpr float kScreenMargin = 1.5f;
// Spikes leave the field at this square around the centre.
constexpr float kSpikeSquare = 30.0f;

float Length(float x, float z) {
    return std::sqrt(x * x + z * z);
}

// Positive when p lies to the left of the line from a to b. Divided by the length of ab it is the
// distance of p from that line, which OnScreen relies on.
float Cross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// An id with no effect of its own counts as a plain bounce, so the ball still rebounds from it.
PartEffect PropEffect(const std::string& id) {
    switch (GameUtils::GetPropEnumById(id)) {
        case PropEnum::Reward:
            return PartEffect::Reward;
        case PropEnum::Invincibility:
            return PartEffect::Invincibility;
        case PropEnum::Circle:
            return PartEffect::Circle;
        case PropEnum::Jump:
            return PartEffect::Jump;
        default:
            return PartEffect::Bounce;
    }
}

// One collider as a field part: centre, box axes and extents (scaled about `pivot` by
// `grow`) or sphere radius.
bool ColliderPart(const eng::Collider& collider, const glm::vec3& pivot, float grow,
                  FieldPart& part) {
    const eng::WorldShape& shape = collider.worldShape();
    if (!shape.IsFinite()) return false;
    // With the pivot at 10, a centre at 12 and a grow of 1.5, the part's centre lands at 13, as if
    // the whole object had been scaled.
    part.cx = pivot.x + (shape.center.x - pivot.x) * grow;
    part.cz = pivot.z + (shape.center.z - pivot.z) * grow;
    if (shape.kind == eng::WorldShape::Kind::Sphere) {
        part.box = false;
        part.radius = shape.radius * grow;
        return true;
    }
    part.box = true;
    part.radius = 0;
    // The box's first axis is flattened onto the field and made unit length. The second field axis
    // is not stored, since the model derives it as the perpendicular (-az, ax).
    const float len = Length(shape.axes[0].x, shape.axes[0].z);
    if (len < 1e-4f) return false;  // a box turned out of the field's plane: not ours
    part.ax = shape.axes[0].x / len;
    part.az = shape.axes[0].z / len;
    part.hx = shape.halfExtents.x * grow;
    part.hz = shape.halfExtents.z * grow;
    return true;
}

}  // namespace

BallRules FieldReader::ReadRules(const PlayerBall& ball) {
    BallRules r;
    r.gravity = ball.gravity;
    r.velocityOnCollider = ball.velocityOnCollider;
    r.startAttenuationHeight = ball.startAttenuationHeight;
    r.endAttenuationHeight = ball.endAttenuationHeight;
    r.minVelocityOnCollider = ball.minVelocityOnCollider;
    r.rotationAdditionSpeed = ball.rotationAdditionSpeed;
    r.maxRotationSpeed = ball.maxRotationSpeed;
    r.deadHeight = ball.deadHeight;
    if (auto* sphere = ball.GetComponent<eng::SphereCollider>())
        r.radius = sphere->worldShape().radius;
    // Without a GameControl these numbers keep the values BallRules starts with.
    if (GameControl::HasInstance()) {
        const GameControl& c = *GameControl::instance();
        r.jumpRatio = c.jumpRatio;
        r.rewardTime = c.rewardTime;
        r.invincibilityTime = c.invincibilityTime;
        r.circleMaxSpeed = c.circleMaxSpeed;
        r.circleRotationAdditionSpeed = c.circleRotationAdditionSpeed;
    }
    return r;
}

bool FieldReader::WatchBall(const PlayerBall& ball, float dt, BallState& out) {
    const float h = ball.height, r = ball.rotation;
    // A frame in which neither height nor rotation changed keeps the previous speeds instead of
    // reading them as zero, and a zero dt never reaches the divisions.
    if (ballSeen_ && dt > 0.0f && (h != lastHeight_ || r != lastRotation_)) {
        velocity_ = (h - lastHeight_) / dt;
        // Turning is taken as forward, so a wrap past 360 still gives a small step: from 359 to 2
        // is 2 - 359 + 360 = 3 degrees.
        float turned = std::fmod(r - lastRotation_ + 360.0f, 360.0f);
        turnSpeed_ = turned / dt;
    } else if (!ballSeen_) {
        velocity_ = 0;  // a run starts with the ball at rest
        turnSpeed_ = 0;
    }
    // Taken before the flag is set, so the first look after ForgetBall returns false: one position
    // gives no speed.
    const bool known = ballSeen_;
    ballSeen_ = true;
    lastHeight_ = h;
    lastRotation_ = r;
    out = BallState{};
    out.rotation = r;
    out.height = h;
    out.velocity = velocity_;
    out.turnSpeed = turnSpeed_;
    out.circle = ball.isActiveCircle;
    // Outside the circle this and the slowing rate hardly matter, because the simulation sets both
    // again from the touch input at each step.
    out.turnTarget = ball.isActiveCircle ? ball.maxRotationSpeed : 0.0f;
    out.turnSlowing = ball.rotationSpeed.decAdditionSpeed;
    // The shield, the reward glow and the circle's spin show; their lengths are the game's.
    out.rewardLeft = ball.rewardRemainTime;
    out.invincibleLeft = ball.invincibilityRemainTime;
    // The temporary shield is a flag without a time left here, so it is counted as at least half a
    // second.
    if (ball.hasTempInvincibility) out.invincibleLeft = std::max(out.invincibleLeft, 0.5f);
    // Large enough that subtracting a frame's dt does not change the float, so the simulated ball
    // stays shielded for the whole plan.
    if (GameControl::HasInstance() && GameControl::instance()->debugMode) out.invincibleLeft = 1e9f;
    out.jumpLook = ball.activePropState & GameUtils::activeJump;
    return known;
}

void FieldReader::FindScreen() {
    // Cleared first, so an early return below leaves OnScreen answering false and no new sightings
    // are made.
    screenKnown_ = false;
    eng::Camera* camera = eng::Camera::main();
    if (!camera) return;
    // The screen's corners seen through the lens, at two distances, onto the field's plane
    // (as Camera::ScreenPointToRay, with the camera's matrix inverted once).
    const glm::mat4 cameraToWorld = glm::inverse(camera->viewMatrix());
    const float aspect = camera->aspect();
    // A perspective view widens with distance, while an orthographic one keeps its half height.
    // Both look along negative z in camera space, hence -distance.
    auto at = [&](float nx, float ny, float distance) {
        float halfHeight = camera->orthographicSize;
        if (camera->projection == eng::CameraProjection::Perspective)
            halfHeight = distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        return glm::vec3(cameraToWorld *
                         glm::vec4(nx * halfHeight * aspect, ny * halfHeight, -distance, 1.0f));
    };
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Two points on the same corner ray, one unit apart in depth, give its direction for
        // either projection.
        const glm::vec3 nearPoint = at(corners[i].x, corners[i].y, camera->nearClipPlane);
        const glm::vec3 direction = glm::normalize(
            at(corners[i].x, corners[i].y, camera->nearClipPlane + 1.0f) - nearPoint);
        if (direction.y > -1e-4f) return;  // the camera does not look down at the field
        // Follows the ray down to y = 0: from a height of 20 with direction.y at -0.8 it runs 25
        // units.
        const glm::vec3 p = nearPoint + direction * (-nearPoint.y / direction.y);
        screen_[i] = {p.x, p.z};
    }
    // Inside lies on the same side of every edge; the corners may run either way round.
    const float inside = Cross(screen_[0], screen_[1], screen_[2]) >= 0 ? 1.0f : -1.0f;
    // Edges are flipped together if the corners run the other way, which makes Cross non-negative
    // inside whatever the camera's orientation.
    for (int i = 0; i < 4; ++i) {
        edges_[i] = inside * (screen_[(i + 1) % 4] - screen_[i]);
        edgeLengths_[i] = Length(edges_[i].x, edges_[i].y);
    }
    screenKnown_ = true;
}

bool FieldReader::OnScreen(const glm::vec3& p, float margin) const {
    // With no screen known, nothing counts as visible, and Known falls back on what was seen
    // earlier.
    if (!screenKnown_) return false;
    for (int i = 0; i < 4; ++i)
        if (Cross(screen_[i], screen_[i] + edges_[i], {p.x, p.z}) < -margin * edgeLengths_[i])
            return false;
    return true;
}

bool FieldReader::Known(const BallBase& ball, const glm::vec3& p, float vx, float vz, double now) {
    // Sightings are refreshed just while the ball is visible. Off screen the stored place and
    // speed stay as they were, so the prediction below starts from the last real sighting and
    // cannot drift along with a replaced ball.
    const eng::ObjectId id = ball.gameObject()->id();
    if (seen_.size() <= id.index) seen_.resize(id.index + 1);
    Seen& s = seen_[id.index];
    if (seeWholeField || OnScreen(p, kScreenMargin)) {
        s = {id.generation, p.x, p.z, vx, vz, now};
        return true;
    }
    // A different generation means the slot now holds another object; a negative time means this
    // one was never seen.
    if (s.generation != id.generation || s.at < 0) return false;
    const double since = now - s.at;
    const bool moving = s.vx != 0 || s.vz != 0;
    // A still ball has no time limit: it stays known as long as it remains within the tolerance of
    // where it was seen.
    if (moving && since > kFollowSeconds) return false;
    // Seen at x = 10 moving at 4, after one second it is expected at 14. A ball found at 14.3 is
    // accepted, one at 15 is not.
    const float ex = s.x + s.vx * static_cast<float>(since) - p.x;
    const float ez = s.z + s.vz * static_cast<float>(since) - p.z;
    return ex * ex + ez * ez <= kFollowTolerance * kFollowTolerance;
}

const FieldReader::Look& FieldReader::LookOf(eng::GameObject& go) {
    const eng::ObjectId id = go.id();
    // Growing the table can move its entries, so a returned Look is good until the next call with
    // a new object. ReadField uses each one up before asking for another.
    if (looks_.size() <= id.index) looks_.resize(id.index + 1);
    Look& look = looks_[id.index];
    if (look.generation == id.generation) return look;
    // A new object in this slot: what it is and its trigger volumes, once for its lifetime
    // (pooled balls keep their components).
    look = Look{};
    look.generation = id.generation;
    // An object without a BallBase leaves this null. The casts below then give null too, the kind
    // stays None, and ReadField skips the object.
    look.ball = go.GetComponent<BallBase>();
    if (auto* score = dynamic_cast<ScoreBall*>(look.ball)) {
        look.kind = Look::Kind::Score;
        look.score = score;
    } else if (dynamic_cast<PropBall*>(look.ball)) {
        look.kind = Look::Kind::Prop;
    } else if (auto* barrier = dynamic_cast<BarrierBase*>(look.ball)) {
        look.barrier = barrier;
        look.kind = Look::Kind::Barrier;
        // Spikes and sticks are barriers with motion of their own, so the general kind set above
        // is refined here.
        if ((look.spike = dynamic_cast<BarrierSpikes*>(barrier))) look.kind = Look::Kind::Spike;
        if ((look.stick = dynamic_cast<BarrierStick*>(barrier))) look.kind = Look::Kind::Stick;
    }
    if (look.kind == Look::Kind::Score || look.kind == Look::Kind::Prop) {
        if (auto* sphere = go.GetComponent<eng::SphereCollider>()) {
            look.colliders[0] = sphere;
            look.colliderCount = 1;
        }
    } else if (look.kind != Look::Kind::None) {
        // A barrier's volumes sit on its direct children, unlike score and prop balls, which carry
        // their own sphere.
        for (eng::Transform* child : go.transform()->children()) {
            if (look.colliderCount == Look::kMaxColliders) break;
            eng::GameObject& box = *child->gameObject();
            auto* collider = box.GetComponent<eng::Collider>();
            if (!collider) continue;
            // The bit has to be set before the count goes up, so that it matches the collider's
            // index: the third one kept sets bit 2.
            if (box.name().starts_with("Dead")) look.deadly |= 1u << look.colliderCount;
            look.colliders[look.colliderCount++] = collider;
        }
    }
    return look;
}

void FieldReader::SetSweep(float ballRotation, float degrees, float seconds) {
    sweepFrom_ = ballRotation;
    sweepDegrees_ = degrees;
    sweepSeconds_ = seconds;
}

bool FieldReader::InSweep(const glm::vec3& p, float reach) const {
    if (sweepDegrees_ >= 360.0f) return true;
    const float d = Length(p.x, p.z);
    // When the reach covers the centre the part can be met at any angle, and asin below would get
    // an argument above 1.
    if (d <= reach) return true;
    // The angle is folded into [-90, 270), so a part slightly behind the ball is slightly negative
    // rather than near 360. With the ball at 350 and the part at 5, -345 becomes 15.
    float relative = std::fmod(std::atan2(p.x, p.z) * kDegrees - sweepFrom_, 360.0f);
    if (relative < -90.0f) relative += 360.0f;
    if (relative >= 270.0f) relative -= 360.0f;
    // Half the angle the reach covers as seen from the centre: a reach of 7 at distance 14 gives
    // 30 degrees. Centred at 40, such a part begins at 10 and lies in a sweep of 15.
    const float half = std::asin(reach / d) * kDegrees;
    return relative + half >= 0.0f && relative - half <= sweepDegrees_;
}

void FieldReader::AddBall(const Look& look, double now, FieldSnapshot& field) {
    BallBase& ball = *look.ball;
    if (ball.isDead || !ball.hasInit || look.colliderCount == 0) return;
    const glm::vec3 p = ball.transform()->position();
    const GameControl* control = GameControl::HasInstance() ? GameControl::instance() : nullptr;
    const bool ballsLocked = control && control->lockScoreBallAndPlayerMove();
    const bool barriersLocked = control && control->lockBarrierMove();

    FieldPart part;
    // The owner number is used up once a part is really added, which keeps numbers dense. The
    // runner sizes its consumed table by that count.
    part.owner = static_cast<uint16_t>(field.owners);
    if (look.kind == Look::Kind::Score) {
        const ScoreBall& score = *look.score;
        const float d = Length(p.x, p.z);
        float speed = 0;
        // The distance test also keeps the division below from running at the centre, where no
        // outward direction exists.
        if (!score.isLockMove && score.scaleEnd && !ballsLocked && d > 1e-4f) {
            // Motion is along the line through the centre: at (3, 4), an outward speed of 5 gives
            // a velocity of (3, 4).
            speed = score.isMoveCentrifugal ? score.moveSpeed : -score.moveSpeed;
            part.vx = speed * p.x / d;
            part.vz = speed * p.z / d;
        }
        // Known must come first because it also records the sighting. Tested after the sweep, a
        // visible ball outside it would not be remembered for later.
        if (!Known(ball, p, part.vx, part.vz, now) ||
            !InSweep(p, kBallReach + std::abs(speed) * sweepSeconds_) ||
            !ColliderPart(*look.colliders[0], p, 1.0f, part))
            return;
        part.points = static_cast<int16_t>(score.score);
        field.parts.push_back(part);
        ++field.owners;
        return;
    }
    if (look.kind == Look::Kind::Prop) {
        if (!Known(ball, p, 0, 0, now) || !InSweep(p, kBallReach) ||
            !ColliderPart(*look.colliders[0], p, 1.0f, part))
            return;
        part.effect = PropEffect(ball.ballId);
        field.parts.push_back(part);
        ++field.owners;
        return;
    }
    const BarrierBase& barrier = *look.barrier;
    float vx = 0, vz = 0, spin = 0, square = 0;
    if (look.spike) {
        if (!barriersLocked) {
            const glm::vec3 f = look.spike->transform()->forward();
            vx = f.x * look.spike->selfMoveSpeed;
            vz = f.z * look.spike->selfMoveSpeed;
        }
        // Marks the part as one that can leave the field, and also keeps spikes out of the growth
        // correction below.
        square = kSpikeSquare;
    } else if (look.stick) {
        spin = look.stick->selfRotateSpeed;
    }
    // A moving barrier may come into the sweep from outside, so its reach is widened by the way it
    // can travel in that time.
    if (!Known(ball, p, vx, vz, now) || !InSweep(p, kBarrierReach + Length(vx, vz) * sweepSeconds_))
        return;
    // Still growing in: it is taken at its full size.
    float grow = 1.0f;
    const float scale = barrier.transform()->localScale().x;
    if (barrier.scaleTween.IsActive() && square == 0) {
        const float full = std::min(kBarrierMaxSize, kBarrierSizePerHeight * Length(p.x, p.z));
        // At distance 20 the full size is 1.8, so a current scale of 0.6 gives a grow of 3. The
        // lower bound of 1 keeps a barrier from being shrunk.
        grow = scale > 0.05f ? std::max(1.0f, full / scale) : 0.0f;
        if (grow == 0.0f) {
            // Too small to read its parts yet: a deadly blob of its full size.
            part.cx = p.x;
            part.cz = p.z;
            part.radius = full;
            part.effect = PartEffect::Deadly;
            field.parts.push_back(part);
            ++field.owners;
            return;
        }
    }
    const size_t first = field.parts.size();
    for (int i = 0; i < look.colliderCount; ++i) {
        const eng::Collider& collider = *look.colliders[i];
        // Parts switched off inside an active barrier are left out, so the deadly bit has to be
        // read by collider index, not by part index.
        if (!collider.gameObject()->activeInHierarchy() || !ColliderPart(collider, p, grow, part))
            continue;
        part.effect = (look.deadly >> i) & 1u ? PartEffect::Deadly : PartEffect::Bounce;
        part.vx = vx;
        part.vz = vz;
        part.spin = spin;
        // The barrier's own position is the pivot that the model turns its spinning parts around.
        part.px = p.x;
        part.pz = p.z;
        part.squareLimit = square;
        // Each part carries the full score, but they share one owner, and the runner consumes an
        // owner at its first contact, so it is counted once.
        part.points = static_cast<int16_t>(barrier.score);
        field.parts.push_back(part);
    }
    // A barrier that gave no usable part does not take an owner number.
    if (field.parts.size() > first) ++field.owners;
}

void FieldReader::ReadField(double now, FieldSnapshot& field) {
    field.Clear();
    if (!BallManager::HasInstance()) return;
    // Has to precede the walk, since the visibility test for each ball uses this frame's outline.
    FindScreen();
    const BallManager& m = *BallManager::instance();
    for (eng::Transform* content : {m.scoreBallContent, m.barrierContent, m.propContent}) {
        if (!content) continue;
        for (eng::Transform* child : content->children()) {
            eng::GameObject& go = *child->gameObject();
            if (!go.activeInHierarchy()) continue;  // waiting in its pool
            const Look& look = LookOf(go);
            if (look.kind != Look::Kind::None) AddBall(look, now, field);
        }
    }
}

}  // namespace spinhole::sim
