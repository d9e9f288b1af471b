#pragma once
// The clips of the game's events, each under "Audio/" as tools/gen_audio.py writes it, and
// the one call that plays them: through the audio manager's effect path, so the effects
// switch silences them and the simulator's trace gets a `sound` line for each.

#include <cstdint>
#include <string_view>

namespace spinhole::sound {

inline constexpr std::string_view kBarrierBreak = "VFX/Barrier_Break";
inline constexpr std::string_view kMultiplierUp = "VFX/Multiplier_Up";
inline constexpr std::string_view kLevelUp = "VFX/Level_Up";
inline constexpr std::string_view kDeathHole = "VFX/Death_Hole";
inline constexpr std::string_view kDeathBlock = "VFX/Death_Block";
inline constexpr std::string_view kCountdownTick = "VFX/Countdown_Tick";
inline constexpr std::string_view kCountdownGo = "VFX/Countdown_Go";
inline constexpr std::string_view kNewBest = "VFX/NewBest";
inline constexpr std::string_view kClick = "VFX/Click";
inline constexpr std::string_view kSwitch = "VFX/Switch";
inline constexpr int kBounceSteps = 8;

// "VFX/Bounce1" for the first bounce of a combo, one step higher per bounce up to the
// eighth; counts below 1 play the first.
std::string_view BounceClip(int32_t combo);
// The breaking sound of the score ball worth `score` points: each kind has its own
// ("VFX/Ball_White" for 1, ... "VFX/Ball_Red" for 10); the protect balls theirs.
std::string_view ScoreBallClip(int32_t score, bool protect);
// The pick-up sound of power-up kind `prop` (PropEnum's value); empty for no power-up and
// for the jump and the circle, whose clips the player ball plays as it takes them.
std::string_view PropClip(int32_t prop);

// Plays `clip` as an effect; nothing without an audio manager or with an empty clip.
void Play(std::string_view clip);

}  // namespace spinhole::sound
