#pragma once
// Where the game camera looks: its position is CameraControl's; this chooses the lens's
// orientation and field of view every frame so that the black hole and the player ball are
// both in the picture, below the HUD band at the top of the screen. When even the widest
// lens cannot hold both (the ball far beyond the camera's follow distance), it frames the
// ball alone and `holeFramed` goes false: the HUD's edge marker then points to the hole.
//
// It runs after CameraControl in LateUpdate (it is added after it), and it aims from the
// unshaken rig position, so a shake still moves the whole picture.
//
// While a focus is set (what a tutorial step points at, and its speech bubble) that is framed
// too: with the hole and the ball when the lens can hold them all, else with the ball, else
// alone. Setting or clearing a focus eases the lens over kFocusEaseSeconds.
//
// The ball's way over the next half second (round the centre at its turning speed, and out
// as far as a bounce takes it) is framed too when the lens can hold it with the rest, so
// that nothing deadly comes at the ball from under the HUD band or from beyond an edge. What it
// wants is framed inside the safe frame less a margin; the lens follows that at a limited speed of
// zoom and turn (FramingLimits), and only goes faster, by as little as it takes, when what it holds
// would otherwise leave the safe frame.

#include <array>
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/gameplay/framed_sphere.h"

namespace spinhole {

class PlayerBall;

// The safe frame in normalised screen units (-1..1 both ways, y up): everything framed
// stays inside it.
struct SafeFrame {
    float left = -0.92f;
    float right = 0.92f;
    float bottom = -0.94f;
    float top = 1.0f - 2.0f * 0.2f - 0.04f;  // under the HUD band (the top fifth)
};

inline constexpr int kMaxFocusSpheres = 8;
inline constexpr int kMaxThreatSpheres = 6;

// The frame shrunk towards its middle by `share` of its size on every side.
SafeFrame Inset(const SafeFrame& frame, float share);

struct FramingInput {
    glm::vec3 eye{0.0f};
    glm::vec3 hole{0.0f};
    float holeRadius = 4.5f;
    glm::vec3 ball{0.0f};
    float ballRadius = 1.5f;
    float aspect = 1080.0f / 1920.0f;
    float minFieldOfView = 60.0f;
    float maxFieldOfView = 100.0f;
    SafeFrame frame;
    std::array<FramedSphere, kMaxFocusSpheres> focus{};
    int focusCount = 0;
    // What may come at the ball (its way ahead), framed when the lens can hold it too.
    std::array<FramedSphere, kMaxThreatSpheres> threats{};
    int threatCount = 0;
    // Where the lens aimed a moment ago at the same targets without the threats, and with
    // them (forward directions; zero: not yet): an aim from there needs one correction where
    // a fresh one takes three.
    glm::vec3 aimFrom{0.0f};
    glm::vec3 threatAimFrom{0.0f};
};

struct Framing {
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  // vertical, degrees
    bool holeFramed = true;
    bool ballFramed = true;
    bool threatsFramed = false;
    // The forward of the aim with the threats, when they are framed.
    glm::vec3 threatAim{0.0f};
};

// How fast the lens may change while what it holds stays inside the safe frame.
struct FramingLimits {
    // Degrees a second. The lens narrows slower than it widens, so that a picture that must
    // widen again soon (twice a turn of the ball round the hole) stays wide meanwhile.
    float widenPerSecond = 12.0f;
    float narrowPerSecond = 3.0f;
    float turnPerSecond = 60.0f;
    // Whether the threats a wanted lens holds are held inside the frame too (else they are
    // only wanted: held, their popping in and out of reach would jolt the lens).
    bool holdThreats = false;
};

// The lens for one moment; screen up stays along world +z, as in the straight-down view.
Framing FrameHoleAndBall(const FramingInput& in);
// The same with the input's focus framed too (without a focus, FrameHoleAndBall).
Framing FrameWithFocus(const FramingInput& in);
// The same with the input's threats framed too when the lens can hold them (threatsFramed).
Framing FrameAll(const FramingInput& in);
// One step of `dt` from the lens `from` towards `wanted`, within `limits`; then, when what
// `wanted` holds (its flags say what of the input) would lie outside the input's frame, the
// lens widens by as little as keeps it in, or takes `wanted` when even the widest cannot.
Framing LimitFraming(const Framing& from, const Framing& wanted, const FramingInput& in, float dt,
                     const FramingLimits& limits);

class CameraFraming : public eng::Component {
public:
    // Set by the scene.
    eng::Ref<eng::Camera> lens;
    eng::Transform* rig = nullptr;  // the unshaken camera position (CameraControl's object)
    eng::Transform* playerBall = nullptr;
    eng::Transform* blackHole = nullptr;
    float holeRadius = 4.5f;  // the horizon ring and the round text above it
    float ballRadius = 1.5f;  // the ball and a margin for its squash
    float minFieldOfView = 60.0f;
    float maxFieldOfView = 100.0f;

    // With reduced motion the lens zooms and turns at this share of the usual limits (what
    // must be seen still stays in the picture).
    static constexpr float kCalmShare = 0.5f;
    static bool& calmZoom() {  // per engine
        struct Tag;
        return eng::PerEngine<Tag, bool>();
    }
    // What is wanted sits this share of the safe frame's size inside each of its edges.
    static constexpr float kMargin = 0.06f;
    static constexpr FramingLimits kLimits{};
    // The ball's way ahead is framed as spheres this big along it: a deadly part that meets
    // the ball has its centre within the ball's and its own size of the ball's path.
    static constexpr float kWayRadius = 5.0f;
    static constexpr float kLookAheadSeconds = 0.5f;
    // A touch from rest turns the ball about this fast on average over the half second.
    static constexpr float kLeastTurnPerSecond = 50.0f;

    static constexpr float kFocusEaseSeconds = 0.2f;

    bool holeFramed() const { return holeFramed_; }
    static const SafeFrame& safeFrame();

    // Keeps these spheres in the picture too (at most kMaxFocusSpheres are taken) until
    // ClearFocus, with the safe frame's top lowered to `frameTop` (normalised, y up) when that
    // is lower, so that what covers the top of the screen meanwhile covers none of them.
    void SetFocus(std::span<const FramedSphere> spheres, float frameTop = 1.0f);
    void ClearFocus();
    bool hasFocus() const { return focusCount_ > 0; }

    void Start() override;
    void LateUpdate() override;

private:
    void StartEase();
    // The ball's way over the next moments, as threats to frame.
    void AddBallWay(FramingInput& in) const;

    bool holeFramed_ = true;
    bool framedOnce_ = false;
    std::array<FramedSphere, kMaxFocusSpheres> focus_{};
    int focusCount_ = 0;
    float focusTop_ = 1.0f;
    // The lens when the focus last changed, eased from until easeLeft_ runs out.
    glm::quat easeFrom_{1, 0, 0, 0};
    float easeFromFieldOfView_ = 60.0f;
    float easeLeft_ = 0.0f;
    Framing current_;
    glm::vec3 plainForward_{0.0f};  // zero: aimed afresh
    glm::vec3 threatForward_{0.0f};
    static constexpr int kWayRetryFrames = 3;
    int wayWaits_ = 0;  // frames until the way is tried again
    PlayerBall* ball_ = nullptr;
};

}  // namespace spinhole
