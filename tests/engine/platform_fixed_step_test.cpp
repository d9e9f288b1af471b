// Fixed steps: a run does not depend on the display's refresh rate.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/fixed_step_clock.h"

namespace eng::platform {
namespace {

// Checks that FixedStepClock turns display frames of differing length into whole steps of 1/120 s,
// and that an engine driven by those steps ends in the same state however the time was sliced. The
// first tests call Advance directly and look at the steps it returns, drops or leaves pending. The
// last sends several frame patterns, each two seconds long, through a clock into a seeded engine
// and compares where a component ends up.
struct RefreshCase {
    const char* name;
    double frameSeconds;
    int frames;
    long long expectedSteps;
};

TEST(PlatformFixedStep, StepsFollowRealTimeAtAnyRefreshRate) {
    const RefreshCase cases[] = {
        {"60 Hz: two steps a frame", 1.0 / 60, 60, 120},
        {"120 Hz: one step a frame", 1.0 / 120, 120, 120},
        {"144 Hz: one step on most frames, none on some", 1.0 / 144, 144, 120},
        {"30 Hz: four steps a frame", 1.0 / 30, 30, 120},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixedStepClock clock;
        long long steps = 0;
        int most = 0;
        for (int f = 0; f < c.frames; ++f) {
            const int n = clock.Advance(c.frameSeconds);
            steps += n;
            most = std::max(most, n);
        }
        EXPECT_EQ(steps, c.expectedSteps);
        // The small addend lifts whole numbers to the next one: 60 Hz allows 3 steps in a frame,
        // not 2, while 144 Hz (0.83 steps) allows 1.
        EXPECT_LE(most, static_cast<int>(std::ceil(c.frameSeconds * 120 + 1e-9)));
        EXPECT_EQ(clock.droppedSteps(), 0);
    }
}

TEST(PlatformFixedStep, StallCatchesUpOnlyToTheCap) {
    FixedStepClock clock(1.0 / 120, 12);
    EXPECT_EQ(clock.Advance(2.0), 12);
    // Two seconds are 240 steps: 12 run and the other 228 are counted as dropped, not kept for
    // later frames.
    EXPECT_EQ(clock.droppedSteps(), 240 - 12);
    EXPECT_EQ(clock.pending(), 0.0);
    EXPECT_EQ(clock.Advance(1.0 / 120), 1);  // back to normal at once
}

TEST(PlatformFixedStep, NonsenseElapsedTimesAddNothing) {
    FixedStepClock clock;
    EXPECT_EQ(clock.Advance(-1.0), 0);
    EXPECT_EQ(clock.Advance(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(clock.Advance(std::numeric_limits<double>::infinity()), 0);
    // A stored NaN, infinity or negative second would spoil this sum, so one normal step shows
    // that nothing was kept.
    EXPECT_EQ(clock.Advance(1.0 / 120), 1);
}

// Moves by deltaTime and a random draw per frame: any difference in frame times or their
// number shows in its position.
class Drifter : public Component {
public:
    float x = 0.0f;
    void Update() override { x += Time::deltaTime() * (1.0f + Random::Value()); }
};

float RunWithFrameTimes(const std::vector<double>& frameSeconds) {
    EngineOptions options;
    // Equal seeds give each run the same draws in the same order; otherwise positions would differ
    // even with equal steps.
    options.seed = 7;
    Engine engine(std::move(options));
    auto* drifter = engine.CreateGameObject("Drifter")->AddComponent<Drifter>();
    FixedStepClock clock;
    for (double seconds : frameSeconds)
        for (int n = clock.Advance(seconds); n > 0; --n)
            engine.Frame(static_cast<float>(clock.step()));
    EXPECT_EQ(engine.time().frameCount, 240u);
    return drifter->x;
}

TEST(PlatformFixedStep, SameRunWhateverTheDisplay) {
    // Two seconds drawn at 60 Hz, at 144 Hz, and with uneven frames, against the headless
    // simulator's plain 1/120 s frames.
    std::vector<double> at60(120, 1.0 / 60), at144(288, 1.0 / 144), uneven,
        headless(240, 1.0 / 120);
    double total = 0;
    for (int i = 0;; ++i) {
        const double next = i % 3 == 0 ? 1.0 / 40 : 1.0 / 160;
        if (total + next >= 2.0) break;
        uneven.push_back(next);
        total += next;
    }
    // The pattern stops at 1.9875 s, as another 0.025 s would overshoot; this last frame of 0.0125
    // s completes the two seconds.
    uneven.push_back(2.0 - total);
    const float reference = RunWithFrameTimes(headless);
    EXPECT_FLOAT_EQ(RunWithFrameTimes(at60), reference);
    EXPECT_FLOAT_EQ(RunWithFrameTimes(at144), reference);
    EXPECT_FLOAT_EQ(RunWithFrameTimes(uneven), reference);
}

}  // namespace
}  // namespace eng::platform
