#pragma once
// An outward-facing barrier: turned at initialisation so that its forward direction points
// away from the centre (its dead box outside, its life box towards the centre, as the
// template lays them out).

#include "game/gameplay/barrier_base.h"

namespace spinhole {

class BarrierBallAndBox : public BarrierBase {
protected:
    void OnInit() override;
};

}  // namespace spinhole
