#pragma once
// A spike: one of the ten of a ring that the spawner lays at the centre. It flies straight
// outwards along its own heading, is not counted toward the barrier cap, and goes back to its
// pool when it leaves the square of half-width 30 around the centre. Its rotation and height
// fields are not updated as it flies.

#include "game/gameplay/barrier_base.h"

namespace spinhole {

class BarrierSpikes : public BarrierBase {
public:
    float selfMoveSpeed = 0.0f;  // world units per second

    // Faces rotation `angle` (forward = (sin angle, 0, cos angle)) and flies at `speed`.
    void InitMoveAngle(float angle, float speed);
    void DecBarrierCount() override {}

protected:
    void Update() override;
};

}  // namespace spinhole
