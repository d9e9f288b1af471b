#pragma once
// Music and sound effects. Callers name a sound by its path under "Audio/"; the clip loads
// asynchronously through the asset loader and plays on a pooled audio source, a child
// object "AudioSource" of the manager. One music track plays at a time and may cross-fade
// to the next over two seconds; any number of effects play at once, each known by an
// integer handle. The two player switches (music, effects) persist in the stored settings
// "Music" and "Audio" (1 on, anything else off; missing reads as on).
//
// Mixing (game/audio/sound_mix.h): music and effects sit at their own gains on top of each
// source's volume, the effect voices sounding together share a fixed headroom, the music
// dips a little while any effect plays, and an effect started
// while its clip already plays on kVoicesPerClip voices stops the oldest of them, so that a
// sound heard many times a second does not pile up.
//
// The manager's object survives scene loads, so music started in the start scene goes on
// into the game scene. Virtual where tests of the callers watch the calls.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/core/coroutine.h"
#include "engine/core/inline_function.h"
#include "game/foundation/mono_singleton.h"

namespace spinhole {

class AudioManager : public MonoSingleton<AudioManager> {
public:
    static constexpr std::string_view AudioSettingKey = "Audio";
    static constexpr std::string_view MusicSettingKey = "Music";
    static constexpr std::string_view kAudioRoot = "Audio/";
    static constexpr float kMusicFadeSeconds = 2.0f;
    static constexpr int kPrimedSources = 5;

    int sourcePoolCount = 5;  // most idle sources kept for reuse

    bool IsCanPlayMusic() const { return canPlayMusic; }
    bool IsCanPlayEffect() const { return canPlayEffect; }
    // Stores the switch; turning music off stops it, turning it on starts nothing.
    void SetCanPlayMusic(bool b);
    // Stores the switch; effects already playing go on.
    void SetCanPlayEffect(bool b);

    bool IsInPlayMusic() const;
    const std::string& GetCurMusicPath() const { return curMusicPath; }
    // Plays the music at `path`. The path already requested is not restarted unless `force`;
    // with `fadeIn` the old track fades out and the new one in over two seconds.
    virtual void PlayMusic(std::string_view path, bool fadeIn, bool force);
    void StopMusic();

    // Starts an effect; its handle (0, 1, 2, ... for the manager's life), or -1 when effects
    // are off.
    virtual int PlayEffect(std::string_view path, bool loop = false);
    // Stops the effect of `idx`; unknown or finished handles are ignored.
    void StopEffect(int idx);

    // Hears every music track ("music") and effect ("effect") that starts playing a clip,
    // with the caller's path (the simulator's trace); null: nobody.
    using SoundObserver = std::function<void(std::string_view kind, std::string_view path)>;
    static void SetSoundObserver(SoundObserver observer) {
        soundObserverSlot() = std::move(observer);
    }

    // For tests and tools.
    size_t idleSourceCount() const { return audioSourcePool.size(); }
    size_t activeEffectCount() const { return effectDict.size(); }
    eng::AudioSource* currentMusicSource() const { return curMusic.get(); }
    float musicDuck() const { return musicDuck_; }

protected:
    void OnInit() override;
    void Update() override;

private:
    using ClipCallback = eng::InlineFunction<void(eng::AudioClip*)>;

    void LoadAudioSetting();
    void InitAudioSourcePool();
    // `path` is under "Audio/" and must outlive the load (a path from KnownPath does).
    eng::Routine LoadAudioClipSync(std::string_view path, ClipCallback cb);
    // Gives back the sources of effects that have played out (or were destroyed from
    // outside); once a frame, one walk for all of them.
    void ReleaseEndedEffects();
    void OnMusicClip(std::string_view path, bool fadeIn, eng::AudioClip* clip);
    void OnEffectClip(int idx, std::string_view path, bool loop, eng::AudioClip* clip);
    // Stops the oldest voice of `clip` when it already plays on kVoicesPerClip of them.
    void StealVoiceOf(const eng::AudioClip* clip);
    // Shares the effects' bus among the voices sounding, `starting` (about to play) counted
    // among them; returns whether any voice sounds.
    bool RefreshEffectGains(const eng::AudioSource* starting = nullptr);
    // The one stored copy of a sound's path (first) and of its asset path under "Audio/"
    // (second): loads and callbacks refer to these, so playing a sound heard before copies
    // no text.
    const std::pair<const std::string, std::string>& KnownPath(std::string_view path);
    using EffectEntry = std::pair<int, eng::Ref<eng::AudioSource>>;
    std::vector<EffectEntry>::iterator FindEffect(int idx);
    eng::AudioSource* GetAudioSource();
    void RecycleAudioSource(eng::AudioSource* source);
    eng::AudioSource* CreateAudioSource();
    static void Notify(std::string_view kind, std::string_view path, const eng::AudioClip* clip);

    // Idle, inactive sources, first in first out. Vectors here and below keep their room,
    // so a steady stream of effects allocates nothing.
    std::vector<eng::Ref<eng::AudioSource>> audioSourcePool;
    // Effects that are loading (empty reference) or playing, by handle: a small map kept
    // ordered by handle (handles only grow, so new ones go at the end).
    std::vector<EffectEntry> effectDict;
    std::map<std::string, std::string, std::less<>> knownPaths;
    int effectIdx = 0;
    bool canPlayMusic = true;
    bool canPlayEffect = true;
    float musicDuck_ = 1.0f;  // the music's share under the effects, see sound_mix.h
    eng::Ref<eng::AudioSource> curMusic;
    std::string curMusicPath;  // last track requested and accepted; empty: none yet

    // Per engine: each running engine has its own.
    static SoundObserver& soundObserverSlot() {
        struct Tag;
        return eng::PerEngine<Tag, SoundObserver>();
    }
};

}  // namespace spinhole
