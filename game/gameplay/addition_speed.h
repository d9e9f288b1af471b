#pragma once
// A speed that approaches its target at a fixed rate: `additionSpeed` per second while below
// it, `decAdditionSpeed` per second while above, landing on the target exactly.

namespace spinhole {

class AdditionSpeed {
public:
    float curSpeed = 0.0f;
    float toSpeed = 0.0f;
    float additionSpeed = 0.0f;
    float decAdditionSpeed = 0.0f;

    // One step of `time` seconds (0: the frame time); returns the new current speed.
    float UpdateSpeed(float time);
};

}  // namespace spinhole
