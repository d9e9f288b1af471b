#pragma once
// Watching a kept run in a window (apps/spinhole/replay_mode.cpp).

#include <string>

#include "apps/spinhole/status_file.h"
#include "game/replay/replay_data.h"

namespace spinhole::app {

enum class WatchEnd { Left, WindowClosed, NotPlayed };

#ifdef SPINHOLE_HAS_WINDOW
}  // namespace spinhole::app
namespace eng::platform {
class WindowApp;
}
namespace spinhole::replay {
class ReplayViewer;
}
namespace spinhole::app {

// Hands the window's touches to `viewer` and lets it set the window's speed and steps.
void SteerWindowByViewer(eng::platform::WindowApp& window, replay::ReplayViewer& viewer);
// Plays `replay` back in a window of its own until the viewer leaves it or closes the window,
// in the language `lang` (empty: the default), keeping `status` after every shown frame.
WatchEnd WatchInWindow(replay::Replay replay, const std::string& assetsDir,
                       const std::string& lang = {}, StatusFile status = {{}, 0});
#endif

}  // namespace spinhole::app
