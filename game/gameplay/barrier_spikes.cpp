/*
 * Flies a spike along the heading given by InitMoveAngle until it leaves the field square. The
 * lock check comes first in the frame, so it holds both the pull and the flight.
 */
#include "game/gameplay/barrier_spikes.h"

#include "engine/core/time.h"
#include "game/gameplay/game_control.h"

namespace spinhole {

namespace {
// Spikes are recycled on leaving this square around the centre (not a circle).
constexpr float kFieldHalfWidth = 30.0f;
}  // namespace

void BarrierSpikes::InitMoveAngle(float angle, float speed) {
    transform()->SetEulerAngles(glm::vec3(0.0f));
    transform()->Rotate(glm::vec3(0.0f, angle, 0.0f));
    selfMoveSpeed = speed;
}

void BarrierSpikes::Update() {
    if (GameControl::HasInstance() && GameControl::instance()->lockBarrierMove()) return;
    UpdateWhirlpoolPull();
    // Also covers a spike that the pull has just recycled, which must not move again.
    if (isDead) return;
    transform()->Translate(glm::vec3(0.0f, 0.0f, selfMoveSpeed * eng::Time::deltaTime()));
    const glm::vec3 p = transform()->position();
    // At heading 0 a spike from the centre travels 30 units, at 45 degrees about 42.4.
    if (p.x <= -kFieldHalfWidth || p.x >= kFieldHalfWidth || p.z <= -kFieldHalfWidth ||
        p.z >= kFieldHalfWidth)
        ItemDead(true, false);
}

}  // namespace spinhole
