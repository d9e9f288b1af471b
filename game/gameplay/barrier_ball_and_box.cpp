/*
 * Zeroes the barrier's angles before turning it by `rotation`, so a reused object keeps no earlier
 * heading.
 */
#include "game/gameplay/barrier_ball_and_box.h"

namespace spinhole {

void BarrierBallAndBox::OnInit() {
    BarrierBase::OnInit();
    transform()->SetEulerAngles(glm::vec3(0.0f));
    transform()->Rotate(glm::vec3(0.0f, rotation, 0.0f));
}

}  // namespace spinhole
