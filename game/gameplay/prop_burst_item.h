#pragma once
// A fragment of the burst power-up: flies straight out along its own heading, ignoring the
// pause and the locks, and destroys the first barrier it meets (without a score) together
// with itself. It dies unseen when its lifetime ends. Fragments are created afresh for every
// burst and destroyed when they die; they have no config row.

#include "engine/physics/collider.h"
#include "game/gameplay/ball_base.h"

namespace spinhole {

class PropBurstItem : public BallBase {
public:
    float selfMoveSpeed = 0.0f;  // distance per second

    void InitMoveSpeed(float sp) { selfMoveSpeed = sp; }
    // "OnTimeEnd" after `t` seconds.
    void InitDeadTime(float t);
    void OnTimeEnd();

    void OnTriggerEnter(eng::Collider* other) override;

protected:
    // Created by the spawner, never placed by hand: nothing to read back at the start.
    void Start() override {}
    void Update() override;
};

}  // namespace spinhole
