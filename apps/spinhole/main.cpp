// spinhole                      play in a window
// spinhole sim ...              the headless simulator (apps/sim/simulator.h)
// spinhole --screenshot F ...   a PNG of a moment of a run (apps/spinhole/app_modes.h)
// spinhole --replay F           watch a kept run
// spinhole --help               every mode with its options (apps/sim/command_line.h)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/sim/command_line.h"
#include "apps/sim/simulator.h"
#include "apps/spinhole/app_modes.h"
#include "engine/core/system_language.h"
#include "engine/platform/os/native_file_locks.h"
#ifdef SPINHOLE_HAS_WINDOW
#include "engine/platform/system_locale.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (spinhole::sim::AsksForHelp(args)) {
        std::fputs(spinhole::sim::UsageText().c_str(), stdout);
        return 0;
    }
    // Every mode may share its data folder with other copies of the game.
    eng::os::InstallNativeFileLocks();
    if (!args.empty() && args[0] == "sim") {
        args.erase(args.begin());
        return spinhole::sim::RunSimCommand(args);
    }
#ifdef SPINHOLE_HAS_WINDOW
    // What a player sees until they choose a language; the simulator's runs never depend on it.
    eng::SetSystemLanguage(eng::platform::ReadSystemLanguage());
#endif
    if (std::find(args.begin(), args.end(), "--replay") != args.end())
        return spinhole::app::RunReplay(args);
    if (std::find(args.begin(), args.end(), "--screenshot") != args.end())
        return spinhole::app::RunScreenshot(args);
    return spinhole::app::RunPlay(args);
}
