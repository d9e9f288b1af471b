#pragma once
// What the picture shows in the half second after a run ends, so that a player sees why it
// ended: the part that ended it is marked (a deadly block's rim flashes; the hole pulses and
// draws a stand-in of the ball into itself, or the stand-in pops where the block was met),
// the drawn picture shakes briefly (not with reduced motion), and the camera's view and the
// moving barriers are drawn slowing to a stop while they go on moving as before.
//
// Drawn only: it moves no object the run reads (the stand-in has no collider, the barriers
// get drawn corrections, the camera is drawn from a held view of its own), draws no random numbers
// and keeps its own timer, so the run's state and events after a death are what they were without
// it. A continue (GameStart) puts the picture back on the live field.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/foundation/mono_singleton.h"

namespace spinhole {

class DeathMoment : public MonoSingleton<DeathMoment> {
public:
    static constexpr float kSeconds = 0.5f;       // the moment; the end panels come in over it
    static constexpr float kShakeSeconds = 0.3f;  // the shake, within the moment
    static constexpr float kShakeReach = 0.6f;    // world units at its start

    enum class Cause { None, Block, Hole };

    // Set by the scene.
    eng::Transform* hole = nullptr;
    eng::MeshRenderer* holeCore = nullptr;
    eng::MeshRenderer* holeRing = nullptr;
    eng::MeshRenderer* ballMesh = nullptr;  // the player ball's look, copied onto the stand-in
    eng::MeshRenderer* standIn = nullptr;   // hidden until a run ends; no collider
    eng::Camera* camera = nullptr;          // its drawn view slows to a stop and shakes
    eng::Transform* barriers = nullptr;     // whose moving barriers are drawn slowing down

    // Told by what ends the run, just before it ends it; ignored while a moment plays.
    void KilledByBlock(eng::GameObject* part);
    void KilledByHole();

    Cause cause() const { return cause_; }
    bool playing() const { return elapsed_ >= 0.0f; }
    float elapsed() const { return elapsed_; }

    // How fast the drawn barriers move at `t` seconds into the moment: 1 at its start, easing
    // to 0 at kSeconds and after.
    static float PictureSpeed(float t);
    // The drawn shake at `t`: fading from kShakeReach to nothing at kShakeSeconds.
    static glm::vec3 ShakeOffset(float t);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroyIns() override;

private:
    struct MovingPart {
        eng::Ref<eng::GameObject> top;
        glm::mat4 lastLive{1.0f};
        glm::mat4 drawn{1.0f};
        size_t firstRenderer = 0;  // its renderers in renderers_
        size_t rendererCount = 0;
    };

    void OnGameEnd();
    void OnGameStart();
    void MarkBlock();
    void MarkHole();
    void PlayStandIn(const glm::vec3& from);
    void CatchMovingBarriers();
    void SlowMovingBarriers();
    void HoldCamera();
    void SlowCamera();
    void Finish();

    Cause cause_ = Cause::None;
    eng::Ref<eng::GameObject> killerPart_;
    float elapsed_ = -1.0f;
    std::vector<MovingPart> moving_;
    std::vector<eng::Ref<eng::Renderer>> renderers_;
    std::vector<eng::Renderer*> found_;
    glm::vec3 cameraLastPosition_{0.0f};
    glm::quat cameraLastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float cameraLastFieldOfView_ = 0.0f;
};

}  // namespace spinhole
