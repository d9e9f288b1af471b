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

#include <array>
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace spinhole {

// The safe frame in normalised screen units (-1..1 both ways, y up): everything framed
// stays inside it.
struct SafeFrame {
    float left = -0.92f;
    float right = 0.92f;
    float bottom = -0.94f;
    float top = 1.0f - 2.0f * 0.2f - 0.04f;  // under the HUD band (the top fifth)
};

struct FramedSphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

inline constexpr int kMaxFocusSpheres = 8;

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
};

struct Framing {
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  // vertical, degrees
    bool holeFramed = true;
};

// The lens for one moment; screen up stays along world +z, as in the straight-down view.
Framing FrameHoleAndBall(const FramingInput& in);
// The same with the input's focus framed too (without a focus, FrameHoleAndBall).
Framing FrameWithFocus(const FramingInput& in);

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

    // With reduced motion the lens widens at once (what must be seen stays in the picture)
    // but narrows back slowly, so that bounces do not pump the zoom.
    static constexpr float kCalmNarrowingPerSecond = 12.0f;  // degrees
    static bool calmZoom;

    static constexpr float kFocusEaseSeconds = 0.2f;

    bool holeFramed() const { return holeFramed_; }
    static const SafeFrame& safeFrame();

    // Keeps these spheres in the picture too (at most kMaxFocusSpheres are taken) until
    // ClearFocus, with the safe frame's top lowered to `frameTop` (normalised, y up) when that
    // is lower, so that what covers the top of the screen meanwhile covers none of them.
    void SetFocus(std::span<const FramedSphere> spheres, float frameTop = 1.0f);
    void ClearFocus();
    bool hasFocus() const { return focusCount_ > 0; }

    void LateUpdate() override;

private:
    void StartEase();

    bool holeFramed_ = true;
    bool framedOnce_ = false;
    std::array<FramedSphere, kMaxFocusSpheres> focus_{};
    int focusCount_ = 0;
    float focusTop_ = 1.0f;
    // The lens when the focus last changed, eased from until easeLeft_ runs out.
    glm::quat easeFrom_{1, 0, 0, 0};
    float easeFromFieldOfView_ = 60.0f;
    float easeLeft_ = 0.0f;
};

}  // namespace spinhole
