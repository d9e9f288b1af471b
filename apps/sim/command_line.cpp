/*
 * Decides whether a command line can be run, and words the refusal when it cannot. One table,
 * kModes, pairs each mode with the options it takes; the usage text is printed from it and
 * arguments are looked up in it, so an option added there changes both. The path checks look at
 * the disk through stat or a size-capped read and create nothing. They share one contract: true
 * when the path will do, otherwise false with a message in `error` that is ready to print. Values
 * such as numbers are left to the mode's own parser.
 */
#include "apps/sim/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "apps/sim/input_script.h"
#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/printable_text.h"
#include "game/foundation/csv_loader.h"
#include "game/foundation/texts.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

// One row of the option table. An empty value marks a flag, and CheckModeOptions relies on that to
// know whether the next argument belongs to this option: giving a flag a value text would make the
// check swallow the word after it.
struct Option {
    std::string_view name;
    std::string_view value;  // empty: a flag
    std::string_view help;
};

constexpr Option kSeed{"--seed", "N", "seed of the run's random source"};
constexpr Option kSeconds{"--seconds", "S", "game time to run, in seconds"};
constexpr Option kDt{"--dt", "D", "fixed step in seconds (default 1/120)"};
constexpr Option kDataDir{"--data-dir", "DIR",
                          "save folder: an existing folder or a new name in one"};
constexpr Option kAssetsDir{"--assets-dir", "DIR", "assets folder (default: the build's)"};
constexpr Option kInput{"--input", "FILE",
                        "input script: touch START END, press SCREEN.HANDLER AT"};
constexpr Option kAutoplay{"--autoplay", "", "the bot plays (--autoplay=weak: simple steering)"};
constexpr Option kReaction{"--reaction", "S", "the bot's reaction time, 0 to 1 s"};
constexpr Option kTrace{"--trace", "FILE", "JSON Lines trace of the run"};
constexpr Option kScene{"--scene", "NAME", "first scene: Start or Game"};
constexpr Option kLang{"--lang", "CODE", "language for this run: zh, en"};
constexpr Option kAds{"--ads", "OUTCOME", "videos: success|fail|close-early|load-error:CODE"};
constexpr Option kAdsA{"--ads-a", "OUTCOME", "videos of network A only"};
constexpr Option kAdsB{"--ads-b", "OUTCOME", "videos of network B only"};
constexpr Option kAdsLatency{"--ads-latency", "FRAMES", "frames from an ad load to its answer"};
constexpr Option kAdsVideo{"--ads-video", "FRAMES", "frames a video plays"};
constexpr Option kQuitAfter{"--quit-after-frames", "N", "quit after N frames shown (smoke run)"};
constexpr Option kStatusFile{"--status-file", "PATH", "keep the game's status in PATH"};
constexpr Option kScreenshot{"--screenshot", "FILE.png", "render the moment at --seconds to a PNG"};
constexpr Option kReplay{"--replay", "FILE", "the replay file"};
constexpr Option kTiming{"--timing", "", "also print how long the steps alone took"};
constexpr Option kTimingFrom{"--timing-from", "S", "time only the steps from S seconds on"};

struct ModeInfo {
    Mode mode;
    std::string_view name;   // in messages: "... is not taken by the window mode"
    std::string_view usage;  // the command line's shape
    std::initializer_list<Option> options;
};

// The simulator and the screenshot mode run the same simulation.
#define SPINHOLE_RUN_OPTIONS                                                                  \
    kSeed, kSeconds, kDt, kDataDir, kAssetsDir, kInput, kAutoplay, kReaction, kTrace, kScene, \
        kLang, kAds, kAdsA, kAdsB, kAdsLatency, kAdsVideo

// The order here is the order of the usage text, and the first entry is also InfoOf's fallback. An
// option may stand under several modes; the entries are copies of the constants above, so options
// are told apart by name.
const ModeInfo kModes[] = {
    {Mode::Play,
     "the window mode",
     "spinhole [OPTIONS]                          play in a window",
     {kDataDir, kAssetsDir, kSeed, kScene, kLang, kQuitAfter, kStatusFile, kAds, kAdsA, kAdsB,
      kAdsLatency, kAdsVideo}},
    {Mode::Screenshot,
     "the screenshot mode",
     "spinhole --screenshot FILE.png --seconds S [OPTIONS]   a PNG of a moment of a run",
     {kScreenshot, SPINHOLE_RUN_OPTIONS}},
    {Mode::Sim,
     "the simulator",
     "spinhole sim [OPTIONS]                      the headless simulator",
     {SPINHOLE_RUN_OPTIONS, kTiming, kTimingFrom}},
    {Mode::SimReplay,
     "the simulator's replay check",
     "spinhole sim --replay FILE [OPTIONS]        re-simulate a replay and check its end",
     {kReplay, kAssetsDir}},
    {Mode::WatchReplay,
     "replay watching",
     "spinhole --replay FILE [OPTIONS]            watch a replay in a window",
     {kReplay, kAssetsDir, kScreenshot, kSeconds, kLang}},
};

#undef SPINHOLE_RUN_OPTIONS

const ModeInfo& InfoOf(Mode mode) {
    for (const ModeInfo& info : kModes)
        if (info.mode == mode) return info;
    return kModes[0];
}

// Compares whole names, so an argument with its value joined on, as in "--seed=5", is not found.
// The pointer is into kModes, which lives as long as the program.
const Option* Find(const ModeInfo& info, std::string_view name) {
    for (const Option& option : info.options)
        if (option.name == name) return &option;
    return nullptr;
}

// "--autoplay=weak" is the option --autoplay with its variant.
std::string_view NameOf(std::string_view arg) {
    // Whatever follows the equals sign is let through here: "--autoplay=fast" maps to --autoplay
    // and passes the mode check, then ParseSimArguments refuses it as an unknown option.
    if (arg.starts_with("--autoplay=")) return "--autoplay";
    return arg;
}

std::string Quoted(const std::string& path) {
    return eng::PrintableText(path, 200);
}

// What stands at `path` in words, for a message: "a file", "a folder", "a pipe", ...
std::string KindAt(const struct stat& info) {
    // The callers fill `info` with stat, which follows symbolic links, so a link is named by what
    // it points to.
    if (S_ISREG(info.st_mode)) return "a file";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    if (S_ISFIFO(info.st_mode)) return "a pipe";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "something other than a file";
}

// The folder a new name at `path` would be made in.
std::string ParentOf(const std::string& path) {
    // A trailing slash leaves an empty last name, so it is dropped first: "a/b/" becomes "a/b",
    // whose parent is "a". The has_relative_path test ends the loop at "/", which is its own
    // parent and would never change. A bare name such as "saves" has an empty parent, which stands
    // for the current folder, ".".
    fs::path p(path);
    while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();  // "a/b/"
    const fs::path parent = p.parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Looks at each argument, also one standing where another option's value would be. RunSimCommand
// asks this first, so help is printed even when the rest of the line is wrong.
bool AsksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::string UsageText() {
    std::string text = "usage:\n";
    for (const ModeInfo& info : kModes) {
        text += "  " + std::string(info.usage) + "\n";
        for (const Option& option : info.options) {
            std::string left = std::string(option.name);
            // The flag has an empty value in the table because its variant is joined with '=' and
            // is not a word of its own; the usage adds it by hand.
            if (option.name == "--autoplay") left += "[=weak]";
            if (!option.value.empty()) left += " " + std::string(option.value);
            // Pads the left part so that the help texts line up: "--seed N" has 8 characters and
            // grows to 30. A left part of 30 or more still gets one space, since size() + 1 is
            // then the larger.
            left.resize(std::max<size_t>(left.size() + 1, 30), ' ');
            text += "      " + left + std::string(option.help) + "\n";
        }
    }
    text += "  spinhole --help (or -h)                     this text\n";
    return text;
}

bool CheckModeOptions(Mode mode, const std::vector<std::string>& args, std::string& error) {
    const ModeInfo& info = InfoOf(mode);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view name = NameOf(args[i]);
        if (const Option* option = Find(info, name)) {
            // Steps over the value so that it is not taken for an option itself: in "--trace
            // --seed", the second word is a file name. When the value is absent, the index passes
            // the end, the check succeeds and the mode's parser reports the gap.
            if (!option->value.empty()) ++i;  // its value is checked by the mode's parser
            continue;
        }
        const bool elsewhere = std::any_of(std::begin(kModes), std::end(kModes),
                                           [&](const ModeInfo& m) { return Find(m, name); });
        error = elsewhere ? Quoted(args[i]) + " is not taken by " + std::string(info.name) +
                                " (spinhole --help lists each mode's options)"
                          : "unknown option " + Quoted(args[i]) +
                                " (spinhole --help lists each mode's options)";
        return false;
    }
    return true;
}

bool CheckDataDir(const std::string& dir, std::string& error) {
    if (dir.empty()) return error = "--data-dir needs a folder", false;
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return error = "--data-dir " + Quoted(dir) + " is " + KindAt(info) + ", not a folder",
                   false;
        // canonical resolves links and "..", so a path such as "/tmp/.." is recognised as the root
        // as well as a plain "/".
        std::error_code ec;
        if (fs::canonical(dir, ec) == fs::path("/"))
            return error = "--data-dir " + Quoted(dir) +
                           " is the root folder; saves need a folder of their own",
                   false;
        return true;
    }
    // errno still belongs to the stat above. ENOENT alone means that the name may be new; anything
    // else, such as a denied permission, ends the check here.
    if (errno != ENOENT)
        return error = "--data-dir " + Quoted(dir) + " cannot be reached (" + std::strerror(errno) +
                       ")",
               false;
    // ENOENT is also given when a folder further up is absent, so the parent is tested by itself.
    // With "x/y/z" and no "x/y", the name is refused, since just one level may be new.
    // Simulator::Begin makes the folder later.
    const std::string parent = ParentOf(dir);
    if (!IsFolder(parent))
        return error = "--data-dir " + Quoted(dir) + ": there is no folder " + Quoted(parent) +
                       " to make it in",
               false;
    return true;
}

bool CheckAssetsDir(const std::string& dir, std::string& error) {
    if (!IsFolder(dir))
        return error = "the assets folder " + Quoted(dir) +
                       (fs::exists(dir) ? " is not a folder" : " does not exist"),
               false;
    std::vector<std::string> tables;
    for (std::string_view table : kRequiredConfigTables)
        tables.push_back("Config/" + std::string(table) + ".csv");
    tables.push_back("Texts/" + std::string(kDefaultLanguage) + ".csv");
    for (const std::string& table : tables) {
        const eng::FileRead read = eng::ReadFileChecked(dir + "/" + table, eng::file_caps::kTable);
        std::string problem;
        switch (read.status) {
            case eng::FileRead::Status::Ok:
                break;
            case eng::FileRead::Status::Missing:
                problem = "has no " + table;
                break;
            case eng::FileRead::Status::NotAFile:
                problem = "holds " + read.error + " at " + table;
                break;
            case eng::FileRead::Status::Failed:
                problem = "cannot read " + table + " (" + read.error + ")";
                break;
            case eng::FileRead::Status::TooLarge:
                problem = "holds a " + table + " " + read.error;
                break;
        }
        const bool isConfig = table.starts_with("Config/");
        // The content is judged only after a good read. The parser is given the bare table name:
        // "Config/X.csv" yields "X".
        if (problem.empty() && isConfig &&
            CSVLoader::ParseCSV(fs::path(table).stem().string(), read.text).empty())
            problem = "holds a " + table + " without rows";
        if (problem.empty() && !isConfig && read.text.find(',') == std::string::npos)
            problem = "holds a " + table + " without texts";
        if (!problem.empty())
            return error = "the assets folder " + Quoted(dir) + " " + problem, false;
    }
    return true;
}

// An existing file is accepted without opening it, and a new one is not created. Whether a trace
// could really be written is known at the end of the run, through Simulator::traceOk.
bool CheckOutputFile(std::string_view option, const std::string& path, std::string& error) {
    const std::string named = std::string(option) + " " + Quoted(path);
    if (path.empty()) return error = std::string(option) + " needs a file", false;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return error = named + " is " + KindAt(info) + ", not a file", false;
        return true;
    }
    if (errno != ENOENT)
        return error = named + " cannot be reached (" + std::strerror(errno) + ")", false;
    const std::string parent = ParentOf(path);
    if (!IsFolder(parent))
        return error = named + ": there is no folder " + Quoted(parent) + " to write it in", false;
    return true;
}

bool CheckInputScript(const std::string& path, std::string& error) {
    const eng::FileRead read = eng::ReadFileChecked(path, eng::file_caps::kInputScript);
    const std::string named = "--input " + Quoted(path);
    switch (read.status) {
        case eng::FileRead::Status::Ok:
            break;
        case eng::FileRead::Status::Missing:
            return error = "--input file not found: " + Quoted(path), false;
        case eng::FileRead::Status::NotAFile:
            return error = named + " is " + read.error + ", not a file", false;
        case eng::FileRead::Status::Failed:
            return error = "--input file " + Quoted(path) + " could not be read: " + read.error,
                   false;
        case eng::FileRead::Status::TooLarge:
            return error = named + " is " + read.error, false;
    }
    const InputScript script = ParseInputScript(read.text);
    if (script.errors.empty()) return true;
    // The parser adds at most one error per line, so the list's size counts bad lines: with three
    // of them, the first is quoted and "2 more" follows.
    error = named + ", " + script.errors.front();
    if (script.errors.size() > 1)
        error += " (and " + std::to_string(script.errors.size() - 1) + " more bad lines)";
    return false;
}

bool CheckReplayFile(const std::string& path, std::string& error) {
    const std::string named = "--replay " + Quoted(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return error = errno == ENOENT
                           ? "--replay file not found: " + Quoted(path)
                           : named + " cannot be reached (" + std::strerror(errno) + ")",
               false;
    // Tested before the open below, because opening a pipe for reading can wait for a writer
    // without end.
    if (!S_ISREG(info.st_mode))
        return error = named + " is " + KindAt(info) + ", not a file", false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return error = named + " cannot be read (" + std::strerror(errno) + ")", false;
    ::close(fd);
    return true;
}

}  // namespace spinhole::sim
