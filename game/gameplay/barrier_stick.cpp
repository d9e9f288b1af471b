/*
 * Draws a new spin speed at each initialisation and turns the barrier until it dies; the pull runs
 * first and continues after death.
 */
#include "game/gameplay/barrier_stick.h"

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace spinhole {

void BarrierStick::OnInit() {
    BarrierBase::OnInit();
    selfRotateSpeed =
        ballConfig ? eng::Random::Range(ballConfig->rotatableMin, ballConfig->rotatableMax) : 0.0f;
    glm::vec3 euler = transform()->eulerAngles();
    // Clears only the spin angle; the x and z angles are kept.
    euler.y = 0.0f;
    transform()->SetEulerAngles(euler);
}

void BarrierStick::Update() {
    UpdateWhirlpoolPull();
    if (isDead) return;
    transform()->Rotate(glm::vec3(0.0f, selfRotateSpeed * eng::Time::deltaTime(), 0.0f));
}

}  // namespace spinhole
