// Sound output through OpenAL Soft (the silent null device in tests) and the game's clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/audio_stream.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/openal_audio_backend.h"
#include "tests/support/temp_dir.h"

namespace eng::platform {
namespace {

// Exercises sound playback from single voices up to a running engine. The fixture tests drive an
// OpenALAudioBackend directly, or move it into an Engine and go through an AudioSource, while the
// remaining suites compare streamed reads with a whole decode, check refusals and the fallback
// without a device, and measure the packaged clips. Clips come from Tone, raw samples built in
// memory, or from PackagedClip, an .ogg opened from the assets directory. A voice is created and
// given its clip before Play; after that Step, or the engine's Frame, carries the backend forward.
AudioClipData Tone(float seconds, int channels = 1) {
    AudioClipData clip;
    clip.sampleRate = 22050;
    clip.channels = channels;
    // The cast cuts the length to whole frames before the channel count multiplies it, so a stereo
    // clip never ends on half a frame: 0.2 s in stereo gives 4410 frames, 8820 samples.
    clip.samples.assign(static_cast<size_t>(seconds * 22050) * channels, 1000);
    return clip;
}

class PlatformAudio : public testing::Test {
protected:
    // GTEST_SKIP in SetUp also keeps the test body from running, so the tests below use backend_
    // without a null check.
    void SetUp() override {
        backend_ = OpenALAudioBackend::Open();
        if (!backend_) GTEST_SKIP() << "OpenAL has no device, not even the null one";
    }
    // Owned by the fixture, so each test gets a fresh backend with its own voices and counters; it
    // is null once a test has moved it into an engine.
    std::unique_ptr<OpenALAudioBackend> backend_;
};

TEST_F(PlatformAudio, VoicesPlayLoopAndStop) {
    const AudioClipData clip = Tone(0.5f);
    // A made-up id is enough here, because the backend takes the id and the sample data side by
    // side and no asset system is involved.
    const ObjectId id{7, 1};
    const VoiceId voice = backend_->CreateVoice();
    ASSERT_NE(voice, kNoVoice);
    backend_->SetClip(voice, id, &clip);
    backend_->SetGain(voice, 0.5f);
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
    // Both voices name the same clip id, so they must share one buffer instead of uploading the
    // samples twice.
    backend_->SetClip(b, clip->id(), &clip->data());
    EXPECT_EQ(backend_->bufferCount(), 1);

    engine.assets().Unload("Audio/Test/Tone");
    backend_->Step(0.01f);
    EXPECT_EQ(backend_->bufferCount(), 1);  // still held by the voices
    backend_->DestroyVoice(a);
    backend_->DestroyVoice(b);
    // The count is read only after a Step, which leaves the backend free to release the buffer
    // there and not inside Unload or DestroyVoice.
    backend_->Step(0.01f);
    EXPECT_EQ(backend_->bufferCount(), 0);
}

TEST_F(PlatformAudio, EngineAudioSourcesDriveOpenALSources) {
    EngineOptions options;
    // The engine takes ownership, so from here on the backend is reached through
    // engine.audio().backend() and the fixture's pointer is null.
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
    source->Stop();
    // No Frame runs between Stop and this check: stopping a source has to reach its voice at once.
    EXPECT_FALSE(engine.audio().backend().IsPlaying(source->voice()));
}

AudioClipData PackagedClip(const char* name) {
    AudioClipData clip;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value; on failure the caller goes on with whatever clip holds.
    EXPECT_TRUE(OpenAudioFile(std::string(SPINHOLE_ASSETS_DIR) + "/Audio/" + name + ".ogg", clip));
    return clip;
}

// Loading reads the header alone; playing decodes one piece, and each engine frame at most
// one more per voice until its few buffers are queued; a restart begins from the top.
TEST_F(PlatformAudio, EncodedClipsStreamAPieceAtATime) {
    const AudioClipData music = PackagedClip("Music/BG");
    ASSERT_TRUE(music.encoded);
    EXPECT_TRUE(music.samples.empty());
    constexpr int64_t kPiece = OpenALAudioBackend::kStreamFrames;
    const VoiceId voice = backend_->CreateVoice();
    backend_->SetClip(voice, ObjectId{9, 1}, &music);
    backend_->SetLoop(voice, true);
    EXPECT_EQ(backend_->streamedFrames(), 0);
    backend_->Play(voice);
    EXPECT_TRUE(backend_->IsPlaying(voice));
    // Play decodes the first piece itself, so there is something to hear before any Step.
    EXPECT_EQ(backend_->streamedFrames(), kPiece);
    int64_t before = backend_->streamedFrames();
    for (int frame = 0; frame < 10; ++frame) {
        backend_->Step(1.0f / 120);
        EXPECT_LE(backend_->streamedFrames() - before, kPiece) << "frame " << frame;
        before = backend_->streamedFrames();
    }
    // Ten steps must be enough to fill the whole queue, which needs kStreamBuffers pieces in all,
    // counting the one from Play.
    EXPECT_GE(backend_->streamedFrames(), OpenALAudioBackend::kStreamBuffers * kPiece);
    // One piece from Play plus at most one for each of the ten steps makes 11.
    EXPECT_LE(backend_->streamedFrames(), 11 * kPiece);
    backend_->Stop(voice);
    EXPECT_FALSE(backend_->IsPlaying(voice));
    // streamedFrames is a running total that Stop does not need to reset, so the restart is
    // measured as a difference.
    before = backend_->streamedFrames();
    backend_->Play(voice);
    EXPECT_TRUE(backend_->IsPlaying(voice));
    EXPECT_EQ(backend_->streamedFrames() - before, kPiece);
    backend_->DestroyVoice(voice);
    EXPECT_FALSE(backend_->IsPlaying(voice));
}

// Read in pieces of any size, a clip gives exactly its whole decode, its header's length,
// and a loop goes on from the first sample.
TEST(PlatformAudioStream, PiecesAndLoopsGiveTheWholeClip) {
    for (const char* name : {"VFX/Jump", "VFX/Prop_Circle_Sfx"}) {
        SCOPED_TRACE(name);
        const AudioClipData clip = PackagedClip(name);
        const std::vector<int16_t> whole = DecodeAllSamples(clip);
        // Frames count one sample per channel, hence the product. It is fatal because the loop
        // check below uses whole.size() as the place where the second pass starts.
        ASSERT_EQ(static_cast<int64_t>(whole.size()), clip.frames() * clip.channels);
        // One frame at a time is the smallest read; 997 is prime, so its reads drift across any
        // regular block size; 4096 is a large, even one.
        for (int piece : {1, 997, 4096}) {
            auto stream = AudioStream::Open(clip.encoded);
            ASSERT_NE(stream, nullptr);
            std::vector<int16_t> read;
            std::vector<int16_t> buffer(static_cast<size_t>(piece) * clip.channels);
            // Read counts in frames and returns 0 at the end when not looping. The last piece may
            // be short, so only got * channels samples are kept and the stale tail of buffer is
            // left out.
            while (const int got = stream->Read(buffer.data(), piece, false))
                read.insert(read.end(), buffer.begin(), buffer.begin() + got * clip.channels);
            EXPECT_EQ(read, whole) << "pieces of " << piece;
        }
        auto stream = AudioStream::Open(clip.encoded);
        const int frames = static_cast<int>(clip.frames());
        // Asking for 500 frames more than the clip has forces one wrap. With F frames, samples
        // from F * channels onwards must equal the clip's opening, which needs a clip of at least
        // 500 frames.
        std::vector<int16_t> looped(static_cast<size_t>(frames + 500) * clip.channels);
        EXPECT_EQ(stream->Read(looped.data(), frames + 500, true), frames + 500);
        EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 500 * clip.channels,
                               looped.begin() + static_cast<ptrdiff_t>(whole.size())));
    }
}

TEST(PlatformAudioStream, WhatIsNoSoundIsRefused) {
    spinhole::testing_support::TempDir dir("spinhole_audio_stream");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"text", "not a sound at all"}, {"cut short", "OggS\0\2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before OpenAudioFile reads them; each case overwrites the last.
        std::ofstream(dir.file("bad.ogg"), std::ios::binary) << c.bytes;
        AudioClipData clip;
        EXPECT_FALSE(OpenAudioFile(dir.file("bad.ogg"), clip));
        EXPECT_EQ(AudioStream::Open(std::make_shared<const std::string>(c.bytes)), nullptr);
    }
    AudioClipData clip;
    EXPECT_FALSE(OpenAudioFile(dir.file("missing.ogg"), clip));
}

TEST(PlatformAudioNoDevice, RunsSilentlyWithOneWarning) {
    // OpenAL reads its driver list once per process: check in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process whose assertions would not be counted here, so both
    // findings are folded into the exit code. The variable has to be set before CreateAudioBackend
    // first touches OpenAL.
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
    // A set drops equal values, so two paths that lead to the same recording would leave fewer
    // than five lengths.
    std::set<float> lengths;
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.path);
        auto* clip = engine.assets().Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        int peak = 0;
        for (int16_t s : DecodeAllSamples(clip->data()))
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Samples span -32768 to 32767, so the loudest one must pass about a quarter of full
        // scale.
        EXPECT_GT(peak, 8000) << "not silent";
        lengths.insert(clip->length());
    }
    EXPECT_EQ(lengths.size(), 5u) << "three distinct tracks and two effects";
}

}  // namespace
}  // namespace eng::platform
