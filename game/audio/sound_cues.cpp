/*
 * Maps game events to effect paths and plays them through the audio manager. The lookups return
 * views of string literals, which stay valid for the whole run, and an empty view means that no
 * sound is played here.
 */
#include "game/audio/sound_cues.h"

#include <algorithm>
#include <array>

#include "game/audio/audio_manager.h"
#include "game/gameplay/prop_enum.h"

namespace spinhole::sound {

std::string_view BounceClip(int32_t combo) {
    static constexpr std::array<std::string_view, kBounceSteps> kClips = {
        "VFX/Bounce1", "VFX/Bounce2", "VFX/Bounce3", "VFX/Bounce4",
        "VFX/Bounce5", "VFX/Bounce6", "VFX/Bounce7", "VFX/Bounce8"};
    // Combo 3 gives index 2, "VFX/Bounce3"; zero or less gives the first clip, and long combos
    // stay on the last.
    return kClips[static_cast<size_t>(std::clamp(combo, 1, kBounceSteps) - 1)];
}

std::string_view ScoreBallClip(int32_t score, bool protect) {
    if (protect) return "VFX/Ball_Protect";
    // Thresholds run from high to low, so a score of 7 fails the first test and gets gold.
    if (score >= 10) return "VFX/Ball_Red";
    if (score >= 5) return "VFX/Ball_Gold";
    if (score >= 3) return "VFX/Ball_Green";
    if (score >= 2) return "VFX/Ball_Blue";
    return "VFX/Ball_White";
}

std::string_view PropClip(int32_t prop) {
    switch (static_cast<PropEnum>(prop)) {
        case PropEnum::Whirlpool:
            return "VFX/Prop_Whirlpool";
        case PropEnum::Burst:
            return "VFX/Prop_Burst";
        case PropEnum::Magnet:
            return "VFX/Prop_Magnet";
        case PropEnum::Reward:
            return "VFX/Prop_Reward";
        case PropEnum::Jump:    // the ball plays "VFX/Jump" as it takes the jump
        case PropEnum::Circle:  // and "VFX/Prop_Circle_Sfx" as it starts circling
            return {};
        case PropEnum::Invincibility:
            return "VFX/Prop_Invincibility";
    }
    // Reached by numbers that match no PropEnum value.
    return {};
}

void Play(std::string_view clip) {
    // The handle is dropped, which suits effects that do not loop: the manager releases them when
    // they end.
    if (!clip.empty() && AudioManager::HasInstance()) AudioManager::instance()->PlayEffect(clip);
}

}  // namespace spinhole::sound
