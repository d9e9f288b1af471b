#pragma once
// The run's states and the background-music moods.

#include <cstdint>

namespace spinhole {

enum class GameState : int32_t {
    Start = 0,
    InPlaying = 1,
    End = 2,
};

// There is no 0: a fresh run controller holds 0, meaning no mood has been chosen yet.
enum class BgmEnum : int32_t {
    Normal = 1,
    HighScore = 2,
    Reward = 3,
};

}  // namespace spinhole
