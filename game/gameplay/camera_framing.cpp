#include "game/gameplay/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace spinhole {
namespace {

struct Basis {
    glm::vec3 right, up, forward;
};

Basis BasisFor(const glm::vec3& direction) {
    Basis b;
    b.forward = glm::normalize(direction);
    glm::vec3 hint{0.0f, 0.0f, 1.0f};  // screen up along world +z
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

Extent Measure(const Basis& b, const glm::vec3& eye, const Target* targets, int count) {
    Extent e;
    for (int i = 0; i < count; ++i) AddSphere(e, b, eye, targets[i].centre, targets[i].radius);
    return e;
}

// The tangent of the half vertical angle that holds the extent inside the safe frame.
float NeededHalfTangent(const Extent& e, const SafeFrame& f, float aspect) {
    return std::max({e.yhi / f.top, e.ylo / f.bottom, e.xhi / (f.right * aspect),
                     e.xlo / (f.left * aspect), 1e-3f});
}

// Turns the view so that the targets sit in the middle of the safe frame, then measures.
Basis Aim(const glm::vec3& eye, const Target* targets, int count, const SafeFrame& f) {
    glm::vec3 middle{0.0f};
    for (int i = 0; i < count; ++i) middle += targets[i].centre;
    Basis b = BasisFor(middle / static_cast<float>(count) - eye);
    for (int pass = 0; pass < 3; ++pass) {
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
    Basis b = Aim(in.eye, both, 2, in.frame);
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

Framing FrameWithFocus(const FramingInput& in) {
    const int n = std::clamp(in.focusCount, 0, kMaxFocusSpheres);
    if (n == 0) return FrameHoleAndBall(in);
    const float aspect = in.aspect > 0.0f ? in.aspect : 1.0f;
    // Hole, ball, then the focus: each try leaves out the first of what the one before held.
    std::array<Target, kMaxFocusSpheres + 2> all{};
    all[0] = {in.hole, in.holeRadius};
    all[1] = {in.ball, in.ballRadius};
    for (int i = 0; i < n; ++i)
        all[static_cast<size_t>(i) + 2] = {in.focus[i].centre, in.focus[i].radius};
    for (int skip = 0; skip < 3; ++skip) {
        const Target* targets = all.data() + skip;
        const int count = n + 2 - skip;
        const Basis b = Aim(in.eye, targets, count, in.frame);
        const Extent e = Measure(b, in.eye, targets, count);
        if (!e.inFront) continue;
        const float fov = 2.0f * glm::degrees(std::atan(NeededHalfTangent(e, in.frame, aspect)));
        if (fov > in.maxFieldOfView) continue;
        Framing out;
        out.rotation = RotationOf(b);
        out.fieldOfView = std::clamp(fov, in.minFieldOfView, in.maxFieldOfView);
        out.holeFramed = skip == 0;
        return out;
    }
    return FrameHoleAndBall(in);
}

bool CameraFraming::calmZoom = false;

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
    const Framing framing = FrameWithFocus(in);
    glm::quat rotation = framing.rotation;
    float fov = framing.fieldOfView;
    if (easeLeft_ > 0.0f) {
        easeLeft_ = std::max(0.0f, easeLeft_ - eng::Time::deltaTime());
        const float t = 1.0f - easeLeft_ / kFocusEaseSeconds;
        const float s = t * t * (3.0f - 2.0f * t);
        rotation = glm::slerp(easeFrom_, rotation, s);
        fov = easeFromFieldOfView_ + (fov - easeFromFieldOfView_) * s;
    }
    camera->transform()->SetRotation(rotation);
    if (calmZoom && framedOnce_ && fov < camera->fieldOfView)
        fov = std::max(fov, camera->fieldOfView - kCalmNarrowingPerSecond * eng::Time::deltaTime());
    camera->fieldOfView = fov;
    framedOnce_ = true;
    holeFramed_ = framing.holeFramed;
}

}  // namespace spinhole
