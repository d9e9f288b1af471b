// Sound output through OpenAL Soft (the silent null device in tests) and the game's clips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/openal_audio_backend.h"

namespace eng::platform {
namespace {

// Tests the OpenAL backend on its own, voice by voice, then driven by a whole Engine, and finally
// decodes the game's own clips without it. The fixture opens a new backend before each of its
// tests, and these feed it constant-valued clips built in memory, so they need no sound files.
// Clip data reaches a voice directly through SetClip or by way of an AudioSource, and the outcome
// is read back through IsPlaying and bufferCount.
AudioClipData Tone(float seconds, int channels = 1) {
    AudioClipData clip;
    clip.sampleRate = 22050;
    clip.channels = channels;
    // The length is cut to whole frames before the channel count multiplies it, so no frame is
    // left half filled: 0.2 s in stereo gives 4410 frames, 8820 samples.
    clip.samples.assign(static_cast<size_t>(seconds * 22050) * channels, 1000);
    return clip;
}

class PlatformAudio : public testing::Test {
protected:
    void SetUp() override {
        backend_ = OpenALAudioBackend::Open();
        // A skip in SetUp keeps the test body from running, so the tests use backend_ without a
        // null check.
        if (!backend_) GTEST_SKIP() << "OpenAL has no device, not even the null one";
    }
    std::unique_ptr<OpenALAudioBackend> backend_;
};

TEST_F(PlatformAudio, VoicesPlayLoopAndStop) {
    const AudioClipData clip = Tone(0.5f);
    const ObjectId id{7, 1};
    const VoiceId voice = backend_->CreateVoice();
    ASSERT_NE(voice, kNoVoice);
    backend_->SetClip(voice, id, &clip);
    backend_->SetGain(voice, 0.5f);
    // Looping keeps the half-second clip from running out by itself, so the silence checked below
    // can only come from Stop.
    backend_->SetLoop(voice, true);
    backend_->Play(voice);
    EXPECT_TRUE(backend_->IsPlaying(voice));
    backend_->Play(voice);  // a restart keeps it playing
    EXPECT_TRUE(backend_->IsPlaying(voice));
    backend_->Stop(voice);
    EXPECT_FALSE(backend_->IsPlaying(voice));

    // Without a clip, playing ends at once.
    backend_->SetClip(voice, {}, nullptr);
    backend_->Play(voice);
    EXPECT_FALSE(backend_->IsPlaying(voice));

    backend_->DestroyVoice(voice);
    EXPECT_FALSE(backend_->IsPlaying(voice));
    backend_->DestroyVoice(voice);  // unknown ids are ignored
    backend_->Play(12345);
    EXPECT_FALSE(backend_->IsPlaying(12345));
}

TEST_F(PlatformAudio, OneBufferPerClipReleasedWhenTheClipIsUnloaded) {
    Engine engine;
    engine.assets().RegisterAudioClip("Audio/Test/Tone", Tone(0.2f, 2));
    auto* clip = engine.assets().Load<AudioClip>("Audio/Test/Tone");
    ASSERT_NE(clip, nullptr);
    const VoiceId a = backend_->CreateVoice(), b = backend_->CreateVoice();
    backend_->SetClip(a, clip->id(), &clip->data());
    // The same clip id on a second voice must reuse the first voice's buffer, hence two voices and
    // a count of 1.
    backend_->SetClip(b, clip->id(), &clip->data());
    EXPECT_EQ(backend_->bufferCount(), 1);

    engine.assets().Unload("Audio/Test/Tone");
    backend_->Step(0.01f);
    EXPECT_EQ(backend_->bufferCount(), 1);  // still held by the voices
    backend_->DestroyVoice(a);
    backend_->DestroyVoice(b);
    // Nothing holds the buffer now: the clip is unloaded and both voices are gone. The count is
    // read only after a Step, so the test does not require DestroyVoice itself to free it.
    backend_->Step(0.01f);
    EXPECT_EQ(backend_->bufferCount(), 0);
}

TEST_F(PlatformAudio, EngineAudioSourcesDriveOpenALSources) {
    EngineOptions options;
    // The engine takes ownership here and backend_ becomes null, so the checks below reach the
    // backend through engine.audio().
    options.audioBackend = std::move(backend_);
    Engine engine(std::move(options));
    engine.assets().RegisterAudioClip("Audio/Test/Loop", Tone(0.3f));
    auto* source = engine.CreateGameObject("AudioSource")->AddComponent<AudioSource>();
    source->clip = engine.assets().Load<AudioClip>("Audio/Test/Loop");
    source->loop = true;
    source->volume = 0.3f;
    source->Play();
    engine.Frame(1.0f / 120);
    EXPECT_TRUE(engine.audio().backend().IsPlaying(source->voice()));
    // No frame runs between Stop and the check, so Stop must reach the backend at once, whereas
    // Play was given a frame first.
    source->Stop();
    EXPECT_FALSE(engine.audio().backend().IsPlaying(source->voice()));
}

TEST(PlatformAudioNoDevice, RunsSilentlyWithOneWarning) {
    // OpenAL reads its driver list once per process: check in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, which keeps the changed environment out of the other
    // tests. Its exit code is the verdict: 0 only for a headless backend and exactly one warning,
    // with the expected text.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            TestLogSink log;
            std::unique_ptr<AudioBackend> backend = CreateAudioBackend();
            const bool silent = dynamic_cast<HeadlessAudioBackend*>(backend.get()) != nullptr;
            const bool oneWarning =
                log.Count(LogLevel::Warning) == 1 &&
                log.Contains(LogLevel::Warning, "audio: no sound device, the game plays silently");
            std::exit(silent && oneWarning ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PlatformAudioClips, TheGameClipsDecodeAsShortLoops) {
    EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    Engine engine(std::move(options));
    struct Clip {
        const char* path;
        float minSeconds, maxSeconds;
    };
    const Clip clips[] = {{"Audio/Music/BG", 8, 20},
                          {"Audio/Music/BG2", 8, 20},
                          {"Audio/Music/BG3", 8, 20},
                          {"Audio/VFX/Jump", 0.1f, 2},
                          {"Audio/VFX/Prop_Circle_Sfx", 0.1f, 3}};
    std::set<float> lengths;
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.path);
        auto* clip = engine.assets().Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        int peak = 0;
        // Widening to int gives the lowest sample, -32768, a positive counterpart. A clip with no
        // samples leaves peak at 0 and fails the check below.
        for (int16_t s : clip->data().samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << "not silent";
        lengths.insert(clip->length());
    }
    // The set merges equal lengths, so two paths that load the same recording would leave 4
    // entries.
    EXPECT_EQ(lengths.size(), 5u) << "three distinct tracks and two effects";
}

}  // namespace
}  // namespace eng::platform
