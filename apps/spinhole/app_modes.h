#pragma once
// The executable's modes besides the simulator: play in a window, and screenshots.

#include <string>
#include <vector>

namespace spinhole::app {

// `spinhole [--data-dir DIR] [--seed N] [--scene NAME]`: the game in a window. Without a
// window build or a display it says so and runs the simulator with the autoplay bot.
int RunPlay(const std::vector<std::string>& args);

// `spinhole --screenshot FILE.png --seconds S [--seed N] [--autoplay] [--input FILE]
//  [--scene NAME] [--data-dir DIR]`: renders that moment of a run to a PNG, offscreen.
int RunScreenshot(const std::vector<std::string>& args);

// `spinhole --replay FILE [--screenshot FILE.png --seconds S]`: watches a kept run in a window
// (taps pause it or switch to double speed; nothing reaches the run), or renders a moment of
// it to a PNG.
int RunReplay(const std::vector<std::string>& args);

}  // namespace spinhole::app
