#pragma once
// Scripted input for headless runs, one instruction per line:
//   touch START END          hold the finger from START to END (seconds of game time)
//   press SCREEN.HANDLER AT  call a public button handler of the open screen at time AT
// Blank lines and lines starting with '#' are skipped; a line that does not parse is
// reported with its number (the command line refuses a script with any such line).

#include <string>
#include <vector>

namespace spinhole::sim {

struct TouchSpan {
    double start;
    double end;
};

struct ScreenPress {
    std::string screen;   // "UIMain"
    std::string handler;  // "OnBtnPlayClick"
    double at;
};

struct InputScript {
    std::vector<TouchSpan> touches;    // in file order
    std::vector<ScreenPress> presses;  // in file order
    std::vector<std::string> errors;   // "line 3: ..." for each skipped line
};

InputScript ParseInputScript(const std::string& text);

}  // namespace spinhole::sim
