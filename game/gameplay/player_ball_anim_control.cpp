/*
 * Switches the model between its rising and falling animations and turns it.
 */
#include "game/gameplay/player_ball_anim_control.h"

#include "engine/core/transform.h"

namespace spinhole {

void PlayerBallAnimControl::PlayUpAnim() {
    // Repeated calls in the same phase must not restart the animation; PlayDownAnim is called
    // every falling frame.
    if (isInUp_) return;
    isInUp_ = true;
    if (eng::IsLive(ballAnimator)) ballAnimator->Play("change");
}

void PlayerBallAnimControl::PlayDownAnim() {
    if (!isInUp_) return;
    isInUp_ = false;
    if (eng::IsLive(ballAnimator)) ballAnimator->Play("down");
}

void PlayerBallAnimControl::SetBallRotate(float r) {
    transform()->SetEulerAngles({0.0f, r, 0.0f});
}

}  // namespace spinhole
