/*
 * Steps curSpeed linearly toward toSpeed, one step per call.
 */
#include "game/gameplay/addition_speed.h"

#include <algorithm>

#include "engine/core/time.h"

namespace spinhole {

float AdditionSpeed::UpdateSpeed(float time) {
    if (curSpeed == toSpeed) return curSpeed;
    if (time == 0.0f) time = eng::Time::deltaTime();
    // From 4.9 toward 5, a step of 0.3 clamps to 5, not 5.2.
    if (curSpeed < toSpeed)
        curSpeed = std::min(curSpeed + time * additionSpeed, toSpeed);
    else
        curSpeed = std::max(curSpeed - time * decAdditionSpeed, toSpeed);
    return curSpeed;
}

}  // namespace spinhole
