#include "engine/platform/fixed_step_clock.h"

#include <algorithm>
#include <cmath>

namespace eng::platform {

FixedStepClock::FixedStepClock(double step, int maxStepsPerFrame)
    : step_(step > 0.0 ? step : kDefaultStep), maxSteps_(std::max(1, maxStepsPerFrame)) {}

int FixedStepClock::Advance(double elapsedSeconds) {
    if (elapsedSeconds > 0.0 && std::isfinite(elapsedSeconds)) pending_ += elapsedSeconds;
    // A hair of tolerance, so that 1/60 s of real time is two 1/120 s steps, not one.
    const double due = std::floor(pending_ / step_ + 1e-6);
    if (due <= 0.0) return 0;
    if (due > maxSteps_) {
        dropped_ += static_cast<long long>(due) - maxSteps_;
        pending_ = 0.0;
        return maxSteps_;
    }
    pending_ = std::max(0.0, pending_ - due * step_);
    return static_cast<int>(due);
}

}  // namespace eng::platform
