#include "apps/sim/sound_mixdown.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/passed_tutorial.h"
#include "apps/sim/simulator.h"
#include "game/audio/sound_cues.h"
#include "game/audio/sound_mix.h"
#include "game/gameplay/game_control.h"
#include "tests/support/temp_dir.h"

namespace spinhole::sim {
namespace {

constexpr int kRate = 1000;

// Clips of constant full-scale samples, the worst a clip can be: any sum shows at once.
struct FullScaleClips {
    std::map<std::string, std::vector<float>> clips;
    FullScaleClips() {
        clips["Music/BG"].assign(10 * kRate, 1.0f);
        clips["Music/BG2"].assign(10 * kRate, -1.0f);
        for (const char* effect : {"VFX/A", "VFX/B", "VFX/C", "VFX/D", "VFX/E", "VFX/F"})
            clips[effect].assign(kRate / 2, 1.0f);
    }
    ClipSamples source() const {
        return [this](const std::string& path) -> const std::vector<float>* {
            auto it = clips.find(path);
            return it == clips.end() ? nullptr : &it->second;
        };
    }
};

MixdownOptions Window(double from, double seconds) {
    MixdownOptions o;
    o.from = from;
    o.seconds = seconds;
    o.rate = kRate;
    return o;
}

float SampleAt(const Mixdown& mix, const MixdownOptions& o, double t) {
    return mix.samples.at(static_cast<size_t>((t - o.from) * o.rate));
}

TEST(SoundMixdown, ReadsOnlyTheTracesSoundLinesAndRefusesBrokenOnes) {
    std::istringstream trace(
        R"({"t":0.0,"frame":0,"kind":"scene","name":"Game"})"
        "\n"
        R"({"t":0.0167,"frame":2,"kind":"sound","op":"music","path":"Music/BG2"})"
        "\n"
        R"({"t":1.25,"frame":150,"kind":"event","type":"OnCollider","payload":[]})"
        "\n"
        R"({"t":1.25,"frame":150,"kind":"sound","op":"effect","path":"VFX/Bounce1"})"
        "\n");
    std::vector<SoundCall> calls;
    std::string error;
    ASSERT_TRUE(ReadSoundCalls(trace, calls, error)) << error;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].music);
    EXPECT_EQ(calls[1].path, "VFX/Bounce1");
    EXPECT_DOUBLE_EQ(calls[1].t, 1.25);

    std::istringstream broken("{\"kind\":\"sound\", oops\n");
    calls.clear();
    EXPECT_FALSE(ReadSoundCalls(broken, calls, error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(SoundMixdown, TheBusiestSecondIsTheWindowWithTheMostEffectStarts) {
    std::vector<SoundCall> calls = {{0.0, true, "Music/BG"}};
    for (double t : {1.0, 5.0, 5.2, 5.9, 6.5, 9.0}) calls.push_back({t, false, "VFX/A"});
    EXPECT_DOUBLE_EQ(BusiestSecond(calls), 5.0);
}

// However many effects fire together, at full scale on top of full-scale music, the sum
// keeps below -1 dBFS, and one clip never sounds on more than its voices.
TEST(SoundMixdown, NoPileOfEffectsOverFullScaleMusicPassesTheCeiling) {
    FullScaleClips clips;
    std::vector<SoundCall> calls = {{0.0, true, "Music/BG"}};
    for (int i = 0; i < 40; ++i)  // forty starts within a tenth of a second, six clips
        calls.push_back({2.0 + i * 0.0025, false, std::string("VFX/") + char('A' + i % 6)});
    const MixdownOptions o = Window(1.5, 2.0);
    const Mixdown mix = RenderSounds(calls, clips.source(), o);
    EXPECT_LE(mix.peak, sound_mix::kPeakCeiling);
    EXPECT_EQ(mix.maxVoices, 6 * sound_mix::kVoicesPerClip);
    // Music alone before the effects, at its gain; ducked under them.
    EXPECT_FLOAT_EQ(SampleAt(mix, o, 1.9), sound_mix::kMusicGain);
    const float ducked = sound_mix::kMusicGain * sound_mix::kDuckedMusic;
    const float effects = sound_mix::kEffectGain * sound_mix::kFullVoices;
    EXPECT_NEAR(SampleAt(mix, o, 2.3), ducked + effects, 1e-4);
}

TEST(SoundMixdown, AClipFiredOverItsVoicesStopsItsOldest) {
    FullScaleClips clips;
    // Five starts of A 0.1 s apart: the fifth stops the first, so at 0.45 s, just after the
    // first would have ended anyway, four sound; one voice alone plays at the full gain.
    std::vector<SoundCall> calls;
    for (int i = 0; i < 5; ++i) calls.push_back({0.1 * i, false, "VFX/A"});
    const MixdownOptions o = Window(0.0, 1.0);
    const Mixdown mix = RenderSounds(calls, clips.source(), o);
    EXPECT_EQ(mix.maxVoices, sound_mix::kVoicesPerClip);
    EXPECT_NEAR(SampleAt(mix, o, 0.85), sound_mix::kEffectGain, 1e-4);  // only the last
    EXPECT_NEAR(SampleAt(mix, o, 0.05), sound_mix::kEffectGain, 1e-4);
}

TEST(SoundMixdown, ALaterTrackCrossFadesOverTheManagersFade) {
    FullScaleClips clips;
    // BG at +1, BG2 at -1: half-way through the fade they cancel.
    const std::vector<SoundCall> calls = {{0.0, true, "Music/BG"}, {3.0, true, "Music/BG2"}};
    const MixdownOptions o = Window(2.0, 4.0);
    const Mixdown mix = RenderSounds(calls, clips.source(), o);
    EXPECT_NEAR(SampleAt(mix, o, 2.5), sound_mix::kMusicGain, 1e-4);
    EXPECT_NEAR(SampleAt(mix, o, 4.0), 0.0f, 1e-3);
    EXPECT_NEAR(SampleAt(mix, o, 5.5), -sound_mix::kMusicGain, 1e-4);
}

// Every clip the game names is in the assets, sounds, and (but the music) is short.
TEST(SoundMixdown, EveryClipTheGameNamesIsThereAndHeard) {
    std::vector<std::string> names = {std::string(sound::kBarrierBreak),
                                      std::string(sound::kMultiplierUp),
                                      std::string(sound::kLevelUp),
                                      std::string(sound::kDeathHole),
                                      std::string(sound::kDeathBlock),
                                      std::string(sound::kCountdownTick),
                                      std::string(sound::kCountdownGo),
                                      std::string(sound::kNewBest),
                                      std::string(sound::kClick),
                                      std::string(sound::kSwitch),
                                      "VFX/Jump",
                                      "VFX/Prop_Circle_Sfx"};
    for (int combo = 1; combo <= sound::kBounceSteps; ++combo)
        names.emplace_back(sound::BounceClip(combo));
    for (int score : {1, 2, 3, 5, 10}) names.emplace_back(sound::ScoreBallClip(score, false));
    names.emplace_back(sound::ScoreBallClip(1, true));
    for (int prop = 1; prop <= 7; ++prop)
        if (!sound::PropClip(prop).empty()) names.emplace_back(sound::PropClip(prop));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "each event its own clip";

    const ClipSamples clips = AssetClips({}, 22050);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<float>* samples = clips(name);
        ASSERT_NE(samples, nullptr);
        float peak = 0.0f;
        for (float s : *samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.2f);
        EXPECT_LT(samples->size(), 22050u * 3 / 2);
    }
}

// The busiest second of a full-field run (an invincible ball, played until the spawner's
// caps are reached and beyond), rendered from the trace with the game's clips.
TEST(SoundMixdown, TheBusiestSecondOfAFullFieldRunStaysBelowTheCeiling) {
    const testing_support::TempDir temp("spinhole-mixdown-test");
    const std::filesystem::path& folder = temp.path;
    WritePassedTutorial((folder / "data").string());
    SimOptions options;
    options.seed = 12;
    options.seconds = 300.0;
    options.autoplay = true;
    options.dataDir = (folder / "data").string();
    options.traceFile = (folder / "trace.jsonl").string();
    {
        Simulator sim(options);
        sim.Begin();
        GameControl::instance()->debugMode = true;  // the run never ends
        while (sim.now() < options.seconds) sim.Step();
        sim.Finish();
    }
    std::ifstream trace(options.traceFile);
    std::vector<SoundCall> calls;
    std::string error;
    ASSERT_TRUE(ReadSoundCalls(trace, calls, error)) << error;
    MixdownOptions o;
    o.from = BusiestSecond(calls);
    o.seconds = 1.0;
    const auto starts = std::count_if(calls.begin(), calls.end(), [&](const SoundCall& c) {
        return !c.music && c.t >= o.from && c.t < o.from + 1.0;
    });
    EXPECT_GE(starts, 10) << "a busy second";
    const Mixdown mix = RenderSounds(calls, AssetClips({}, o.rate), o);
    EXPECT_LE(mix.peak, sound_mix::kPeakCeiling) << PeakDbfs(mix.peak) << " dBFS";
    EXPECT_GT(mix.peak, 0.1f) << "heard at all";
}

}  // namespace
}  // namespace spinhole::sim
