/*
 * Lets a power-up ball spin, pulse and be picked up, and keeps the manager's count of balls per
 * cell in step. InitRHCell adds the ball to its cell and ItemDead takes it out again, so the two
 * calls must stay paired.
 */
#include "game/gameplay/prop_ball.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/game_control.h"

namespace spinhole {

namespace {
constexpr float kPulseScale = 1.2f;
constexpr float kPulseHalfSeconds = 0.3f;
}  // namespace

void PropBall::OnInit() {
    BallBase::OnInit();
    // Both bounds must be nonzero; a range with 0 at either end leaves the spin speed unchanged.
    if (ballConfig && ballConfig->rotatableMin != 0.0f && ballConfig->rotatableMax != 0.0f)
        rotationSpeed = eng::Random::Range(ballConfig->rotatableMin, ballConfig->rotatableMax);
}

void PropBall::InitRHCell(PropCell cell) {
    rhCell = cell;
    if (BallManager::HasInstance()) BallManager::instance()->AddPropCellCount(cell);
}

void PropBall::Update() {
    if (isDead || rotationSpeed == 0.0f) return;
    transform()->Rotate(glm::vec3(0.0f, rotationSpeed * eng::Time::deltaTime(), 0.0f));
}

void PropBall::OnBallScaleEnd() {
    scaleAnim.Kill();
    scaleAnim = eng::Tweens::Sequence(this);
    // One pulse goes to 1.2 times the final scale and back in 0.6 s, for example 2 to 2.4 to 2.
    scaleAnim.Append(eng::Tweens::Scale(transform(), scaleEndNum * kPulseScale, kPulseHalfSeconds))
        .Append(eng::Tweens::Scale(transform(), scaleEndNum, kPulseHalfSeconds))
        .SetLoops(-1);
}

void PropBall::OnTriggerEnter(eng::Collider* /*other*/) {
    if (isDead) return;
    if (GameControl::HasInstance()) {
        GameControl* control = GameControl::instance();
        // The pickup is reported before the bounce, and both before ItemDead, while the ball still
        // has its place and id.
        control->PickProp(ballId, transform()->position());
        control->ColliderPlayer();
    }
    ItemDead(true, false);
}

void PropBall::ItemDead(bool destroySelf, bool forceDestroy) {
    if (isDead && !forceDestroy) return;
    // A pooled ball stops pulsing, so that its next grow-in is not fought by an old pulse.
    if (destroySelf) scaleAnim.Kill();
    BallBase::ItemDead(destroySelf, forceDestroy);
    if (BallManager::HasInstance()) BallManager::instance()->DecPropCellCount(rhCell);
    // The cell is freed once; a reused instance starts without one.
    rhCell = kNoPropCell;
}

void PropBall::OnDestroy() {
    scaleAnim.Kill();
    BallBase::OnDestroy();
}

}  // namespace spinhole
