#include "game/gameplay/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/gameplay/player_ball.h"

namespace spinhole {
namespace {

struct Basis {
    glm::vec3 right, up, forward;
};

Basis BasisFor(const glm::vec3& direction) {
    Basis b;
    b.forward = glm::normalize(direction);
    glm::vec3 hint{0.0f, 0.0f, 1.0f};  // screen up along world +z
    // A view nearly parallel to the hint would give a cross product near zero and no usable right
    // axis, so world y takes over. Looking straight down the dot is 0 and the hint stays, giving
    // right = +x and up = +z.
    if (std::abs(glm::dot(hint, b.forward)) > 0.999f) hint = {0.0f, 1.0f, 0.0f};
    // Left-handed: right = up x forward.
    b.right = glm::normalize(glm::cross(hint, b.forward));
    b.up = glm::cross(b.forward, b.right);
    return b;
}

// Tangents of the view angles a set of spheres spans, across and up the view.
struct Extent {
    float xlo = 1e9f, xhi = -1e9f, ylo = 1e9f, yhi = -1e9f;
    bool inFront = true;
};

// The steepest view angle measured, 1.55 rad, as a tangent: it keeps the tangents finite.
const float kLimitTangent = std::tan(1.55f);

void AddSphere(Extent& e, const Basis& b, const glm::vec3& eye, const glm::vec3& centre,
               float radius) {
    const glm::vec3 v = centre - eye;
    const float z = glm::dot(v, b.forward);
    if (z <= radius + 0.1f) {
        e.inFront = false;
        return;
    }
    // The view angles of the sphere's edges are angle +- half, with tan(angle) = across / z
    // and sin(half) = radius / hypot(across, z); their tangents come from the sum formula
    // without any trigonometric call. A sum at or past a right angle (a denominator not
    // above zero) is beyond the limit, as is a tangent past the limit's.
    const float r2 = radius * radius;
    const auto span = [&](float across, float& lo, float& hi) {
        const float ta = across / z;
        const float tb = radius / std::sqrt(across * across + z * z - r2);
        const float up = 1.0f - ta * tb, down = 1.0f + ta * tb;
        lo =
            std::min(lo, down > 0.0f ? std::max((ta - tb) / down, -kLimitTangent) : -kLimitTangent);
        hi = std::max(hi, up > 0.0f ? std::min((ta + tb) / up, kLimitTangent) : kLimitTangent);
    };
    span(glm::dot(v, b.right), e.xlo, e.xhi);
    span(glm::dot(v, b.up), e.ylo, e.yhi);
}

struct Target {
    glm::vec3 centre;
    float radius;
};

constexpr int kMaxTargets = 2 + kMaxFocusSpheres + kMaxThreatSpheres;

Extent Measure(const Basis& b, const glm::vec3& eye, const Target* targets, int count) {
    Extent e;
    for (int i = 0; i < count; ++i) AddSphere(e, b, eye, targets[i].centre, targets[i].radius);
    return e;
}

// The tangent of the half vertical angle that holds the extent inside the safe frame.
float NeededHalfTangent(const Extent& e, const SafeFrame& f, float aspect) {
    // An end on the far side of the centre gives a negative ratio, which the maximum ignores. With
    // top at 0.56, yhi = 0.28 needs a half tangent of 0.5, a field of view of about 53 degrees.
    return std::max({e.yhi / f.top, e.ylo / f.bottom, e.xhi / (f.right * aspect),
                     e.xlo / (f.left * aspect), 1e-3f});
}

// Turns the view so that the targets sit in the middle of the safe frame, then measures.
// From `start` (a forward direction, none when zero) one pass is taken, else three from the
// targets' middle.
Basis Aim(const glm::vec3& eye, const Target* targets, int count, const SafeFrame& f,
          const glm::vec3& start = glm::vec3(0.0f)) {
    int passes = 1;
    Basis b;
    if (start == glm::vec3(0.0f)) {
        glm::vec3 middle{0.0f};
        for (int i = 0; i < count; ++i) middle += targets[i].centre;
        b = BasisFor(middle / static_cast<float>(count) - eye);
        passes = 3;
    } else {
        b = BasisFor(start);
    }
    for (int pass = 0; pass < passes; ++pass) {
        const Extent e = Measure(b, eye, targets, count);
        if (!e.inFront) break;
        // Shifts (in tangents) that put the extent's ends equally far inside the frame's
        // edges, measured in the frame's own proportions.
        const float sx = (e.xhi * -f.left + e.xlo * f.right) / (f.right - f.left);
        const float sy = (e.yhi * -f.bottom + e.ylo * f.top) / (f.top - f.bottom);
        b = BasisFor(b.forward + b.right * sx + b.up * sy);
    }
    return b;
}

glm::quat RotationOf(const Basis& b) {
    return glm::quat_cast(glm::mat3(b.right, b.up, b.forward));
}

}  // namespace

Framing FrameHoleAndBall(const FramingInput& in) {
    Framing out;
    const float aspect = in.aspect > 0.0f ? in.aspect : 1.0f;
    const Target both[2] = {{in.hole, in.holeRadius}, {in.ball, in.ballRadius}};
    Basis b = Aim(in.eye, both, 2, in.frame, in.aimFrom);
    Extent e = Measure(b, in.eye, both, 2);
    float fov = 2.0f * glm::degrees(std::atan(NeededHalfTangent(e, in.frame, aspect)));
    if (!e.inFront || fov > in.maxFieldOfView) {
        out.holeFramed = false;
        const Target ball[1] = {{in.ball, in.ballRadius}};
        b = Aim(in.eye, ball, 1, in.frame);
        e = Measure(b, in.eye, ball, 1);
        fov = e.inFront ? 2.0f * glm::degrees(std::atan(NeededHalfTangent(e, in.frame, aspect)))
                        : in.minFieldOfView;
    }
    out.rotation = RotationOf(b);
    out.fieldOfView = std::clamp(fov, in.minFieldOfView, in.maxFieldOfView);
    return out;
}

// The lens that holds `count` targets inside the frame, or nothing when none can.
// The aim is aimed from `start` (see Aim); `tried` gets its forward either way.
bool FrameTargets(const FramingInput& in, const Target* targets, int count, const glm::vec3& start,
                  Framing& out, glm::vec3* tried = nullptr) {
    const float aspect = in.aspect > 0.0f ? in.aspect : 1.0f;
    const Basis b = Aim(in.eye, targets, count, in.frame, start);
    if (tried) *tried = b.forward;
    const Extent e = Measure(b, in.eye, targets, count);
    if (!e.inFront) return false;
    const float fov = 2.0f * glm::degrees(std::atan(NeededHalfTangent(e, in.frame, aspect)));
    if (fov > in.maxFieldOfView) return false;
    out.rotation = RotationOf(b);
    out.fieldOfView = std::clamp(fov, in.minFieldOfView, in.maxFieldOfView);
    return true;
}

// Hole, ball, focus and threats in that order, into `all`; returns how many.
int AllTargets(const FramingInput& in, std::array<Target, kMaxTargets>& all) {
    int n = 0;
    all[n++] = {in.hole, in.holeRadius};
    all[n++] = {in.ball, in.ballRadius};
    for (int i = 0; i < std::clamp(in.focusCount, 0, kMaxFocusSpheres); ++i)
        all[n++] = {in.focus[i].centre, in.focus[i].radius};
    for (int i = 0; i < std::clamp(in.threatCount, 0, kMaxThreatSpheres); ++i)
        all[n++] = {in.threats[i].centre, in.threats[i].radius};
    return n;
}

Framing FrameWithFocus(const FramingInput& in) {
    const int n = std::clamp(in.focusCount, 0, kMaxFocusSpheres);
    if (n == 0) return FrameHoleAndBall(in);
    // Hole, ball, then the focus: each try leaves out the first of what the one before held.
    std::array<Target, kMaxTargets> all;
    FramingInput plain = in;
    plain.threatCount = 0;
    AllTargets(plain, all);
    for (int skip = 0; skip < 3; ++skip) {
        Framing out;
        if (!FrameTargets(in, all.data() + skip, n + 2 - skip, in.aimFrom, out)) continue;
        out.holeFramed = skip == 0;
        out.ballFramed = skip < 2;
        return out;
    }
    return FrameHoleAndBall(in);
}

Framing FrameAll(const FramingInput& in) {
    if (in.threatCount > 0) {
        std::array<Target, kMaxTargets> all;
        const int n = AllTargets(in, all);
        Framing out;
        if (FrameTargets(in, all.data(), n, in.threatAimFrom, out, &out.threatAim)) {
            out.threatsFramed = true;
            return out;
        }
    }
    return FrameWithFocus(in);
}

SafeFrame Inset(const SafeFrame& frame, float share) {
    const float dx = (frame.right - frame.left) * share;
    const float dy = (frame.top - frame.bottom) * share;
    return {frame.left + dx, frame.right - dx, frame.bottom + dy, frame.top - dy};
}

Framing LimitFraming(const Framing& from, const Framing& wanted, const FramingInput& in, float dt,
                     const FramingLimits& limits) {
    Framing out = wanted;
    out.fieldOfView = std::clamp(wanted.fieldOfView, from.fieldOfView - limits.narrowPerSecond * dt,
                                 from.fieldOfView + limits.widenPerSecond * dt);
    // The turn between the two; beyond the step it is taken in part. The cosine of half the
    // step comes from its series (the step is a fraction of a degree), so that a turn within
    // it costs no trigonometric call.
    const float cosHalf = std::min(std::abs(glm::dot(from.rotation, wanted.rotation)), 1.0f);
    const double half = glm::radians(static_cast<double>(limits.turnPerSecond * dt)) * 0.5;
    const double cosStep = 1.0 - half * half / 2.0 + half * half * half * half / 24.0;
    const bool turnHeld = static_cast<double>(cosHalf) < cosStep;
    if (turnHeld) {
        const float angle = 2.0f * std::acos(cosHalf);
        out.rotation =
            glm::slerp(from.rotation, wanted.rotation, 2.0f * static_cast<float>(half) / angle);
    }
    // Aimed as wanted and at least as wide, it holds all the wanted lens holds.
    if (!turnHeld && out.fieldOfView >= wanted.fieldOfView) return out;

    // What the wanted lens holds must stay inside the frame through this one.
    std::array<Target, kMaxTargets> all;
    const int n = AllTargets(in, all);
    std::array<Target, kMaxTargets> held;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const bool hole = i == 0, ball = i == 1, threat = i >= n - in.threatCount;
        if ((hole && !wanted.holeFramed) || (ball && !wanted.ballFramed) ||
            (threat && !(wanted.threatsFramed && limits.holdThreats)))
            continue;
        held[count++] = all[i];
    }
    const glm::mat3 axes = glm::mat3_cast(out.rotation);
    const Basis b{axes[0], axes[1], axes[2]};
    const Extent e = Measure(b, in.eye, held.data(), count);
    const float aspect = in.aspect > 0.0f ? in.aspect : 1.0f;
    const float needed =
        e.inFront ? 2.0f * glm::degrees(std::atan(NeededHalfTangent(e, in.frame, aspect))) : 1e9f;
    if (needed <= out.fieldOfView) return out;
    if (needed <= in.maxFieldOfView) {
        out.fieldOfView = needed;
        return out;
    }
    return wanted;
}

const SafeFrame& CameraFraming::safeFrame() {
    static const SafeFrame frame;
    return frame;
}

void CameraFraming::SetFocus(std::span<const FramedSphere> spheres, float frameTop) {
    StartEase();
    focusTop_ = frameTop;
    focusCount_ = static_cast<int>(std::min(spheres.size(), focus_.size()));
    std::copy_n(spheres.begin(), focusCount_, focus_.begin());
}

void CameraFraming::ClearFocus() {
    if (focusCount_ == 0) return;
    StartEase();
    focusCount_ = 0;
}

void CameraFraming::StartEase() {
    const eng::Camera* camera = lens.get();
    if (!camera || !framedOnce_) return;
    easeFrom_ = camera->transform()->rotation();
    easeFromFieldOfView_ = camera->fieldOfView;
    easeLeft_ = kFocusEaseSeconds;
}

void CameraFraming::Start() {
    if (playerBall) ball_ = playerBall->gameObject()->GetComponent<PlayerBall>();
}

void CameraFraming::AddBallWay(FramingInput& in) const {
    const float turning = ball_ ? std::abs(ball_->rotationSpeed.curSpeed) : 0.0f;
    const float ahead = glm::radians(std::max(turning, kLeastTurnPerSecond) * kLookAheadSeconds);
    const glm::vec3 from = in.ball - in.hole;
    const float d = std::sqrt(from.x * from.x + from.z * from.z);
    if (d < 1e-3f) return;
    const glm::vec3 out = glm::vec3(from.x, 0.0f, from.z) / d;
    // Turning ahead increases the angle from +z towards +x; the whole turn is twice the half.
    const float c = std::cos(ahead * 0.5f), s = std::sin(ahead * 0.5f);
    const auto along = [&](float cosine, float sine, float distance) {
        return in.hole + distance * glm::vec3(out.x * cosine + out.z * sine, 0.0f,
                                              out.z * cosine - out.x * sine);
    };
    in.threats[0] = {along(c, s, d), kWayRadius};
    in.threats[1] = {along(c * c - s * s, 2.0f * c * s, d), kWayRadius};
    in.threats[2] = {along(1.0f, 0.0f, d + kWayRadius), kWayRadius};
    in.threatCount = 3;
}

void CameraFraming::LateUpdate() {
    eng::Camera* camera = lens.get();
    if (!camera || !rig || !playerBall || !blackHole) return;
    FramingInput in;
    in.eye = rig->position();
    in.hole = blackHole->position();
    in.holeRadius = holeRadius;
    in.ball = playerBall->position();
    in.ballRadius = ballRadius;
    in.aspect = camera->aspect();
    in.minFieldOfView = minFieldOfView;
    in.maxFieldOfView = maxFieldOfView;
    in.frame = safeFrame();
    in.focus = focus_;
    in.focusCount = focusCount_;
    if (focusCount_ > 0) in.frame.top = std::clamp(focusTop_, in.frame.bottom + 0.2f, in.frame.top);
    // A way the lens could not hold is tried again a few frames later, not every frame. A
    // tutorial step (a focus) holds the run still: its picture needs no way.
    if (wayWaits_ > 0)
        --wayWaits_;
    else if (focusCount_ == 0)
        AddBallWay(in);
    // Wanted: inside the margin; held to: the safe frame itself.
    const SafeFrame hold = in.frame;
    in.frame = Inset(hold, kMargin);
    if (framedOnce_) {
        in.aimFrom = plainForward_;
        in.threatAimFrom = threatForward_;
    }
    const Framing wanted = FrameAll(in);
    in.frame = hold;
    // A way it could not hold is aimed afresh when tried again.
    if (in.threatCount > 0)
        threatForward_ = wanted.threatsFramed ? wanted.threatAim : glm::vec3(0.0f);
    if (!wanted.threatsFramed) plainForward_ = wanted.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    if (in.threatCount > 0 && !wanted.threatsFramed) wayWaits_ = kWayRetryFrames;
    Framing framing = wanted;
    if (easeLeft_ > 0.0f) {
        easeLeft_ = std::max(0.0f, easeLeft_ - eng::Time::deltaTime());
        const float t = 1.0f - easeLeft_ / kFocusEaseSeconds;
        const float s = t * t * (3.0f - 2.0f * t);
        framing.rotation = glm::slerp(easeFrom_, wanted.rotation, s);
        framing.fieldOfView =
            easeFromFieldOfView_ + (wanted.fieldOfView - easeFromFieldOfView_) * s;
    } else if (framedOnce_) {
        FramingLimits limits = kLimits;
        if (calmZoom()) {
            limits.widenPerSecond *= kCalmShare;
            limits.narrowPerSecond *= kCalmShare;
            limits.turnPerSecond *= kCalmShare;
        }
        framing = LimitFraming(current_, wanted, in, eng::Time::deltaTime(), limits);
    }
    camera->transform()->SetRotation(framing.rotation);
    camera->fieldOfView = framing.fieldOfView;
    current_ = framing;
    framedOnce_ = true;
    holeFramed_ = framing.holeFramed;
}

}  // namespace spinhole
