#include "game/gameplay/death_moment.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/barrier_spikes.h"
#include "game/gameplay/barrier_stick.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"

namespace spinhole {
namespace {

constexpr const char* kFlash = "flash";
// A hard cap: CatchMovingBarriers skips movers beyond it. kRendererRoom below is just reserved
// space, and those lists may grow past it.
constexpr size_t kMovingRoom = 64;
constexpr size_t kRendererRoom = 512;

// A flash that beats twice and settles on a glow, over the moment.
void Blink(eng::MeshRenderer* renderer, float peak, float rest) {
    if (!renderer) return;
    eng::Material* m = &renderer->material();
    // Ends tweens still running on this renderer, so two sequences don't write the same value in
    // turn.
    eng::Tweens::Kill(renderer);
    auto seq = eng::Tweens::Sequence(renderer);
    // The four steps last 0.06 + 0.12 + 0.08 + 0.24 = 0.5 seconds, the length of kSeconds.
    seq.Append(eng::Tweens::MaterialFloat(renderer, m, kFlash, peak, 0.06f))
        .Append(eng::Tweens::MaterialFloat(renderer, m, kFlash, rest, 0.12f))
        .Append(eng::Tweens::MaterialFloat(renderer, m, kFlash, peak, 0.08f))
        .Append(eng::Tweens::MaterialFloat(renderer, m, kFlash, rest, 0.24f));
}

void Unblink(eng::MeshRenderer* renderer) {
    if (!renderer || !renderer->hasMaterialInstance()) return;
    // The tweens go first; one still running would write over the zero set below.
    eng::Tweens::Kill(renderer);
    renderer->material().SetFloat(kFlash, 0.0f);
}

bool IsMovingBarrier(const eng::GameObject& go) {
    return go.activeInHierarchy() &&
           (go.GetComponent<BarrierStick>() || go.GetComponent<BarrierSpikes>());
}

}  // namespace

float DeathMoment::PictureSpeed(float t) {
    if (t <= 0.0f) return 1.0f;
    if (t >= kSeconds) return 0.0f;
    const float left = 1.0f - t / kSeconds;
    // Squared, so most of the slowing comes early: at 0.25 s half the time is left and the speed
    // is already 0.25.
    return left * left;
}

glm::vec3 DeathMoment::ShakeOffset(float t) {
    if (t < 0.0f || t >= kShakeSeconds) return glm::vec3(0.0f);
    const float left = 1.0f - t / kShakeSeconds;
    // Fades with the square of the time left: at 0.15 s the reach is 0.6 * 0.5 * 0.5 = 0.15 units.
    // The second axis gets 0.7 of it.
    const float reach = kShakeReach * left * left;
    // Two unrelated beats on the field's axes, so the shake never settles into a line.
    return {reach * std::sin(t * 113.0f), 0.0f, reach * 0.7f * std::cos(t * 89.0f)};
}

void DeathMoment::KilledByBlock(eng::GameObject* part) {
    // The first cause stands. playing() stays true until Finish, so later reports are dropped even
    // after the half second is over.
    if (playing()) return;
    cause_ = Cause::Block;
    killerPart_ = part;
}

void DeathMoment::KilledByHole() {
    if (playing()) return;
    cause_ = Cause::Hole;
    killerPart_.reset();
}

void DeathMoment::Start() {
    moving_.reserve(kMovingRoom);
    renderers_.reserve(kRendererRoom);
    found_.reserve(kRendererRoom);
    // Hidden before the check below, so it is out of sight even when there are no events to listen
    // to.
    if (standIn) standIn->gameObject()->SetActive(false);
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->AddEvent(GameEventType::GameEnd, {this, &DeathMoment::OnGameEnd});
    GameEvents::instance()->AddEvent(GameEventType::GameStart, {this, &DeathMoment::OnGameStart});
}

void DeathMoment::OnDestroyIns() {
    // What it marks and corrects goes with the same scene: nothing to put back.
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->RemoveEvent(GameEventType::GameEnd, {this, &DeathMoment::OnGameEnd});
    GameEvents::instance()->RemoveEvent(GameEventType::GameStart,
                                        {this, &DeathMoment::OnGameStart});
}

void DeathMoment::OnGameEnd() {
    // From here playing() is true, which lets LateUpdate work and locks the cause.
    elapsed_ = 0.0f;
    const PlayerBall* ball =
        GameControl::HasInstance() ? GameControl::instance()->playerBall() : nullptr;
    const glm::vec3 ballAt = eng::IsLive(ball) ? ball->transform()->position() : glm::vec3(0.0f);
    if (cause_ == Cause::Block)
        MarkBlock();
    else if (cause_ == Cause::Hole)
        MarkHole();
    PlayStandIn(ballAt);
    CatchMovingBarriers();
    HoldCamera();
}

void DeathMoment::HoldCamera() {
    if (!camera) return;
    // Drawn and last values both start at the live view, so the first slowed step begins without a
    // jump.
    cameraLastPosition_ = camera->drawnPosition = camera->transform()->position();
    cameraLastRotation_ = camera->drawnRotation = camera->transform()->rotation();
    cameraLastFieldOfView_ = camera->drawnFieldOfView = camera->fieldOfView;
    camera->drawnHeld = true;
}

void DeathMoment::SlowCamera() {
    const float s = PictureSpeed(elapsed_);
    const glm::vec3 position = camera->transform()->position();
    const glm::quat rotation = camera->transform()->rotation();
    // Adds just this frame's live movement, scaled. At speed 0.25 a live move of 2 units draws as
    // 0.5, and at 0 the view stands still however far the camera goes.
    camera->drawnPosition += s * (position - cameraLastPosition_);
    // The turn since last frame in the camera's own axes, which is why it is multiplied on the
    // right of the drawn rotation below. Slerp from the identity takes the share s of it.
    const glm::quat step = glm::inverse(cameraLastRotation_) * rotation;
    camera->drawnRotation =
        glm::normalize(camera->drawnRotation * glm::slerp(glm::quat(1, 0, 0, 0), step, s));
    camera->drawnFieldOfView += s * (camera->fieldOfView - cameraLastFieldOfView_);
    // Updated even at speed 0; otherwise the movement would pile up into one large step.
    cameraLastPosition_ = position;
    cameraLastRotation_ = rotation;
    cameraLastFieldOfView_ = camera->fieldOfView;
    camera->drawnOffset =
        CameraControl::shakeSuppressed() ? glm::vec3(0.0f) : ShakeOffset(elapsed_);
}

void DeathMoment::OnGameStart() {
    Finish();
}

// Also runs at a GameStart with no moment playing; the lists are then empty and the resets change
// nothing that matters.
void DeathMoment::Finish() {
    elapsed_ = -1.0f;
    cause_ = Cause::None;
    // Corrections are cleared before the list is, since the list is the record of which renderers
    // carry one. A renderer destroyed meanwhile gives null and is passed over.
    for (const eng::Ref<eng::Renderer>& r : renderers_)
        if (eng::Renderer* renderer = r.get()) renderer->ClearDrawnCorrection();
    renderers_.clear();
    moving_.clear();
    // Must come before the reset, which drops the way to the marked part.
    if (eng::GameObject* part = killerPart_.get()) Unblink(part->GetComponent<eng::MeshRenderer>());
    killerPart_.reset();
    Unblink(holeCore);
    Unblink(holeRing);
    if (standIn) {
        eng::Tweens::Kill(standIn->transform());
        standIn->gameObject()->SetActive(false);
    }
    if (camera) {
        camera->drawnOffset = glm::vec3(0.0f);
        camera->drawnHeld = false;
    }
}

void DeathMoment::MarkBlock() {
    eng::GameObject* part = killerPart_.get();
    if (part) Blink(part->GetComponent<eng::MeshRenderer>(), 1.4f, 0.45f);
}

void DeathMoment::MarkHole() {
    Blink(holeRing, 1.2f, 0.3f);
    Blink(holeCore, 0.9f, 0.2f);
}

void DeathMoment::PlayStandIn(const glm::vec3& from) {
    if (!standIn) return;
    eng::Transform* t = standIn->transform();
    if (ballMesh) standIn->material() = ballMesh->renderMaterial();
    eng::Tweens::Kill(t);
    t->SetPosition(from);
    // An earlier moment left the scale at 0.15 or 0, so it starts again from full size.
    t->SetLocalScale(glm::vec3(1.0f));
    standIn->gameObject()->SetActive(true);
    // An end with no cause, or a scene without a hole, takes the swelling branch.
    if (cause_ == Cause::Hole && hole) {
        // Drawn in by the hole, shrinking as it goes.
        glm::vec3 centre = hole->position();
        centre.y = from.y;
        eng::Tweens::Move(t, centre, 0.45f).SetEase(eng::Ease::InQuad);
        eng::Tweens::Scale(t, 0.15f, 0.45f).SetEase(eng::Ease::InQuad);
    } else {
        // Swells for a beat where it was hit, then is gone in the burst.
        auto seq = eng::Tweens::Sequence(standIn);
        seq.Append(eng::Tweens::Scale(t, 1.5f, 0.08f).SetEase(eng::Ease::OutQuad))
            .Append(eng::Tweens::Scale(t, 0.0f, 0.14f).SetEase(eng::Ease::InQuad));
    }
}

void DeathMoment::CatchMovingBarriers() {
    moving_.clear();
    renderers_.clear();
    if (!barriers) return;
    // Looks at direct children only; the renderers below each are gathered with it.
    for (eng::Transform* child : barriers->children()) {
        const eng::GameObject& go = *child->gameObject();
        if (moving_.size() == kMovingRoom || !IsMovingBarrier(go)) continue;
        found_.clear();
        go.GetComponentsInChildren(found_);
        MovingPart part;
        part.top = child->gameObject();
        // Both start at the live matrix, so the first correction grows from nothing.
        part.lastLive = part.drawn = child->localToWorldMatrix();
        // Each part owns a run of the flat renderers_ list: a first part with 3 renderers takes 0
        // to 2, and the next starts at 3.
        part.firstRenderer = renderers_.size();
        for (eng::Renderer* r : found_) renderers_.emplace_back(r);
        part.rendererCount = renderers_.size() - part.firstRenderer;
        moving_.push_back(part);
    }
}

void DeathMoment::SlowMovingBarriers() {
    const float s = PictureSpeed(elapsed_);
    for (MovingPart& part : moving_) {
        eng::GameObject* go = part.top.get();
        if (!go) continue;
        eng::Transform* top = go->transform();
        const glm::mat4 live = top->localToWorldMatrix();
        // This frame's step of the part in its own frame (a turn about its vertical axis and
        // a move), drawn at the picture's speed.
        const glm::mat4 step = glm::inverse(part.lastLive) * live;
        // A turn by a about y puts (cos a, 0, -sin a) in the first column, so this gives back a.
        // It lies within half a turn either way, which is enough for one frame's step.
        const float turn = std::atan2(-step[0][2], step[0][0]);
        const glm::mat4 slowed =
            glm::rotate(glm::translate(glm::mat4(1.0f), s * glm::vec3(step[3])), s * turn,
                        glm::vec3(0.0f, 1.0f, 0.0f));
        // Multiplied on the right because the step is in the part's own frame. At speed 0.25 a
        // live turn of 8 degrees draws as 2.
        part.drawn = part.drawn * slowed;
        part.lastLive = live;
        // Applied on top of the live matrix this gives the drawn one: drawn * inverse(live) *
        // live. It has to be set anew each frame, even once the picture has stopped, because the
        // live part moves on.
        const glm::mat4 correction = part.drawn * glm::inverse(live);
        for (size_t i = 0; i < part.rendererCount; ++i)
            if (eng::Renderer* r = renderers_[part.firstRenderer + i].get())
                r->SetDrawnCorrection(correction);
    }
}

void DeathMoment::LateUpdate() {
    if (!playing()) return;
    // Advanced before the steps are drawn, so the first frame is already slowed a little.
    elapsed_ += eng::Time::deltaTime();
    SlowMovingBarriers();
    if (camera) SlowCamera();
}

}  // namespace spinhole
