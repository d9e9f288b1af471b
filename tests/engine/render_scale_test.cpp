// The render scale follows stepped frame durations: long stretches lower it a step at a time
// down to one pixel per point, calm ones raise it back, slower for a scale that keeps running
// long.

#include <gtest/gtest.h>

#include "engine/render/render_scale.h"

namespace eng {
namespace {

constexpr double kCalm = 1.0 / 60;
constexpr double kLong = 1.0 / 30;
constexpr int kStretch = RenderScaleController::Settings{}.stretchFrames;
constexpr int kRise = RenderScaleController::Settings{}.calmStretchesToRise;
constexpr int kRetry = RenderScaleController::Settings{}.retryFactor;

float Frames(RenderScaleController& c, int count, double seconds) {
    for (int i = 0; i < count; ++i) c.Step(seconds);
    return c.scale();
}

TEST(RenderScale, StartsAtThePixelRatioAndNeverDropsBelowOnePixelPerPoint) {
    RenderScaleController c(2.6f);
    EXPECT_FLOAT_EQ(c.scale(), 2.6f);
    EXPECT_FLOAT_EQ(Frames(c, kStretch - 1, kLong), 2.6f) << "a stretch is whole first";
    EXPECT_FLOAT_EQ(Frames(c, 1, kLong), 2.6f * 0.8f);
    EXPECT_FLOAT_EQ(Frames(c, kStretch, kLong), 2.6f * 0.8f * 0.8f);
    EXPECT_FLOAT_EQ(Frames(c, 100 * kStretch, kLong), 1.0f);

    // Screens whose ratio is 1 or less keep it.
    for (float ratio : {1.0f, 0.75f}) {
        RenderScaleController low(ratio);
        EXPECT_FLOAT_EQ(Frames(low, 10 * kStretch, kLong), ratio);
    }
}

TEST(RenderScale, CalmStretchesRaiseItBackSlowerEachTimeAScaleRunsLongAgain) {
    RenderScaleController c(2.0f);
    Frames(c, 2 * kStretch, kLong);  // 2.0 -> 1.6 -> 1.28
    ASSERT_FLOAT_EQ(c.scale(), 1.28f);
    EXPECT_FLOAT_EQ(Frames(c, kRise * kStretch - 1, kCalm), 1.28f);
    EXPECT_FLOAT_EQ(Frames(c, 1, kCalm), 1.6f);
    EXPECT_FLOAT_EQ(Frames(c, kRise * kStretch, kCalm), 2.0f);
    // 2.0 runs long a second time: it is tried again only after a wait several times longer.
    Frames(c, kStretch, kLong);
    ASSERT_FLOAT_EQ(c.scale(), 1.6f);
    EXPECT_FLOAT_EQ(Frames(c, (kRise * (1 + kRetry) - 1) * kStretch, kCalm), 1.6f);
    EXPECT_FLOAT_EQ(Frames(c, kStretch, kCalm), 2.0f);
    EXPECT_FLOAT_EQ(Frames(c, 50 * kStretch, kCalm), 2.0f) << "never above the pixel ratio";
}

TEST(RenderScale, MiddlingStretchesHitchesAndBadTimesChangeNothing) {
    RenderScaleController c(2.0f);
    Frames(c, kStretch, kLong);
    const float lowered = c.scale();
    // Neither long nor calm: a calm run that has begun starts over.
    Frames(c, (kRise - 1) * kStretch, kCalm);
    Frames(c, kStretch, 1.0 / 54);
    EXPECT_FLOAT_EQ(Frames(c, (kRise - 1) * kStretch, kCalm), lowered);
    // A tab back after minutes, zero, negative and non-finite durations are left out: the
    // stretch still needs its last frame.
    for (double odd : {5.0, 0.0, -1.0, 1.0 / 0.0, 0.0 / 0.0}) c.Step(odd);
    EXPECT_FLOAT_EQ(Frames(c, kStretch - 1, kCalm), lowered);
    EXPECT_FLOAT_EQ(Frames(c, 1, kCalm), 2.0f);
    c.Reset(3.0f);
    EXPECT_FLOAT_EQ(c.scale(), 3.0f);
}

TEST(RenderScale, PinnedItStaysAtThePixelRatioAndLetGoItStartsOver) {
    RenderScaleController c(2.6f);
    Frames(c, kStretch - 1, kLong);
    c.Pin(true);
    EXPECT_TRUE(c.pinned());
    EXPECT_FLOAT_EQ(Frames(c, 20 * kStretch, kLong), 2.6f);
    c.Reset(3.0f);
    EXPECT_FLOAT_EQ(Frames(c, 20 * kStretch, kLong), 3.0f) << "a new pixel ratio keeps the pin";
    c.Pin(false);
    // Neither the frames before the pin nor those during it count towards a stretch.
    EXPECT_FLOAT_EQ(Frames(c, kStretch - 1, kLong), 3.0f);
    EXPECT_FLOAT_EQ(Frames(c, 1, kLong), 3.0f * 0.8f);
    // Pinning a lowered scale puts it back at the pixel ratio.
    c.Pin(true);
    EXPECT_FLOAT_EQ(c.scale(), 3.0f);
}

}  // namespace
}  // namespace eng
