#pragma once
// The mixing rules the audio manager applies and the trace's mixdown tool reproduces: the
// music's and the effects' gains, the music ducking under effects, and the voices one
// effect clip may hold at once. Kept apart so that the game and the tool cannot drift.

#include <algorithm>

namespace spinhole::sound_mix {

inline constexpr float kMusicGain = 0.32f;
inline constexpr float kEffectGain = 0.42f;
// The music's share while any effect plays, and how fast it gets there and back (share
// per second), so that the dip is felt but never heard as a step.
inline constexpr float kDuckedMusic = 0.7f;
inline constexpr float kDuckDownPerSecond = 6.0f;
inline constexpr float kDuckUpPerSecond = 1.5f;
// An effect started while this many voices of its clip still play stops the oldest one.
inline constexpr int kVoicesPerClip = 4;
// The loudest the mix may get: -1 dBFS.
inline constexpr float kPeakCeiling = 0.891f;

// The music's ducking share after `dt` seconds, from `duck`, with effects playing or not.
inline float StepDuck(float duck, bool effectsPlaying, float dt) {
    if (effectsPlaying) return std::max(kDuckedMusic, duck - kDuckDownPerSecond * dt);
    return std::min(1.0f, duck + kDuckUpPerSecond * dt);
}

}  // namespace spinhole::sound_mix
