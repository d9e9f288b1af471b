// The tweening facility: easing, timing, loops, sequences, kills, liveness and shakes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace {

using eng::Ease;
using eng::LoopType;
using eng::Tweens;
using Log = std::vector<std::string>;

// Quarter-second steps are exact in binary, so times land on the tween boundaries.
constexpr float kQuarter = 0.25f;

// A float tween on a plain variable, linear so that values are easy to predict.
eng::TweenHandle FloatTween(float* value, float end, float duration, Ease ease = Ease::Linear) {
    // The getter and setter hold the raw pointer, so the float must stay alive for as long as the
    // tween may be stepped. The target is null, so there is no object whose destruction could end
    // the tween.
    return Tweens::To(
               nullptr, [value] { return *value; }, [value](float v) { *value = v; }, end, duration)
        .SetEase(ease);
}

// The loop walks the enum by number, so it relies on Linear being the first curve, InOutBounce the
// last, and no gaps between them. A curve added outside that range would go untested here and in
// the bit-for-bit test below.
TEST(TweenEase, EndPointsAreExactAndKnownPointsMatch) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        // Compared exactly, without a tolerance, because tweens have to land on their end value
        // itself and a curve that gave 0.9999999 at 1 would leave them short.
        EXPECT_EQ(eng::EaseValue(ease, 0.0f), 0.0f) << "ease " << e;
        EXPECT_EQ(eng::EaseValue(ease, 1.0f), 1.0f) << "ease " << e;
        EXPECT_EQ(eng::EaseValue(ease, -0.5f), 0.0f) << "ease " << e << " clamps below";
        EXPECT_EQ(eng::EaseValue(ease, 1.5f), 1.0f) << "ease " << e << " clamps above";
    }
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The expected values come from the usual formulas. InOutQuad in its first half is 2 * t * t,
    // so 0.25 gives 0.125; OutCubic is 1 - (1 - t)^3, so 0.5 gives 1 - 0.125 = 0.875; InOutCubic
    // at 0.75 is 1 - 0.5^3 / 2 = 0.9375.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(eng::EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    // The peak has to be searched for inside the range, since both end points are pinned to 0 and
    // 1 and show no overshoot. The samples run from 0.01 to 0.99.
    float peak = 0.0f;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, eng::EaseValue(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f) << "OutBack overshoots before settling";
    // Pinned here because other tests leave the ease unset and work out their numbers from
    // OutQuad, such as 0.75 of the way at half time.
    EXPECT_EQ(eng::kDefaultEase, Ease::OutQuad);
}

// The tweening facility works the common curves out inline; every curve must give what the
// table of curves gives, to the bit, anywhere strictly between 0 and 1.
TEST(TweenEase, InlineCurvesMatchTheTableBitForBit) {
    // The extremes come first: the smallest positive float, where squaring underflows to zero, and
    // the largest float below 1, where 1 - t is tiny. A formula rearranged for speed is most
    // likely to round differently there.
    std::vector<float> fractions = {std::numeric_limits<float>::denorm_min(), 1e-30f, 1e-7f,
                                    std::nextafter(1.0f, 0.0f)};
    // Multiples of 1/4096 are exact in a float, so they test the curves and not the rounding of
    // the input. One third, added after them, has no exact binary form.
    for (int i = 1; i < 4096; ++i) fractions.push_back(static_cast<float>(i) / 4096.0f);
    fractions.push_back(1.0f / 3.0f);
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        // Bits are compared because == takes -0 and +0 for equal. ASSERT ends the test at the
        // first mismatch, where EXPECT could print up to 4100 failures for a single curve.
        for (const float t : fractions)
            ASSERT_EQ(std::bit_cast<uint32_t>(eng::EaseBetween(ease, t)),
                      std::bit_cast<uint32_t>(eng::EaseValue(ease, t)))
                << "ease " << e << " at " << t;
    }
}

TEST(Tween, ReachesTheEndExactlyAndCompletesOnce) {
    eng::Engine engine;
    // 0.1f and 0.3f have no exact binary form, so start + (end - start) may miss 0.3f by a
    // rounding error. The exact check at the end therefore calls for the end value itself to be
    // written.
    float value = 0.1f;
    int completed = 0, killed = 0;
    auto tween = Tweens::To(
                     nullptr, [&] { return value; }, [&](float v) { value = v; }, 0.3f, 1.0f)
                     .OnComplete([&] { ++completed; })
                     .OnKill([&] { ++killed; });
    EXPECT_EQ(tween.Duration(), 1.0f);
    engine.Frame(kQuarter);
    engine.Frame(kQuarter);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so the value is 0.1 + 0.2 * 0.75 = 0.25. The
    // tolerance covers the rounding of the inexact end points.
    EXPECT_NEAR(value, 0.1f + 0.2f * 0.75f, 1e-6f) << "default ease OutQuad at half time";
    engine.Frame(kQuarter);
    // At 0.75 s nothing may have ended yet: the next step, which brings the time to exactly 1 s,
    // has to be the one that completes the tween.
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completed, 0);
    engine.Frame(kQuarter);
    EXPECT_EQ(value, 0.3f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1) << "the stop callback runs on completion too";
    EXPECT_FALSE(tween.IsActive());
    // Another whole duration goes by, so a tween that was still being stepped would show up as a
    // changed value or a second callback.
    for (int i = 0; i < 4; ++i) engine.Frame(kQuarter);
    EXPECT_EQ(value, 0.3f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST(Tween, DelayWaitsAndTheStartValueIsReadWhenItStarts) {
    eng::Engine engine;
    float value = 0.0f;
    // The tween waits from 0 to 0.5 s and then moves from 0.5 s to 1 s, so the four quarter steps
    // below fall at its middle and end points in both phases.
    auto tween = FloatTween(&value, 1.0f, 0.5f).SetDelay(0.5f);
    engine.Frame(kQuarter);
    EXPECT_EQ(value, 0.0f);
    value = 0.5f;  // changed while the tween waits
    // This step ends just as the delay runs out. The tween is then at fraction 0, so it may write
    // its start value, but that must be the 0.5 it finds now and not the 0 from when it was made.
    engine.Frame(kQuarter);
    EXPECT_EQ(value, 0.5f);
    engine.Frame(kQuarter);
    // Half way from 0.5 to 1 is 0.75. A start value read at creation would have given 0.5 here.
    EXPECT_EQ(value, 0.75f);
    engine.Frame(kQuarter);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
}

// Where one repetition ends and another follows, the shared instant belongs to the later one: a
// restart reads 0 there, not 1. When the last repetition ends there is no later one, so the final
// state stays.
TEST(Tween, LoopsRestartOrYoyoAndEndInTheirFinalState) {
    struct Case {
        int loops;
        LoopType type;
        std::vector<float> values;  // after each quarter second; the tween runs 0 -> 1 in 0.5 s
        bool activeAtEnd;
    };
    // A yoyo turns round at the end of each pass, so two passes end at the start value 0 and three
    // end at 1. The two-loop cases have one step more than the 1 s they last, which shows that the
    // final value holds.
    const Case cases[] = {
        {2, LoopType::Restart, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, false},
        {2, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, false},
        {3, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}, false},
        {-1, LoopType::Restart, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        eng::Engine engine;
        float value = 0.0f;
        int completed = 0;
        auto tween = FloatTween(&value, 1.0f, 0.5f).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completed;
        });
        for (size_t i = 0; i < c.values.size(); ++i) {
            engine.Frame(kQuarter);
            EXPECT_EQ(value, c.values[i]) << "loops " << c.loops << " step " << i;
        }
        EXPECT_EQ(tween.IsActive(), c.activeAtEnd) << "loops " << c.loops;
        // An endless tween never reports completion, however many passes it has finished; the last
        // case goes through three of them.
        EXPECT_EQ(completed, c.activeAtEnd ? 0 : 1) << "loops " << c.loops;
    }
}

// Endless loops over many frames: the value is the one worked out from the time in double
// precision, the loop being the floor of time / duration and a yoyo running back in the
// odd ones. Tiny durations take the loop count past 2^53 and 2^62, where doubles hold only
// even numbers and a 64-bit integer no longer holds the count.
TEST(Tween, EndlessLoopsFollowTheFloorAndParityOfTheirTimeToTheBit) {
    struct Case {
        float duration;
        float delay;
        LoopType type;
        Ease ease;
    };
    // The delay goes to the cases whose index divides by three. The ease is the innermost loop and
    // has three entries, so these are exactly the Linear ones, and both kinds of loop are tested
    // with a delay for all eight durations.
    std::vector<Case> cases;
    for (const float duration : {1.0f / 3.0f, 0.3f, 0.47f, 0.7f, 2.3f, 1e-7f, 1e-17f, 1e-20f})
        for (const LoopType type : {LoopType::Restart, LoopType::Yoyo})
            for (const Ease ease : {Ease::Linear, Ease::OutQuad, Ease::InOutSine})
                cases.push_back({duration, cases.size() % 3 == 0 ? 0.05f : 0.0f, type, ease});
    // The values fall, and -1.3 is not exact in binary, so a different order of operations in the
    // interpolation could change the last bit.
    const float startValue = 0.75f, endValue = -1.3f;
    // The reference model. With a duration of 2.3 s and 3 s since the start, one pass is done and
    // f = 0.7 / 2.3, about 0.304; a yoyo is then on its way back and uses about 0.696. The work is
    // in double and is narrowed to float at the fraction, and both the order and the narrowing
    // matter because the result is compared bit for bit.
    auto expected = [&](const Case& c, double elapsed) {
        const double sinceStart = elapsed - c.delay;
        if (sinceStart < 0) return startValue;
        const double d = c.duration;
        const double done = std::floor(sinceStart / d);
        double f = (sinceStart - done * d) / d;
        // The parity is taken with fmod on the double, with no cast to an integer: ten seconds of
        // a 1e-20 s loop are about 1e21 passes, more than 64 bits can count.
        if (c.type == LoopType::Yoyo && std::fmod(done, 2.0) == 1.0) f = 1.0 - f;
        const float fraction = static_cast<float>(f);
        // For the tiniest durations the rounding error of done * d is far larger than d, so f can
        // land well outside 0 to 1. Such a fraction means the end or the start value, and the
        // curve is not asked.
        if (fraction >= 1.0f) return endValue;
        if (fraction <= 0.0f) return startValue;
        return startValue + (endValue - startValue) * eng::EaseValue(c.ease, fraction);
    };
    // None of these steps is exact in binary, so the passes begin at uneven places within a frame
    // and rounding builds up over the 600 frames.
    for (const float dt : {1.0f / 120, 1.0f / 60, 0.013f}) {
        eng::Engine engine;
        // Sized once and never grown, because the tweens keep pointers to its elements and a
        // reallocation would leave them dangling.
        std::vector<float> values(cases.size(), startValue);
        for (size_t i = 0; i < cases.size(); ++i)
            FloatTween(&values[i], endValue, cases[i].duration, cases[i].ease)
                .SetDelay(cases[i].delay)
                .SetLoops(-1, cases[i].type);
        // The time is a running sum of the float step in double. Using frame * dt would round
        // differently, and the bits would no longer match those of a clock that adds up its steps.
        double elapsed = 0;
        for (int frame = 0; frame < 600; ++frame) {
            engine.Frame(dt);
            elapsed += dt;
            for (size_t i = 0; i < cases.size(); ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(values[i]),
                          std::bit_cast<uint32_t>(expected(cases[i], elapsed)))
                    << "duration " << cases[i].duration
                    << (cases[i].type == LoopType::Yoyo ? " yoyo" : " restart") << " ease "
                    << static_cast<int>(cases[i].ease) << " dt " << dt << " frame " << frame;
        }
    }
}

TEST(Tween, KillWithOrWithoutCompletion) {
    struct Case {
        bool complete;
        float value;
        int completed;
    };
    // After a quarter of a linear 0 to 10 the value is 2.5. A plain kill leaves it there and skips
    // OnComplete; a completing kill moves it to 10 and runs OnComplete once. OnKill runs once
    // either way.
    for (const Case c : {Case{false, 2.5f, 0}, Case{true, 10.0f, 1}}) {
        eng::Engine engine;
        float value = 0.0f;
        int completed = 0, killed = 0;
        auto tween = FloatTween(&value, 10.0f, 1.0f).OnComplete([&] { ++completed; }).OnKill([&] {
            ++killed;
        });
        engine.Frame(kQuarter);
        tween.Kill(c.complete);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(killed, 1);
        EXPECT_FALSE(tween.IsActive());
        tween.Kill(true);  // stale: nothing more
        engine.Frame(kQuarter);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(killed, 1);

        // The freed slot is reused; the old handle must not reach the new tween.
        float other = 0.0f;
        // Made after the first tween has ended, so both handles may refer to the same storage. The
        // stale one has to read as inactive even while that storage holds a live tween.
        auto fresh = FloatTween(&other, 1.0f, 1.0f);
        EXPECT_FALSE(tween.IsActive());
        tween.Kill();
        EXPECT_TRUE(fresh.IsActive());
    }
}

TEST(Tween, KillTargetStopsTheTweensOfOneTargetOnly) {
    eng::Engine engine;
    auto* a = engine.CreateGameObject("a");
    auto* b = engine.CreateGameObject("b");
    int completed = 0;
    auto ax = Tweens::LocalMoveX(a->transform(), 4.0f, 1.0f).OnComplete([&] { ++completed; });
    auto as = Tweens::Scale(a->transform(), 2.0f, 1.0f);
    auto bx = Tweens::LocalMoveX(b->transform(), 4.0f, 1.0f);
    eng::Material material;
    // Bound to the object a but acting on the material, so it does not count among the tweens of
    // a's transform. Killing by transform passes it by, and killing by object finds it.
    auto am = Tweens::MaterialFloat(a, &material, "flash", 1.0f, 1.0f);
    EXPECT_EQ(engine.tweens().ActiveCount(), 4);
    engine.Frame(kQuarter);

    // By transform: the transform's tweens, completed; the material tween stays.
    EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
    // Only a quarter of the second has passed, so it is the completing kill that puts x at 4 and
    // the scale at 2. The count below is 1 because of these two tweens just the move has an
    // OnComplete.
    EXPECT_EQ(a->transform()->localPosition().x, 4.0f);
    EXPECT_EQ(a->transform()->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(ax.IsActive());
    EXPECT_FALSE(as.IsActive());
    EXPECT_TRUE(am.IsActive());
    EXPECT_TRUE(bx.IsActive());

    // By object: whatever is bound to it.
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_FALSE(am.IsActive());
    EXPECT_TRUE(bx.IsActive());
    EXPECT_EQ(engine.tweens().ActiveCount(), 1);
    // The ease is left at its default, so the test asks whether x still grows and does not work
    // out a value.
    const float bBefore = b->transform()->localPosition().x;
    engine.Frame(kQuarter);
    EXPECT_GT(b->transform()->localPosition().x, bBefore);

    // The three tweens of a are gone by now, so the returned count is b's move alone.
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST(Tween, DestroyedTargetStopsSilently) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("ball");
    Log log;
    auto tween = Tweens::Scale(go->transform(), 2.0f, 1.0f)
                     .OnComplete([&] { log.push_back("complete"); })
                     .OnKill([&] { log.push_back("kill"); });
    auto seq = Tweens::Sequence(go)
                   .AppendInterval(0.1f)
                   .AppendCallback([&] { log.push_back("callback"); })
                   .OnKill([&] { log.push_back("seq kill"); });
    // A step of 0.05 s: both have started, but the 0.1 s interval is not over, so the callback is
    // still to come when the object is destroyed.
    engine.Frame(kQuarter / 5);
    engine.Destroy(go);
    EXPECT_FALSE(tween.IsActive()) << "reads inactive as soon as destruction is requested";
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
    tween.Kill(true);  // nothing: the target is gone
    // Two seconds, longer than either would have lasted. The log must stay empty, OnKill included,
    // which sets a destroyed target apart from a kill, where OnKill does run.
    for (int i = 0; i < 8; ++i) engine.Frame(kQuarter);
    EXPECT_TRUE(log.empty());
}

TEST(TweenSequence, RunsInOrderWithIntervalsCallbacksAndJoins) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("item");
    eng::Transform* t = go->transform();
    Log log;
    // The returned lambda keeps its own copy of s, because the parameter is gone by the time the
    // callback runs. The log is held by reference so that all the callbacks write to one list.
    auto note = [&log](std::string s) { return [&log, s] { log.push_back(s); }; };
    auto seq = Tweens::Sequence(go);
    seq.Append(Tweens::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("x")))
        .AppendInterval(0.25f)
        .AppendCallback(note("callback"))
        .Append(Tweens::LocalMoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("y")))
        .Join(Tweens::LocalMoveZ(t, 2.0f, 0.25f).SetEase(Ease::Linear).OnComplete(note("z")))
        .OnComplete(note("sequence complete"))
        .OnKill(note("sequence kill"));
    // The timeline is x from 0 to 0.5 s, a gap until 0.75 s, the callback at that instant, and y
    // from 0.75 to 1.25 s. Join starts z together with y, and z ends at 1 s, so it adds nothing to
    // the length.
    EXPECT_EQ(seq.Duration(), 1.25f);
    EXPECT_EQ(engine.tweens().ActiveCount(), 1) << "placed tweens are driven by the sequence";

    struct Expect {
        glm::vec3 position;
        Log log;
    };
    // At 0.75 s the callback has run while y is only about to start, so the position has not
    // changed. At 1 s z is done and y is half way. In the last step y reports before the sequence,
    // and completion comes before the stop callback.
    const Expect steps[] = {
        {{0.5f, 0, 0}, {}},
        {{1, 0, 0}, {"x"}},
        {{1, 0, 0}, {"x", "callback"}},
        {{1, 0.5f, 2}, {"x", "callback", "z"}},
        {{1, 1, 2}, {"x", "callback", "z", "y", "sequence complete", "sequence kill"}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        engine.Frame(kQuarter);
        EXPECT_EQ(t->localPosition(), steps[i].position) << "step " << i;
        EXPECT_EQ(log, steps[i].log) << "step " << i;
    }
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST(TweenSequence, KillWithCompletionPutsEveryTweenAtItsEnd) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("item");
    eng::Transform* t = go->transform();
    int callbacks = 0, completed = 0;
    // Made ahead and kept in a handle so that the test can ask about it after the kill. Placing it
    // in the sequence leaves the handle usable.
    auto y = Tweens::LocalMoveY(t, 3.0f, 0.5f);
    auto seq = Tweens::Sequence()
                   .Append(Tweens::LocalMoveX(t, 2.0f, 0.5f))
                   .AppendCallback([&] { ++callbacks; })
                   .Append(y)
                   .OnComplete([&] { ++completed; });
    engine.Frame(kQuarter);
    // At 0.25 s x is half way and y, due at 0.5 s, has not begun. Completing must bring both to
    // their ends, the unstarted one too, which gives (2, 3, 0).
    seq.Kill(true);
    EXPECT_EQ(t->localPosition(), glm::vec3(2, 3, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(callbacks, 0) << "timeline callbacks are skipped by a completing kill";
    EXPECT_FALSE(y.IsActive()) << "its tweens end with it";
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST(TweenSequence, EndlessRestartLoopReturnsToTheStartEachRepetition) {
    // The blink of a shield: "flash" up to 2 and on to 5, again and again, while the item
    // also slides along x.
    eng::Engine engine;
    auto* go = engine.CreateGameObject("shield");
    eng::Material material;
    // The tweens read their start value from the material, so the value must be there before the
    // first step.
    material.SetFloat("flash", 0.0f);
    int completed = 0;
    auto seq = Tweens::Sequence(go);
    seq.Append(Tweens::MaterialFloat(go, &material, "flash", 2.0f, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::MaterialFloat(go, &material, "flash", 5.0f, 0.5f).SetEase(Ease::Linear))
        .Join(Tweens::LocalMoveX(go->transform(), 3.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(-1)
        .OnComplete([&] { ++completed; });
    // One pass takes 1 s, so the fourth step lands on its end, which is also the start of the next
    // pass. It therefore reads 0 for both values, and never 5 or 3.
    const float flash[] = {1, 2, 3.5f, 0};
    const float x[] = {0, 0, 1.5f, 0};
    // Three rounds show that the start values are kept from the first pass. If the second tween
    // read its start again, or were rewound last, flash would not come back to 0.
    for (int repetition = 0; repetition < 3; ++repetition)
        for (int i = 0; i < 4; ++i) {
            engine.Frame(kQuarter);
            EXPECT_EQ(material.GetFloat("flash"), flash[i]) << repetition << "/" << i;
            EXPECT_EQ(go->transform()->localPosition().x, x[i]) << repetition << "/" << i;
        }
    EXPECT_TRUE(seq.IsActive());
    EXPECT_EQ(completed, 0);
    seq.Kill();
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST(TweenSequence, LoopsOfTweensOnOneValueFollowTheTimelineAtAnyStep) {
    // "flash" 0 -> 2 over 0.5 s, then -> 5 over 0.5 s. Wherever a step lands, the value is
    // the one at that point of the timeline: played back, the earlier tween must win over
    // the start value of the later one.
    auto flashAt = [](double position) {
        // Takes a position from 0 to 1 s within one pass. The first tween climbs 2 in half a
        // second, which is 4 per second, and the second climbs 3, which is 6 per second; 0.75
        // gives 2 + 6 * 0.25 = 3.5.
        return position < 0.5 ? 4.0 * position : 2.0 + 6.0 * (position - 0.5);
    };
    // The steps are chosen by where they land: 0.25 hits the borders between the tweens, 0.4 and
    // 0.6 jump across them, and 1.25 is longer than a whole pass.
    for (const LoopType type : {LoopType::Restart, LoopType::Yoyo})
        for (const float dt : {kQuarter, 0.4f, 0.6f, 1.25f}) {
            eng::Engine engine;
            auto* go = engine.CreateGameObject("shield");
            eng::Material material;
            material.SetFloat("flash", 0.0f);
            Tweens::Sequence(go)
                .Append(
                    Tweens::MaterialFloat(go, &material, "flash", 2.0f, 0.5f).SetEase(Ease::Linear))
                .Append(
                    Tweens::MaterialFloat(go, &material, "flash", 5.0f, 0.5f).SetEase(Ease::Linear))
                .SetLoops(-1, type);
            double time = 0;
            for (int i = 0; i < 12; ++i) {
                engine.Frame(dt);
                time += dt;
                // A pass lasts 1 s, so the floor of the time is the number of passes done. The
                // floats 0.4f and 0.6f lie slightly above their decimal values, so five steps of
                // 0.4 come out just past 2 s; landing just below would mean almost 5 instead of 0
                // in a restart loop.
                const double repetition = std::floor(time);
                const double into = time - repetition;
                // In a yoyo the odd passes run backwards. At 1.2 s one pass is done and 0.2 s of
                // the way back, so the position is 0.8 and the value 2 + 6 * 0.3 = 3.8.
                const bool back = type == LoopType::Yoyo && std::fmod(repetition, 2.0) == 1.0;
                EXPECT_NEAR(material.GetFloat("flash"), flashAt(back ? 1.0 - into : into), 1e-4)
                    << (type == LoopType::Yoyo ? "yoyo" : "restart") << " dt " << dt << " t "
                    << time;
            }
        }

    // An even number of yoyo loops ends at the start, run out or completed.
    for (const bool complete : {false, true}) {
        eng::Engine engine;
        auto* go = engine.CreateGameObject("shield");
        eng::Material material;
        material.SetFloat("flash", 0.0f);
        auto seq = Tweens::Sequence(go)
                       .Append(Tweens::MaterialFloat(go, &material, "flash", 2.0f, 0.5f))
                       .Append(Tweens::MaterialFloat(go, &material, "flash", 5.0f, 0.5f))
                       .SetLoops(2, LoopType::Yoyo);
        // Two passes last 2 s. Three steps of 0.6 s stop at 1.8 s, with the sequence still running
        // for Complete to finish; otherwise the fourth step runs it out, and the limit of ten
        // merely keeps a stuck sequence from looping for ever.
        for (int i = 0; i < (complete ? 3 : 10) && seq.IsActive(); ++i) engine.Frame(0.6f);
        if (complete) seq.Complete();
        EXPECT_FALSE(seq.IsActive());
        EXPECT_EQ(material.GetFloat("flash"), 0.0f) << (complete ? "completed" : "ran out");
    }
}

TEST(Tween, CallbacksMayCreateAndKillTweensDuringAStep) {
    eng::Engine engine;
    float a = 0, b = 0, c = 0;
    int cKilled = 0, aCompleted = 0;
    // Declared before the callback that assigns it, since the lambda holds it by reference.
    eng::TweenHandle made;
    auto tc = FloatTween(&c, 1.0f, 1.0f);
    FloatTween(&a, 1.0f, 0.25f).OnComplete([&] {
        ++aCompleted;
        made = FloatTween(&b, 1.0f, 0.5f);
        tc.Kill();
    });
    tc.OnKill([&] { ++cKilled; });
    engine.Frame(kQuarter);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(aCompleted, 1);
    EXPECT_TRUE(made.IsActive());
    EXPECT_EQ(b, 0.0f) << "a tween made inside a step starts on the next one";
    EXPECT_EQ(cKilled, 1);
    // Taken after the step and not given as a number, so the test does not depend on whether c was
    // advanced before or after the callback killed it.
    const float cAtKill = c;
    engine.Frame(kQuarter);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(c, cAtKill);
    EXPECT_EQ(aCompleted, 1);

    // A tween that kills itself from its own completion does not stop twice.
    int stops = 0;
    // The lambda refers to the handle variable itself, which is filled by the assignment below
    // before any step can run the callback.
    eng::TweenHandle self;
    self =
        FloatTween(&a, 0.0f, 0.25f).OnComplete([&] { self.Kill(true); }).OnKill([&] { ++stops; });
    engine.Frame(kQuarter);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(self.IsActive());
}

TEST(Tween, ClearingOrSteppingFromACallbackMidStep) {
    // Cleared: the tweens after it in the step are not advanced, and one made after the
    // clear starts on the next step.
    {
        eng::Engine engine;
        float a = 0, b = 0, c = 0;
        eng::TweenHandle made;
        FloatTween(&a, 1.0f, 0.25f).OnComplete([&] {
            engine.tweens().Clear();
            made = FloatTween(&c, 1.0f, 0.5f);
        });
        auto later = FloatTween(&b, 1.0f, 1.0f);
        // The tweens are stepped in the order they were made, so the clear in a's callback comes
        // before b's turn. Otherwise b would read 0.25 here.
        engine.Frame(kQuarter);
        EXPECT_EQ(a, 1.0f);
        EXPECT_EQ(b, 0.0f);
        EXPECT_EQ(c, 0.0f);
        EXPECT_FALSE(later.IsActive());
        EXPECT_TRUE(made.IsActive());
        EXPECT_EQ(engine.tweens().ActiveCount(), 1);
        engine.Frame(kQuarter);
        EXPECT_EQ(b, 0.0f);
        EXPECT_EQ(c, 0.5f);
    }
    // Stepped again from within: the inner step advances the rest once more, and the list
    // is pruned only once the outer step is done with it.
    {
        eng::Engine engine;
        float a = 0, b = 0;
        // The tween of a must already count as ended when its completion runs, or the inner step
        // would complete it again and the calls would never stop nesting.
        FloatTween(&a, 1.0f, 0.25f).OnComplete([&] { engine.tweens().Step(kQuarter); });
        FloatTween(&b, 1.0f, 1.0f);
        engine.Frame(kQuarter);
        EXPECT_EQ(a, 1.0f);
        EXPECT_EQ(b, 0.5f) << "advanced by the inner step and by the outer one";
        EXPECT_EQ(engine.tweens().ActiveCount(), 1);
        engine.Frame(kQuarter);
        // The clock of b has 0.5 s from the nested steps and 0.25 s from this one. The callback is
        // not run again, so this step counts once.
        EXPECT_EQ(b, 0.75f);
    }
}

TEST(TweenShake, StaysWithinStrengthFadesAndEndsAtTheStart) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("camera");
    eng::Transform* t = go->transform();
    const glm::vec3 start(1, 2, 3);
    t->SetLocalPosition(start);
    const float strength = 0.8f, duration = 0.5f;
    auto shake = Tweens::ShakePosition(t, duration, strength, 10, 90, false, true);
    float farthest = 0, lateFarthest = 0;
    // Kept as a whole number because the last tenth is picked by index: 60 * 9 / 10 = 54, so
    // frames 54 to 59 count as late.
    const int frames = 60;  // 0.5 s at 120 Hz
    for (int i = 0; i < frames; ++i) {
        engine.Frame(1.0f / 120);
        // The distance from the rest position, whatever its direction, since the strength limits
        // the length of the offset.
        const float d = glm::length(t->localPosition() - start);
        farthest = std::max(farthest, d);
        if (i >= frames * 9 / 10) lateFarthest = std::max(lateFarthest, d);
    }
    if (shake.IsActive()) engine.Frame(1.0f / 120);  // rounding of the summed steps
    EXPECT_FALSE(shake.IsActive());
    // Exact, because a small leftover would add up over repeated shakes and let the camera drift.
    EXPECT_EQ(t->localPosition(), start);
    EXPECT_LE(farthest, strength + 1e-5f);
    EXPECT_GT(farthest, strength * 0.5f) << "it does shake";
    EXPECT_LT(lateFarthest, strength * 0.25f) << "fading out";

    // The camera's use: a shake, then back to the rest position.
    auto seq = Tweens::Sequence(go)
                   .Append(Tweens::ShakePosition(t, duration, strength, 10, 90, false, true))
                   .Append(Tweens::LocalMove(t, glm::vec3(0.0f), 0.3f));
    // 120 frames make 1 s, enough for the 0.5 s shake and the 0.3 s move. The check on IsActive
    // stops early once both are done.
    for (int i = 0; i < 120 && seq.IsActive(); ++i) engine.Frame(1.0f / 120);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(t->localPosition(), glm::vec3(0.0f));
}

// Ended sequences and shakes give their buffers to later ones; nothing of theirs may run.
TEST(TweenSequence, LaterSequencesAndShakesRunOnlyWhatIsTheirs) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("item");
    eng::Transform* t = go->transform();
    Log log;
    auto note = [&log](std::string s) { return [&log, s] { log.push_back(s); }; };
    Tweens::Sequence(go)
        .AppendCallback(note("first a"))
        .Append(Tweens::LocalMoveX(t, 1.0f, 0.25f))
        .AppendCallback(note("first b"));
    Tweens::ShakePosition(t, 0.25f, 0.5f, 20, 90, false, true);
    // One second, well past the quarter second that both last, so they have ended and their
    // buffers are free for the second half of the test.
    for (int i = 0; i < 4; ++i) engine.Frame(kQuarter);
    ASSERT_EQ(log, (Log{"first a", "first b"}));
    ASSERT_EQ(engine.tweens().ActiveCount(), 0);

    log.clear();
    t->SetLocalPosition(glm::vec3(0.0f));
    // The sequence has one callback where the first had two, and the shake below passes 2 where
    // the earlier one passed 20. Being smaller than what they follow, they would let anything left
    // in a reused buffer show up.
    auto second = Tweens::Sequence(go).AppendInterval(0.25f).AppendCallback(note("second"));
    auto shake = Tweens::ShakePosition(t, 0.25f, 0.5f, 2, 90, false, true);
    for (int i = 0; i < 4; ++i) engine.Frame(kQuarter);
    EXPECT_EQ(log, Log{"second"});
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(t->localPosition(), glm::vec3(0.0f)) << "the shake ends where it began";
}

TEST(Tween, MaterialAndGenericValueTweens) {
    eng::Engine engine;
    auto* go = engine.CreateGameObject("background");
    eng::Material material;
    material.SetColor("ColorCustom", eng::Color{0, 0, 0, 1});
    material.SetFloat("flash", 1.0f);
    auto colour = Tweens::MaterialColor(go, &material, "ColorCustom", eng::Color{1, 0.5f, 0, 0}, 1)
                      .SetEase(Ease::Linear);
    auto flash = Tweens::MaterialFloat(go, &material, "flash", 3.0f, 1).SetEase(Ease::Linear);
    glm::vec3 point(0.0f);
    Tweens::To(
        go, [&] { return point; }, [&](const glm::vec3& p) { point = p; }, glm::vec3(4, 0, -4), 1)
        .SetEase(Ease::Linear);
    engine.Frame(kQuarter);
    engine.Frame(kQuarter);
    // At half time each channel is half way, alpha included, which falls from 1 to 0 and so reads
    // 0.5. These fractions are exact in binary, which allows an exact comparison.
    EXPECT_EQ(material.GetColor("ColorCustom"), (eng::Color{0.5f, 0.25f, 0, 0.5f}));
    EXPECT_EQ(material.GetFloat("flash"), 2.0f);
    EXPECT_EQ(point, glm::vec3(2, 0, -2));

    // Keyed by the material: a new fade cuts the running one short from the current colour.
    EXPECT_EQ(Tweens::Kill(&material), 2);
    EXPECT_FALSE(colour.IsActive());
    EXPECT_FALSE(flash.IsActive());
    Tweens::MaterialColor(go, &material, "ColorCustom", eng::Color{0.5f, 0.25f, 1, 1}, 0.5f)
        .SetEase(Ease::Linear);
    engine.Frame(kQuarter);
    // The new fade starts from (0.5, 0.25, 0, 0.5), where the old one was cut off. Half way to its
    // end, blue is 0.5 and alpha is 0.75, while red and green already match.
    EXPECT_EQ(material.GetColor("ColorCustom"), (eng::Color{0.5f, 0.25f, 0.5f, 0.75f}));
    engine.Frame(kQuarter);
    engine.Frame(kQuarter);
    EXPECT_EQ(material.GetColor("ColorCustom"), (eng::Color{0.5f, 0.25f, 1, 1}));
    // This tween works on no material, so the kill above passed it by and it finished its 1 s.
    EXPECT_EQ(point, glm::vec3(4, 0, -4));
}

TEST(TweenSequence, ATweenThatRanAloneIsDrivenOnlyByTheSequenceOnceItIsPlaced) {
    eng::Engine engine;
    float v = 0;
    auto tween = FloatTween(&v, 1.0f, 1.0f);
    engine.Frame(kQuarter);
    ASSERT_EQ(v, 0.25f);
    auto seq = Tweens::Sequence().AppendInterval(0.5f).Append(tween);
    EXPECT_EQ(engine.tweens().ActiveCount(), 1) << "only the sequence runs at the top";
    // Once placed, the tween starts afresh at 0.5 s with its full 1 s, from the 0.25 it had
    // reached alone. At 0.75 s a quarter of the remaining 0.75 is added, and at 1 s a half of it.
    const float expected[] = {0.25f, 0.25f, 0.25f + 0.75f * 0.25f, 0.25f + 0.75f * 0.5f};
    for (size_t i = 0; i < std::size(expected); ++i) {
        engine.Frame(kQuarter);
        EXPECT_EQ(v, expected[i]) << "step " << i;
    }
    EXPECT_TRUE(seq.IsActive());
}

TEST(TweenSequence, BadPlacementsAreRefusedWithAWarning) {
    eng::Engine engine;
    // In place before the first bad call, so that all of the warnings are counted.
    eng::TestLogSink sink;
    float v = 0;
    auto tween = FloatTween(&v, 1, 1);
    auto first = Tweens::Sequence().Append(tween);
    auto second = Tweens::Sequence().Append(tween);  // already placed
    // The refused tween adds no length, and the sequence stays a valid, empty one that the later
    // lines can still use.
    EXPECT_EQ(second.Duration(), 0.0f);
    second.Append(eng::TweenHandle());  // nothing
    first.Append(second);               // no nesting
    EXPECT_EQ(first.Duration(), 1.0f);
    engine.Frame(kQuarter);
    // The step above has started the sequence, and from then on its timeline is fixed, so the
    // length stays 1.
    first.AppendInterval(1);  // already playing
    EXPECT_EQ(first.Duration(), 1.0f);
    // One warning for each refusal: the tween placed twice, the empty handle, the nested sequence
    // and the late interval.
    EXPECT_EQ(sink.Count(eng::LogLevel::Warning), 4);
    // The refusals have done no harm to the first sequence, which still drives its tween, once per
    // step.
    EXPECT_EQ(v, 0.25f);
}

}  // namespace
