#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace eng {

RenderScaleController::RenderScaleController(float maxScale, Settings settings)
    : settings_(settings) {
    Reset(maxScale);
}

void RenderScaleController::Reset(float maxScale) {
    max_ = std::isfinite(maxScale) && maxScale > 0.0f ? maxScale : 1.0f;
    min_ = std::min(1.0f, max_);
    step_ = 0;
    scale_ = max_;
    ranLong_.fill(0);
    sum_ = 0.0;
    frames_ = 0;
    calmStretches_ = 0;
}

float RenderScaleController::ScaleAt(int step) const {
    return std::max(min_, max_ * std::pow(settings_.stepFactor, static_cast<float>(step)));
}

void RenderScaleController::Pin(bool pinned) {
    pinned_ = pinned;
    Reset(max_);
}

float RenderScaleController::Step(double seconds) {
    if (pinned_) return scale_;
    // A frame of no length or a hitch of a second (a tab coming back) says nothing.
    if (!(seconds > 0.0) || seconds > 1.0) return scale_;
    sum_ += seconds;
    if (++frames_ < settings_.stretchFrames) return scale_;
    const double mean = sum_ / frames_;
    sum_ = 0.0;
    frames_ = 0;
    if (mean > settings_.longFrameSeconds) {
        calmStretches_ = 0;
        if (scale_ > min_ && step_ + 1 < kSteps) {
            ++ranLong_[static_cast<size_t>(step_)];
            scale_ = ScaleAt(++step_);
        }
        return scale_;
    }
    if (mean >= settings_.calmFrameSeconds || step_ == 0) {
        calmStretches_ = 0;
        return scale_;
    }
    // The step above ran long at least once (that is how this one was reached).
    const int longRuns = std::max(1, ranLong_[static_cast<size_t>(step_ - 1)]);
    if (++calmStretches_ >=
        settings_.calmStretchesToRise * (1 + settings_.retryFactor * (longRuns - 1))) {
        calmStretches_ = 0;
        scale_ = ScaleAt(--step_);
    }
    return scale_;
}

}  // namespace eng
