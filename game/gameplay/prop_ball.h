#pragma once
// A power-up ball: sits in a prop cell, spins about its own vertical axis and pulses until the
// player ball picks it up, which applies the power-up of its id and bounces the player.

#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/gameplay/ball_base.h"
#include "game/gameplay/prop_cell.h"

namespace spinhole {

class PropBall : public BallBase {
public:
    PropCell rhCell = kNoPropCell;  // the prop cell it occupies
    eng::SequenceHandle scaleAnim;  // the running pulse
    float rotationSpeed = 0.0f;     // degrees per second; the template may set it

    // Occupies `cell` and tells the spawner.
    void InitRHCell(PropCell cell);

    void ItemDead(bool destroySelf, bool forceDestroy) override;
    void OnTriggerEnter(eng::Collider* other) override;

protected:
    void OnInit() override;
    void OnBallScaleEnd() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace spinhole
