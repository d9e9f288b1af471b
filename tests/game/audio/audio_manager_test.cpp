/*
 * Runs AudioManager inside an engine advanced in 1/120 s frames, with silent clips whose lengths
 * fix when a sound must end. Tests issue play, stop and switch requests, step time forward, then
 * read three traces: the starts reported to the observer, the counts of idle and active sources,
 * and the volume or mixGain of single sources. The stored-switch test builds its own engines,
 * since its settings must be in place before a manager exists; the others share a fixture that
 * owns the engine and the record of starts.
 */
#include "game/audio/audio_manager.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "game/audio/auto_audio_play.h"
#include "game/audio/sound_mix.h"

namespace spinhole {
namespace {

// Silent clips of a known length: music loops of 10 s, a 0.5 s jump.
eng::AudioClipData Silence(float seconds) {
    eng::AudioClipData data;
    // At 1000 samples a second, 0.5 s becomes 500 zeros and 10 s becomes 10000.
    data.sampleRate = 1000;
    data.samples.assign(static_cast<size_t>(seconds * 1000.0f), 0);
    return data;
}

class AudioManagerTest : public ::testing::Test {
protected:
    // Clips are registered with the "Audio/" prefix, while callers and the observer use the path
    // without it: "VFX/Jump" is stored as "Audio/VFX/Jump".
    AudioManagerTest() {
        for (const char* music : {"Music/BG", "Music/BG2", "Music/BG3"})
            engine.assets().RegisterAudioClip(std::string("Audio/") + music, Silence(10.0f));
        engine.assets().RegisterAudioClip("Audio/VFX/Jump", Silence(0.5f));
        AudioManager::SetSoundObserver([this](std::string_view kind, std::string_view path) {
            heard.emplace_back(std::string(kind) + " " + std::string(path));
        });
    }
    // The observer is static and captures this fixture, so it must go before the members do.
    // `heard` is declared after `engine` and dies first, so a start reported during engine
    // teardown would write to a destroyed vector.
    ~AudioManagerTest() override { AudioManager::SetSoundObserver(nullptr); }

    AudioManager* CreateManager() {
        return engine.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    }
    void Step(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.1 s gives 12 frames, 1/60 s gives 2.
        for (int i = 0; i < static_cast<int>(seconds * 120.0f + 0.5f); ++i)
            engine.Frame(1.0f / 120);
    }
    // The manager's "AudioSource" children that still exist.
    size_t SourceObjects(const AudioManager* manager) const {
        size_t n = 0;
        // Idle sources count too, as they remain children of the manager; the IsAlive check leaves
        // out one already destroyed but still listed.
        for (eng::Transform* child : manager->transform()->children())
            if (child->gameObject()->IsAlive() && child->gameObject()->name() == "AudioSource") ++n;
        return n;
    }

    eng::Engine engine;
    std::vector<std::string> heard;
};

TEST(AudioManagerSettingsTest, StoredSwitchesReadOnlyOneAsOn) {
    struct Case {
        int stored;  // -1: no key
        bool on;
    };
    // A fresh engine for each case keeps one case's stored values out of the next. The 2 shows
    // that the value is compared with 1, not merely tested for non-zero.
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        eng::Engine local;
        // With -1 both writes are skipped, so the keys are truly absent, which reads as on, unlike
        // a stored 0.
        if (c.stored >= 0) {
            eng::PlayerPrefs::SetInt("Music", c.stored);
            eng::PlayerPrefs::SetInt("Audio", c.stored);
        }
        AudioManager* manager =
            local.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
        EXPECT_EQ(manager->IsCanPlayMusic(), c.on) << c.stored;
        EXPECT_EQ(manager->IsCanPlayEffect(), c.on) << c.stored;
        EXPECT_EQ(manager->idleSourceCount(), c.on ? 5u : 0u) << c.stored;  // primed when on
        // Reading never writes: a first launch leaves the settings empty.
        EXPECT_EQ(eng::PlayerPrefs::HasKey("Music"), c.stored >= 0);
    }
}

TEST_F(AudioManagerTest, MusicOffThenOnStaysSilentUntilAnotherTrack) {
    AudioManager* audio = CreateManager();
    audio->PlayMusic("Music/BG2", false, false);
    Step(0.1f);
    EXPECT_TRUE(audio->IsInPlayMusic());

    // Switching off stops the playing track at once, with no frame in between, and stores the 0.
    audio->SetCanPlayMusic(false);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music"), 0);
    EXPECT_FALSE(audio->IsInPlayMusic());
    audio->PlayMusic("Music/BG", false, false);  // ignored while off, path kept
    EXPECT_EQ(audio->GetCurMusicPath(), "Music/BG2");

    audio->SetCanPlayMusic(true);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music"), 1);
    // BG2 is still the current path, so without the last argument this counts as a repeat of the
    // same track and starts nothing, although the music is silent.
    audio->PlayMusic("Music/BG2", false, false);
    Step(0.1f);
    EXPECT_FALSE(audio->IsInPlayMusic());

    // The last argument forces a restart even though the path has not changed.
    audio->PlayMusic("Music/BG2", false, true);
    Step(0.1f);
    EXPECT_TRUE(audio->IsInPlayMusic());
    EXPECT_EQ(heard, (std::vector<std::string>{"music Music/BG2", "music Music/BG2"}));
}

TEST_F(AudioManagerTest, CrossFadeReturnsTheOldSourceOnlyAfterItsFade) {
    AudioManager* audio = CreateManager();
    audio->PlayMusic("Music/BG2", false, false);
    Step(0.1f);
    eng::AudioSource* oldTrack = audio->currentMusicSource();
    ASSERT_NE(oldTrack, nullptr);
    EXPECT_EQ(oldTrack->volume, 1.0f);
    // Five sources are primed and the music holds one.
    EXPECT_EQ(audio->idleSourceCount(), 4u);

    audio->PlayMusic("Music/BG", true, false);
    Step(1.0f);
    eng::AudioSource* newTrack = audio->currentMusicSource();
    // The current source is already the new one during the fade; the old one is reachable only
    // through the pointer kept above.
    ASSERT_NE(newTrack, oldTrack);
    // Half-way (on the facility's default ease): one on its way down, the other up.
    EXPECT_GT(oldTrack->volume, 0.05f);
    EXPECT_LT(oldTrack->volume, 0.95f);
    // The two volumes add up to about 1 throughout the fade: with the old one at 0.4, the new one
    // is near 0.6.
    EXPECT_NEAR(newTrack->volume, 1.0f - oldTrack->volume, 0.02f);
    EXPECT_TRUE(oldTrack->isPlaying());
    EXPECT_EQ(audio->idleSourceCount(), 3u);

    // This reaches 1.9 s after the request, and the next step 2.1 s, so the fade has to end
    // between the two.
    Step(0.9f);
    EXPECT_EQ(audio->idleSourceCount(), 3u);  // still fading out
    Step(0.2f);
    EXPECT_EQ(audio->idleSourceCount(), 4u);
    EXPECT_FALSE(oldTrack->isPlaying());
    EXPECT_FALSE(oldTrack->gameObject()->activeSelf());
    EXPECT_EQ(newTrack->volume, 1.0f);
    EXPECT_TRUE(newTrack->loop);
    EXPECT_EQ(heard, (std::vector<std::string>{"music Music/BG2", "music Music/BG"}));
}

// Handles start at 0. A refused call returns -1 without using up a number, so the next accepted
// one is 3, not 4.
TEST_F(AudioManagerTest, EffectHandlesCountUpAndAreNotUsedWhileEffectsAreOff) {
    AudioManager* audio = CreateManager();
    EXPECT_EQ(audio->PlayEffect("VFX/Jump"), 0);
    EXPECT_EQ(audio->PlayEffect("VFX/Jump"), 1);
    const int loop = audio->PlayEffect("VFX/Jump", true);
    EXPECT_EQ(loop, 2);
    Step(0.1f);

    audio->SetCanPlayEffect(false);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Audio"), 0);
    EXPECT_EQ(audio->PlayEffect("VFX/Jump"), -1);
    audio->SetCanPlayEffect(true);
    EXPECT_EQ(audio->PlayEffect("VFX/Jump"), 3);

    // The short effects end and give their sources back; the loop goes on despite the switch.
    Step(1.0f);
    // Handles 0, 1 and 3 have run past their 0.5 s; only the loop, handle 2, is left.
    EXPECT_EQ(audio->activeEffectCount(), 1u);
    audio->StopEffect(loop);
    audio->StopEffect(loop);  // a finished handle is ignored
    EXPECT_EQ(audio->activeEffectCount(), 0u);
    EXPECT_EQ(audio->idleSourceCount(), 5u);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(AudioManagerTest, EffectStoppedWhileLoadingNeverPlaysAndMissingClipsAreReleased) {
    AudioManager* audio = CreateManager();
    // No frame runs between the play and the stop, so the clip has not started yet and the
    // observer hears nothing.
    audio->StopEffect(audio->PlayEffect("VFX/Jump"));
    // The handle is given out before the load's outcome is known, so even a clip that does not
    // exist gets number 1.
    const int missing = audio->PlayEffect("VFX/NoSuchClip");
    Step(0.1f);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(audio->activeEffectCount(), 0u);
    EXPECT_EQ(audio->idleSourceCount(), 5u);
    EXPECT_EQ(missing, 1);
}

TEST_F(AudioManagerTest, SixthIdleSourceIsDestroyed) {
    AudioManager* audio = CreateManager();
    std::vector<int> handles;
    // Six clips: one clip alone would keep to its four voices.
    for (int i = 0; i < 6; ++i) {
        const std::string path = "VFX/Loop" + std::to_string(i);
        engine.assets().RegisterAudioClip("Audio/" + path, Silence(0.5f));
        handles.push_back(audio->PlayEffect(path, true));
    }
    Step(0.1f);
    // The sixth effect found the pool empty and had a new source made for it.
    EXPECT_EQ(audio->idleSourceCount(), 0u);
    EXPECT_EQ(SourceObjects(audio), 6u);

    for (int handle : handles) audio->StopEffect(handle);
    Step(0.1f);
    // The pool keeps at most five: six sources come back, and the one too many is destroyed, not
    // kept idle.
    EXPECT_EQ(audio->idleSourceCount(), 5u);
    EXPECT_EQ(SourceObjects(audio), 5u);
}

TEST_F(AudioManagerTest, AutoAudioPlayRestartsItsLoopWithEachEnable) {
    AudioManager* audio = CreateManager();
    eng::GameObject* go = engine.CreateGameObject("Whirl");
    // The object is inactive while the fields are set, because the component starts its sound on
    // enable and would otherwise do so before it had a path.
    go->SetActive(false);
    auto* autoPlay = go->AddComponent<AutoAudioPlay>();
    autoPlay->audioPath = "VFX/Jump";
    autoPlay->isLoop = true;
    autoPlay->stopOnDisable = true;

    go->SetActive(true);
    Step(0.1f);
    EXPECT_EQ(autoPlay->audioIdx(), 0);
    EXPECT_EQ(audio->activeEffectCount(), 1u);
    go->SetActive(false);
    // Checked without a step: the stop happens inside SetActive itself.
    EXPECT_EQ(audio->activeEffectCount(), 0u);
    go->SetActive(true);
    Step(0.1f);
    EXPECT_EQ(autoPlay->audioIdx(), 1);
    EXPECT_EQ(audio->activeEffectCount(), 1u);
}

// Both scenes create a manager. The one from "Start" survives the load and keeps its track, and
// the one from "Game" gives way to it.
TEST_F(AudioManagerTest, MusicGoesOnAcrossSceneLoadsAndTheNewcomerLeaves) {
    engine.scenes().Register("Start", [](eng::Engine& e) {
        e.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    });
    engine.scenes().Register("Game", [](eng::Engine& e) {
        e.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    });
    engine.scenes().LoadScene("Start");
    AudioManager* first = AudioManager::instance();
    first->PlayMusic("Music/BG2", true, false);
    Step(0.5f);

    engine.scenes().LoadScene("Game");
    Step(0.1f);
    EXPECT_EQ(AudioManager::instance(), first);
    EXPECT_TRUE(first->IsInPlayMusic());
    // Only the music's source is out; fading in with no earlier track takes no second one.
    EXPECT_EQ(first->idleSourceCount(), 4u);
}

// The mix: a clip fired faster than it ends keeps to its voices, the oldest going first; the
// effects sounding together share the bus; the music dips under them and comes back.
TEST_F(AudioManagerTest, AClipFiredFasterThanItEndsStealsItsOwnOldestVoice) {
    AudioManager* audio = CreateManager();
    engine.assets().RegisterAudioClip("Audio/VFX/Other", Silence(0.5f));
    std::vector<int> jumps;
    // Six starts against four voices: the fifth stops jumps[0] and the sixth stops jumps[1].
    for (int i = 0; i < sound_mix::kVoicesPerClip + 2; ++i) {
        jumps.push_back(audio->PlayEffect("VFX/Jump"));
        Step(1.0f / 60);  // twice a frame's worth apart: faster than the 0.5 s clip ends
    }
    const int other = audio->PlayEffect("VFX/Other");
    Step(1.0f / 60);
    // Four Jump voices and the other clip's one; the two oldest Jumps were stopped and
    // their sources went back to the pool.
    EXPECT_EQ(audio->activeEffectCount(), static_cast<size_t>(sound_mix::kVoicesPerClip + 1));
    // Handles of stolen voices are stale, so stopping them must not touch the voices that took
    // their place. jumps[2] is the oldest still sounding, and stopping it does lower the count.
    audio->StopEffect(jumps[0]);
    audio->StopEffect(jumps[1]);
    EXPECT_EQ(audio->activeEffectCount(), static_cast<size_t>(sound_mix::kVoicesPerClip + 1));
    audio->StopEffect(jumps[2]);
    EXPECT_EQ(audio->activeEffectCount(), static_cast<size_t>(sound_mix::kVoicesPerClip));
    audio->StopEffect(other);
    // Every start was heard, stolen or not: the trace still shows each event's sound.
    EXPECT_EQ(heard.size(), static_cast<size_t>(sound_mix::kVoicesPerClip + 3));
}

TEST_F(AudioManagerTest, EffectsShareTheirHeadroomAndTheMusicDipsUnderThem) {
    AudioManager* audio = CreateManager();
    engine.assets().RegisterAudioClip("Audio/VFX/A", Silence(0.5f));
    engine.assets().RegisterAudioClip("Audio/VFX/B", Silence(0.5f));
    engine.assets().RegisterAudioClip("Audio/VFX/C", Silence(0.5f));
    audio->PlayMusic("Music/BG2", false, false);
    Step(0.5f);
    eng::AudioSource* music = audio->currentMusicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->mixGain, sound_mix::kMusicGain);

    audio->PlayEffect("VFX/A");
    Step(1.0f / 120);
    std::vector<eng::AudioSource*> effects;
    // Music, effects and idle sources are all children of the manager, so the music is excluded by
    // pointer and the idle ones by isPlaying.
    for (eng::Transform* child : audio->transform()->children())
        if (auto* s = child->gameObject()->GetComponent<eng::AudioSource>();
            s && s != music && s->isPlaying())
            effects.push_back(s);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_FLOAT_EQ(effects[0]->mixGain, sound_mix::kEffectGain);

    audio->PlayEffect("VFX/B");
    audio->PlayEffect("VFX/C");
    Step(1.0f / 120);
    float sum = 0.0f;
    for (eng::Transform* child : audio->transform()->children())
        if (auto* s = child->gameObject()->GetComponent<eng::AudioSource>();
            s && s != music && s->isPlaying()) {
            // Three effects at two thirds each add up to two at full gain, which is the cap that
            // kFullVoices sets on the sum.
            EXPECT_FLOAT_EQ(s->mixGain, sound_mix::kEffectGain * 2.0f / 3.0f);
            sum += s->mixGain;
        }
    EXPECT_FLOAT_EQ(sum, sound_mix::kEffectGain * sound_mix::kFullVoices);

    // Under the effects the music has settled at its ducked share; after them it climbs
    // back at the slower rate.
    Step(0.25f);
    EXPECT_FLOAT_EQ(music->mixGain, sound_mix::kMusicGain * sound_mix::kDuckedMusic);
    // About 0.57 s after the first effect began, all three 0.5 s clips are over and the music has
    // climbed for only a few frames, so its gain lies strictly between the two levels.
    Step(0.3f);  // the effects have ended
    EXPECT_GT(music->mixGain, sound_mix::kMusicGain * sound_mix::kDuckedMusic);
    EXPECT_LT(music->mixGain, sound_mix::kMusicGain);
    Step(0.3f);
    EXPECT_FLOAT_EQ(music->mixGain, sound_mix::kMusicGain);
}

}  // namespace
}  // namespace spinhole
