#pragma once
// Turns the real time between drawn frames into a whole number of fixed game steps, so a
// run plays the same whatever the display's refresh rate: a 144 Hz display runs one step
// on most frames and none on some, a 60 Hz display two per frame. After a stall (a window
// drag, a breakpoint) at most `maxStepsPerFrame` steps run and the rest of the backlog is
// dropped, so the game slows down for a moment instead of racing to catch up.

namespace eng::platform {

class FixedStepClock {
public:
    static constexpr double kDefaultStep = 1.0 / 120.0;
    static constexpr int kDefaultMaxStepsPerFrame = 12;  // 0.1 s of game at the default step

    explicit FixedStepClock(double step = kDefaultStep,
                            int maxStepsPerFrame = kDefaultMaxStepsPerFrame);

    // Adds `elapsedSeconds` of real time (negative counts as none) and returns the steps
    // due now.
    int Advance(double elapsedSeconds);

    double step() const { return step_; }
    int maxStepsPerFrame() const { return maxSteps_; }
    // At least 1.
    void SetMaxStepsPerFrame(int steps) { maxSteps_ = steps < 1 ? 1 : steps; }
    // Real time carried over to the next frame, in seconds (always below one step).
    double pending() const { return pending_; }
    // Steps dropped after stalls since the clock was made.
    long long droppedSteps() const { return dropped_; }

private:
    double step_;
    int maxSteps_;
    double pending_ = 0.0;
    long long dropped_ = 0;
};

}  // namespace eng::platform
