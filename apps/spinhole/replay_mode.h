#pragma once
// Watching a kept run in a window (apps/spinhole/replay_mode.cpp).

#include <string>

#include "game/replay/replay_data.h"

namespace spinhole::app {

enum class WatchEnd { Left, WindowClosed, NotPlayed };

#ifdef SPINHOLE_HAS_WINDOW
// Plays `replay` back in a window of its own until the viewer leaves it or closes the window,
// in the language `lang` (empty: the default).
WatchEnd WatchInWindow(replay::Replay replay, const std::string& assetsDir,
                       const std::string& lang = {});
#endif

}  // namespace spinhole::app
