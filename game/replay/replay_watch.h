#pragma once
// The way from the records screen to watching the best kept run. Watching plays back in an
// engine of its own (without a data folder), so the game cannot start it from inside a scene:
// the app that can (the window build) registers a handler, and the screen offers the button
// only when there is one and a best replay exists.

#include <functional>
#include <string>

namespace spinhole::replay {

// Gets the full path of the replay to watch; null: watching is not offered.
void SetWatchHandler(std::function<void(const std::string& path)> handler);
// True when a handler is registered and the data folder holds a best replay.
bool CanWatchBestRun();
// Hands the best replay's path to the handler; false when watching is not possible.
bool WatchBestRun();

}  // namespace spinhole::replay
