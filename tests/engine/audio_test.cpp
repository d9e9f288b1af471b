/*
 * Checks that a playing source, the voice it drives in the headless backend and the engine clock
 * stay in step. The fixture registers a half-second silent clip, builds an engine around a backend
 * it can still inspect, and puts one source on one object. Tests set the source's fields, call
 * Play and then step whole frames, since changes such as a new volume or a destroyed object reach
 * the backend during a frame. Results are read from both the source and the backend.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/assets.h"
#include "engine/audio/audio_fade.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

constexpr float kDt = 1.0f / 120;

// At 1000 mono samples per second one sample lasts a millisecond, so Silence(0.5f) holds 500
// samples.
eng::AudioClipData Silence(float seconds) {
    eng::AudioClipData data;
    data.sampleRate = 1000;
    data.channels = 1;
    data.samples.assign(static_cast<size_t>(seconds * 1000), 0);
    return data;
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : engine_(MakeOptions()) {
        engine_.assets().RegisterAudioClip("Audio/Half", Silence(0.5f));
        clip_ = engine_.assets().Load<eng::AudioClip>("Audio/Half");
        object_ = engine_.CreateGameObject("AudioSource");
        source_ = object_->AddComponent<eng::AudioSource>();
    }

    eng::EngineOptions MakeOptions() {
        eng::EngineOptions options;
        auto backend = std::make_unique<eng::HeadlessAudioBackend>();
        // The raw pointer is taken before the move, because ownership passes on with the options
        // and the tests still need to look inside the backend.
        backend_ = backend.get();
        options.audioBackend = std::move(backend);
        return options;
    }

    void RunFor(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under an integer does
        // not lose one: 0.45 s runs 54 frames, 0.55 s runs 66.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) engine_.Frame(kDt);
    }

    // Must stay declared before engine_: MakeOptions sets it while engine_ is being initialised,
    // and a later declaration would let the nullptr initialiser wipe the pointer.
    eng::HeadlessAudioBackend* backend_ = nullptr;
    eng::Engine engine_;
    eng::AudioClip* clip_ = nullptr;
    eng::GameObject* object_ = nullptr;
    eng::AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, PlayingStateFollowsTheClipOnTheEngineClock) {
    struct Case {
        bool loop;
        float elapsed;
        bool playing;
    };
    // The clip lasts 60 frames. 54 frames fall short of its end, 66 go past it, and 3 seconds take
    // the looping source round several times.
    const Case cases[] = {
        {false, 0.45f, true}, {false, 0.55f, false}, {true, 0.55f, true}, {true, 3.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " after " << c.elapsed);
        source_->clip = clip_;
        source_->loop = c.loop;
        source_->Play();
        EXPECT_TRUE(source_->isPlaying());
        RunFor(c.elapsed);
        EXPECT_EQ(source_->isPlaying(), c.playing);
        // The headless voice keeps the same time as the source.
        EXPECT_EQ(backend_->IsPlaying(source_->voice()), c.playing);
        if (c.playing) {
            EXPECT_GE(source_->time(), 0.0f);
            EXPECT_LT(source_->time(), 0.5f);
        }
        source_->Stop();
    }
}

TEST_F(AudioSourceTest, StopEndsPlaybackAndPlayRestartsFromTheBeginning) {
    source_->clip = clip_;
    source_->Play();
    RunFor(0.3f);
    source_->Play();  // restart
    // Without the restart 0.6 s would have passed, beyond the 0.5 s clip, and the next check would
    // fail.
    RunFor(0.3f);
    EXPECT_TRUE(source_->isPlaying()) << "a restart runs the whole clip again";
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FALSE(backend_->IsPlaying(source_->voice()));
    EXPECT_EQ(source_->time(), 0.0f);
}

TEST_F(AudioSourceTest, SourceWithoutClipOrWithUnloadedClipReportsNotPlayingOnceStepped) {
    source_->Play();
    // Play by itself does not look for a clip; the missing one is noticed when the next frame
    // steps the source.
    EXPECT_TRUE(source_->isPlaying());
    engine_.Frame(kDt);
    EXPECT_FALSE(source_->isPlaying());

    source_->clip = clip_;
    source_->loop = true;
    source_->Play();
    engine_.Frame(kDt);
    engine_.assets().Unload("Audio/Half");
    engine_.Frame(kDt);
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffStopsTheSourceForGood) {
    source_->clip = clip_;
    source_->loop = true;
    source_->Play();
    engine_.Frame(kDt);
    object_->SetActive(false);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FALSE(backend_->IsPlaying(source_->voice()));

    eng::TestLogSink log;
    source_->Play();  // refused while off
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);

    object_->SetActive(true);
    engine_.Frame(kDt);
    EXPECT_FALSE(source_->isPlaying()) << "switching on does not resume";
}

TEST_F(AudioSourceTest, VolumeReachesTheVoiceClampedAndTheVoiceGoesWithTheObject) {
    source_->clip = clip_;
    source_->loop = true;
    source_->volume = 0.25f;
    source_->Play();
    // Play hands the starting volume to the voice at once, with no frame in between.
    EXPECT_FLOAT_EQ(backend_->Gain(source_->voice()), 0.25f);
    source_->volume = 3.0f;  // a fade overshooting or a bad value
    engine_.Frame(kDt);
    EXPECT_FLOAT_EQ(backend_->Gain(source_->voice()), 1.0f);
    EXPECT_EQ(backend_->liveVoiceCount(), 1);
    EXPECT_EQ(engine_.audio().sources().size(), 1u);

    engine_.Destroy(object_);
    engine_.Frame(kDt);
    EXPECT_EQ(backend_->liveVoiceCount(), 0);
    EXPECT_TRUE(engine_.audio().sources().empty());
}

TEST_F(AudioSourceTest, FadeMovesTheVolumeAndEndsWithTheSource) {
    source_->clip = clip_;
    source_->loop = true;
    source_->volume = 0.0f;
    source_->Play();
    eng::TweenHandle fade = eng::AudioFade(source_, 1.0f, 2.0f);
    RunFor(1.0f);
    EXPECT_GT(source_->volume, 0.0f);
    EXPECT_LT(source_->volume, 1.0f);
    // Together 246 frames, or 2.05 s, so the two-second fade ends with a few frames to spare for
    // rounding.
    RunFor(1.05f);
    EXPECT_FLOAT_EQ(source_->volume, 1.0f);
    EXPECT_FLOAT_EQ(backend_->Gain(source_->voice()), 1.0f);
    EXPECT_FALSE(fade.IsActive());

    // This fade still has its full two seconds to go, so what ends it is the destruction of its
    // source.
    fade = eng::AudioFade(source_, 0.0f, 2.0f);
    engine_.Destroy(object_);
    engine_.Frame(kDt);
    EXPECT_FALSE(fade.IsActive());
}

TEST(AudioSystem, NullBackendMeansHeadless) {
    eng::AudioSystem audio(nullptr);
    EXPECT_NE(dynamic_cast<eng::HeadlessAudioBackend*>(&audio.backend()), nullptr);
}

}  // namespace
