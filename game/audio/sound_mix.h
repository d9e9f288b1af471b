#pragma once
// The mixing rules the audio manager applies and the trace's mixdown tool reproduces: the
// music's and the effects' gains, the music ducking under effects, and the voices one
// effect clip may hold at once. Kept apart so that the game and the tool cannot drift.
//
// Headroom: no clip's sample passes full scale, and the effects' bus shares kFullVoices voices'
// worth of gain among all the effect voices sounding, so the sum can never pass -1 dBFS however
// many sounds fire at once.

#include <algorithm>

namespace spinhole::sound_mix {

inline constexpr float kMusicGain = 0.25f;
inline constexpr float kEffectGain = 0.32f;
inline constexpr int kFullVoices = 2;  // effect voices that all play at kEffectGain
// The music's share while any effect plays, and how fast it gets there and back (share
// per second), so that the dip is felt but never heard as a step.
inline constexpr float kDuckedMusic = 0.7f;
inline constexpr float kDuckDownPerSecond = 6.0f;
inline constexpr float kDuckUpPerSecond = 1.5f;
// An effect started while this many voices of its clip still play stops the oldest one.
inline constexpr int kVoicesPerClip = 4;
// The loudest the mix may get: -1 dBFS; and the loudest a clip's sample can be.
inline constexpr float kPeakCeiling = 0.891f;
inline constexpr float kClipPeak = 1.0f;
static_assert(kClipPeak * (kMusicGain + kEffectGain * kFullVoices) <= kPeakCeiling);

// The share of kEffectGain each effect voice gets while `voices` of them sound.
inline float EffectBus(int voices) {
    return voices <= kFullVoices ? 1.0f
                                 : static_cast<float>(kFullVoices) / static_cast<float>(voices);
}

// The music's ducking share after `dt` seconds, from `duck`, with effects playing or not.
inline float StepDuck(float duck, bool effectsPlaying, float dt) {
    if (effectsPlaying) return std::max(kDuckedMusic, duck - kDuckDownPerSecond * dt);
    return std::min(1.0f, duck + kDuckUpPerSecond * dt);
}

}  // namespace spinhole::sound_mix
