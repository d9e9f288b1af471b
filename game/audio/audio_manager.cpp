/*
 * Plays sounds in two steps: a request records itself and starts a coroutine that loads the clip,
 * then a callback puts the clip on a source from the pool. Switches and handles are checked again
 * in the callback, because they may change while the clip loads. Update returns the sources of
 * finished effects and rebalances the gains each frame. Sources go back through
 * RecycleAudioSource, which keeps them idle or destroys them.
 */
#include "game/audio/audio_manager.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_fade.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/audio/sound_mix.h"

namespace spinhole {
namespace {

bool ReadSwitch(std::string_view key) {
    return eng::PlayerPrefs::GetInt(std::string(key), 1) == 1;
}

void WriteSwitch(std::string_view key, bool on) {
    eng::PlayerPrefs::SetInt(std::string(key), on ? 1 : 0);
}

}  // namespace

void AudioManager::OnInit() {
    eng::Engine::Get().DontDestroyOnLoad(gameObject());
    LoadAudioSetting();
    // With both switches off no sources are made ahead; GetAudioSource creates them when a sound
    // first needs one.
    if (canPlayMusic || canPlayEffect) InitAudioSourcePool();
}

void AudioManager::Update() {
    // Ended effects leave before the voices are counted, and the count decides the duck, which in
    // turn sets the music's gain.
    ReleaseEndedEffects();
    const bool effectsPlaying = RefreshEffectGains();
    musicDuck_ = sound_mix::StepDuck(musicDuck_, effectsPlaying, eng::Time::deltaTime());
    if (eng::AudioSource* music = curMusic.get())
        music->mixGain = sound_mix::kMusicGain * musicDuck_;
}

// `starting` is passed because its Play has not run yet: two voices playing plus one starting
// share the bus as three.
bool AudioManager::RefreshEffectGains(const eng::AudioSource* starting) {
    int voices = 0;
    for (const EffectEntry& entry : effectDict) {
        const eng::AudioSource* s = entry.second.get();
        voices += s && (s->isPlaying() || s == starting);
    }
    const float gain = sound_mix::kEffectGain * sound_mix::EffectBus(voices);
    for (const EffectEntry& entry : effectDict)
        if (eng::AudioSource* s = entry.second.get()) s->mixGain = gain;
    return voices > 0;
}

void AudioManager::LoadAudioSetting() {
    canPlayMusic = ReadSwitch(MusicSettingKey);
    canPlayEffect = ReadSwitch(AudioSettingKey);
}

void AudioManager::InitAudioSourcePool() {
    // The pool's limit holds here too: with sourcePoolCount at 3, the last two of the five are
    // destroyed again.
    for (int i = 0; i < kPrimedSources; ++i) RecycleAudioSource(CreateAudioSource());
}

void AudioManager::SetCanPlayMusic(bool b) {
    if (b == canPlayMusic) return;
    canPlayMusic = b;
    WriteSwitch(MusicSettingKey, b);
    // StopMusic leaves curMusicPath alone, so asking for the same path later needs `force`.
    if (!b) StopMusic();
}

void AudioManager::SetCanPlayEffect(bool b) {
    if (b == canPlayEffect) return;
    canPlayEffect = b;
    WriteSwitch(AudioSettingKey, b);
}

bool AudioManager::IsInPlayMusic() const {
    const eng::AudioSource* source = curMusic.get();
    return source && source->isPlaying();
}

// ---- Clip loading ----

const std::pair<const std::string, std::string>& AudioManager::KnownPath(std::string_view path) {
    // Map nodes do not move when others are added, so the returned reference stays good for loads
    // under way. "VFX/Jump" is stored with "Audio/VFX/Jump".
    auto it = knownPaths.find(path);
    if (it == knownPaths.end())
        it = knownPaths.emplace(std::string(path), std::string(kAudioRoot) += path).first;
    return *it;
}

eng::Routine AudioManager::LoadAudioClipSync(std::string_view path, ClipCallback cb) {
    if (path.empty()) co_return;
    auto request = eng::Resources::LoadAsync(KnownPath(path).second);
    while (!request->isDone) co_await eng::NextFrame{};
    // A missing asset, or one that is not an audio clip, reaches the callback as null.
    cb(dynamic_cast<eng::AudioClip*>(request->asset.get()));
}

void AudioManager::Notify(std::string_view kind, std::string_view path,
                          const eng::AudioClip* clip) {
    if (clip && soundObserverSlot()) soundObserverSlot()(kind, path);
}

// ---- Music ----

void AudioManager::PlayMusic(std::string_view path, bool fadeIn, bool force) {
    if (!canPlayMusic) return;
    if (path == curMusicPath && !force) return;
    // Recorded at the request, not when the clip arrives, so a repeat of the same path during the
    // load is dropped.
    curMusicPath.assign(path);
    // The coroutine outlives this call, so it gets the stored copy of the path and not the
    // caller's text.
    const std::string_view p = KnownPath(path).first;
    StartCoroutine(LoadAudioClipSync(
        p, [this, p, fadeIn](eng::AudioClip* clip) { OnMusicClip(p, fadeIn, clip); }));
}

void AudioManager::OnMusicClip(std::string_view path, bool fadeIn, eng::AudioClip* clip) {
    if (!canPlayMusic) return;
    if (eng::AudioSource* outgoing = curMusic.get()) {
        if (fadeIn) {
            // A fade-in still running would pull the volume up against the fade-out. Once curMusic
            // is cleared, Update no longer touches the outgoing source.
            eng::Tweens::Kill(outgoing);
            curMusic.reset();
            // Returned when the fade ends, or at once should anything cut the fade short.
            eng::Ref<eng::AudioSource> ref(outgoing);
            eng::AudioFade(outgoing, 0.0f, kMusicFadeSeconds).OnKill([this, ref] {
                if (eng::AudioSource* s = ref.get()) RecycleAudioSource(s);
            });
        } else {
            StopMusic();
        }
    }
    eng::AudioSource* source = GetAudioSource();
    curMusic = source;
    source->clip = clip;
    source->volume = fadeIn ? 0.0f : 1.0f;
    // A pooled source may still carry an effect's gain, so it is set before Play and not left to
    // the next Update.
    source->mixGain = sound_mix::kMusicGain * musicDuck_;
    source->loop = true;
    source->Play();
    if (fadeIn) eng::AudioFade(source, 1.0f, kMusicFadeSeconds);
    Notify("music", path, clip);
}

void AudioManager::StopMusic() {
    eng::AudioSource* source = curMusic.get();
    if (!source) return;
    // A fade left running would go on changing the volume of the next sound to use this source.
    eng::Tweens::Kill(source);
    source->Stop();
    curMusic.reset();
    RecycleAudioSource(source);
}

// ---- Effects ----

int AudioManager::PlayEffect(std::string_view path, bool loop) {
    if (!canPlayEffect) return -1;
    const int idx = effectIdx++;
    // The entry exists before the clip does, so StopEffect can cancel a load by erasing it.
    effectDict.emplace_back(idx, nullptr);
    const std::string_view p = KnownPath(path).first;
    StartCoroutine(LoadAudioClipSync(
        p, [this, idx, p, loop](eng::AudioClip* clip) { OnEffectClip(idx, p, loop, clip); }));
    return idx;
}

std::vector<AudioManager::EffectEntry>::iterator AudioManager::FindEffect(int idx) {
    // Needs effectDict sorted by handle. Among 3, 5 and 9, a search for 4 lands on 5, whose handle
    // differs, so the result is end().
    auto it = std::lower_bound(effectDict.begin(), effectDict.end(), idx,
                               [](const EffectEntry& e, int key) { return e.first < key; });
    return it != effectDict.end() && it->first == idx ? it : effectDict.end();
}

void AudioManager::OnEffectClip(int idx, std::string_view path, bool loop, eng::AudioClip* clip) {
    if (!canPlayEffect) return;
    auto it = FindEffect(idx);
    if (it == effectDict.end()) return;  // stopped while loading
    if (clip) {
        StealVoiceOf(clip);
        // Stopping a voice erases an entry and shifts those behind it, so the iterator is looked
        // up again. This effect's own entry has no source yet and is never the one stopped.
        it = FindEffect(idx);
    }
    eng::AudioSource* source = GetAudioSource();
    // Stored before RefreshEffectGains, which reaches sources only through effectDict.
    it->second = source;
    source->clip = clip;
    source->volume = 1.0f;
    source->loop = loop;
    RefreshEffectGains(source);  // the new voice starts at its share, the others drop to theirs
    source->Play();
    Notify("effect", path, clip);
}

void AudioManager::StealVoiceOf(const eng::AudioClip* clip) {
    int voices = 0;
    int oldest = -1;
    for (const EffectEntry& entry : effectDict) {
        const eng::AudioSource* s = entry.second.get();
        // Entries still loading have no source and do not count as voices.
        if (!s || s->clip.get() != clip) continue;
        if (voices++ == 0) oldest = entry.first;  // handles only grow: the first is oldest
    }
    if (voices >= sound_mix::kVoicesPerClip) StopEffect(oldest);
}

void AudioManager::ReleaseEndedEffects() {
    for (size_t i = 0; i < effectDict.size();) {
        const EffectEntry& entry = effectDict[i];
        const eng::AudioSource* s = entry.second.get();
        // An empty reference is a clip still loading; a dead one a source destroyed.
        const bool ended =
            entry.second.id() != eng::ObjectId{} && (!s || (!s->loop && !s->isPlaying()));
        if (ended)
            StopEffect(entry.first);  // erases entry i: the next one moves into its place
        else
            ++i;
    }
}

void AudioManager::StopEffect(int idx) {
    auto it = FindEffect(idx);
    if (it == effectDict.end()) return;
    // Copied out because the erase invalidates the iterator.
    eng::Ref<eng::AudioSource> source = it->second;
    effectDict.erase(it);
    if (eng::AudioSource* s = source.get()) {
        s->Stop();
        RecycleAudioSource(s);
    }
}

// ---- Source pool ----

eng::AudioSource* AudioManager::GetAudioSource() {
    // An empty pool is no limit: a new source is created, so sourcePoolCount bounds only the idle
    // ones.
    while (!audioSourcePool.empty()) {
        eng::AudioSource* source = audioSourcePool.front().get();
        audioSourcePool.erase(audioSourcePool.begin());
        if (!source) continue;  // destroyed from outside
        source->gameObject()->SetActive(true);
        return source;
    }
    return CreateAudioSource();
}

void AudioManager::RecycleAudioSource(eng::AudioSource* source) {
    if (!eng::IsLive(source)) return;
    // Recycling twice would hand one source to two sounds.
    if (std::find(audioSourcePool.begin(), audioSourcePool.end(), source) != audioSourcePool.end())
        return;
    // With the default of 5, a sixth idle source is destroyed together with its game object.
    if (static_cast<int>(audioSourcePool.size()) >= sourcePoolCount) {
        eng::Engine::Get().Destroy(source->gameObject());
        return;
    }
    source->gameObject()->SetActive(false);
    audioSourcePool.emplace_back(source);
}

eng::AudioSource* AudioManager::CreateAudioSource() {
    // As children of the manager, whose object survives scene loads, the sources survive them too.
    eng::GameObject* go = eng::Engine::Get().CreateGameObject("AudioSource", transform());
    return go->AddComponent<eng::AudioSource>();
}

}  // namespace spinhole
