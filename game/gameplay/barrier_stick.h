#pragma once
// A spinning barrier: turns in place about its own vertical axis at a speed drawn from its
// row. The spin goes on while barriers are locked; only the whirlpool's pull stops for that.

#include "game/gameplay/barrier_base.h"

namespace spinhole {

class BarrierStick : public BarrierBase {
public:
    float selfRotateSpeed = 0.0f;  // degrees per second

protected:
    void OnInit() override;
    void Update() override;
};

}  // namespace spinhole
