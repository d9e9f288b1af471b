#pragma once
// The executable's modes and the options each takes: one table that `--help` prints and
// that every mode checks its arguments against, so that no mode takes an option silently
// and ignores it. Also the checks of the paths named on the command line.

#include <string>
#include <string_view>
#include <vector>

namespace spinhole::sim {

enum class Mode {
    Play,         // spinhole
    Screenshot,   // spinhole --screenshot FILE.png
    Sim,          // spinhole sim
    SimReplay,    // spinhole sim --replay FILE
    WatchReplay,  // spinhole --replay FILE
};

// True when the arguments ask for the usage ("--help" or "-h").
bool AsksForHelp(const std::vector<std::string>& args);
// Every mode with every option it takes.
std::string UsageText();

// False, with `error`, at the first argument that is not an option of `mode`: one of
// another mode ("--trace is not taken by the window mode") or none at all.
bool CheckModeOptions(Mode mode, const std::vector<std::string>& args, std::string& error);

// An explicit data folder: an existing folder (not the root folder), or a new name in an
// existing folder.
bool CheckDataDir(const std::string& dir, std::string& error);
// An assets folder holding the config tables the game needs, each with rows, and the
// default language's text table.
bool CheckAssetsDir(const std::string& dir, std::string& error);
// A file the run writes (a trace, a screenshot): a plain file, or a new name in an existing
// folder; never a folder, a pipe or a device, whose opening could block or fail at the end.
bool CheckOutputFile(std::string_view option, const std::string& path, std::string& error);
// An input script: a file within its size cap every line of which parses.
bool CheckInputScript(const std::string& path, std::string& error);
// A replay to play: a plain file that can be opened for reading (what it holds is the
// replay loader's to judge).
bool CheckReplayFile(const std::string& path, std::string& error);

}  // namespace spinhole::sim
