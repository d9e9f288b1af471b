#pragma once
// How finely the world is drawn: world pixels per screen point (CSS pixel), from the display's
// pixel ratio down to one. Drawn frames that run long lower it a step at a time; a long calm
// stretch raises it a step again, and each time a scale runs long again it waits several
// times longer before it is tried again, so the picture settles instead of flickering. The
// screen's texts are drawn apart at full resolution, whatever the scale.
//
// It reads only the durations it is given (a drawn frame's, from one start of a frame to the
// next), so it is tested by stepping them.

#include <array>

namespace eng {

class RenderScaleController {
public:
    struct Settings {
        double longFrameSeconds = 1.0 / 50;  // a stretch whose mean is above this is long
        double calmFrameSeconds = 1.0 / 58;  // and below this, calm
        int stretchFrames = 30;              // frames averaged for one decision
        int calmStretchesToRise = 6;         // calm stretches before a step up
        int retryFactor = 5;                 // times as many more for each repeated long run
        float stepFactor = 0.8f;             // one step down multiplies by this
    };

    // `maxScale`: the display's pixel ratio; the scale starts there and never falls below 1
    // (nor below `maxScale` when that is less than 1).
    explicit RenderScaleController(float maxScale = 1.0f) : RenderScaleController(maxScale, {}) {}
    RenderScaleController(float maxScale, Settings settings);

    // The pixel ratio changed (a window moved to another screen): starts over from it.
    void Reset(float maxScale);
    // One drawn frame took `seconds`; returns the scale to draw the next one at.
    float Step(double seconds);
    // Pinned, the scale stays at the pixel ratio whatever the frames take (to measure drawing
    // at full resolution); let go, it starts over from there.
    void Pin(bool pinned);
    bool pinned() const { return pinned_; }

    float scale() const { return scale_; }
    float maxScale() const { return max_; }
    float minScale() const { return min_; }

private:
    static constexpr int kSteps = 16;
    float ScaleAt(int step) const;

    Settings settings_;
    float max_ = 1.0f, min_ = 1.0f, scale_ = 1.0f;
    int step_ = 0;                       // steps down from the pixel ratio
    std::array<int, kSteps> ranLong_{};  // how often each step ran long
    double sum_ = 0.0;
    int frames_ = 0;
    int calmStretches_ = 0;
    bool pinned_ = false;
};

}  // namespace eng
