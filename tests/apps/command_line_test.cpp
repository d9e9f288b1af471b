// The executable's command line, run as a process: what each mode refuses (exit status 2,
// one line saying why, nothing run or written), what it takes, and --help.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using spinhole::testing_support::TempDir;

// What one run of the binary left behind. The status stays at -1 when the shell could not be
// started or did not exit normally, so such a run can match neither the 2 of a refusal nor the 0
// of success.
struct Outcome {
    int status = -1;
    std::string out;  // stdout and stderr, in order
};

// Runs the binary with `args` under a time limit, so that a hang fails as exit status 124.
Outcome RunBinary(const std::string& args, const std::string& stdoutTo = "/dev/null") {
    // The shell applies redirections from left to right: stderr is pointed at the pipe first, and
    // only then is stdout moved to `stdoutTo`. The pipe therefore carries what was printed to
    // stderr alone; the other order would send both to the file. `args` goes into the shell
    // unquoted, which is what lets a case pass an empty argument as ''.
    const std::string command =
        "timeout 20 " + std::string(SPINHOLE_BINARY) + " " + args + " 2>&1 >" + stdoutTo;
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 4096> buffer{};
    // Reads until the pipe is closed, so the child can't block on a full pipe and nothing it said
    // is cut off before `pclose` collects it.
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        outcome.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // `pclose` gives a wait status, not an exit code, so it has to be unpacked: an exit with 2
    // arrives as 512 on Linux.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

void WriteFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the next line runs. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the build's assets, for a test to spoil.
void CopyAssets(const std::string& to) {
    fs::copy(SPINHOLE_ASSETS_DIR, to, fs::copy_options::recursive);
}

class CommandLine : public ::testing::Test {
protected:
    // Must stay declared before `fifo` and `file`: members are initialised in the order they are
    // declared, and both paths are built from this folder.
    TempDir dir{"spinhole-command-line"};
    std::string fifo = dir.file("fifo");
    std::string file = dir.file("plain.txt");
    void SetUp() override {
        // Opening a pipe without a partner blocks, so a mode that opened it before checking its
        // kind would hang until the time limit and give 124 in place of 2.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody ever reads or writes it
        WriteFile(file, "x");
        CopyAssets(dir.file("no-ball-table"));
        // The first of three ways to spoil the ball table: here it is missing, next it has no
        // bytes at all, and last it has text but no data rows.
        fs::remove(dir.file("no-ball-table/Config/BallConfig.csv"));
        CopyAssets(dir.file("empty-ball-table"));
        WriteFile(dir.file("empty-ball-table/Config/BallConfig.csv"), "");
        CopyAssets(dir.file("header-only-ball-table"));
        // All three lines count as the table's head, which is why the test expects the same
        // "without rows" refusal as for the empty file.
        WriteFile(dir.file("header-only-ball-table/Config/BallConfig.csv"), "id,a\nint,int\nx,y\n");
        WriteFile(dir.file("bad-line.txt"), "touch 1 2\n# fine\n\ntouch 3 x\njump 1\n");
        WriteFile(dir.file("binary.txt"), std::string("\x01\x02\xff\n\x7f", 5));
    }
};

TEST_F(CommandLine, RefusalsExitTwoWithOneLineSayingWhy) {
    // Added to cases that are about some other option. The folder doesn't exist beforehand, so its
    // absence after the loop shows that those runs stopped before creating it.
    const std::string data = " --data-dir " + dir.file("data");
    struct Case {
        std::string args;
        // Only a part of the message, looked for anywhere in the output, so a case doesn't fix the
        // full wording.
        std::string says;
    };
    std::vector<Case> cases = {
        // Data folders that cannot be one.
        {"sim --seconds 1 --data-dir /dev/null", "/dev/null is a device, not a folder"},
        {"sim --seconds 1 --data-dir /dev/zero", "is a device, not a folder"},
        {"sim --seconds 1 --data-dir " + file, "is a file, not a folder"},
        {"sim --seconds 1 --data-dir " + fifo, "is a pipe, not a folder"},
        {"sim --seconds 1 --data-dir " + dir.file("none/deeper/x"), "there is no folder"},
        {"sim --seconds 1 --data-dir /", "is the root folder"},
        {"sim --seconds 1 --data-dir /tmp/..", "is the root folder"},
        {"--seed 1 --data-dir /", "is the root folder"},
        {"--screenshot " + dir.file("s.png") + " --seconds 1 --data-dir /dev/null", "not a folder"},
        // Assets folders without the tables.
        {"sim --seconds 1 --assets-dir /nonexistent" + data, "/nonexistent does not exist"},
        {"sim --seconds 1 --assets-dir " + file + data, "is not a folder"},
        {"sim --seconds 1 --assets-dir " + dir.file("no-ball-table") + data,
         "has no Config/BallConfig.csv"},
        {"sim --seconds 1 --assets-dir " + dir.file("empty-ball-table") + data,
         "Config/BallConfig.csv without rows"},
        {"sim --seconds 1 --assets-dir " + dir.file("header-only-ball-table") + data,
         "Config/BallConfig.csv without rows"},
        {"sim --replay " + file + " --assets-dir " + dir.file("no-ball-table"),
         "has no Config/BallConfig.csv"},
        {"--replay " + file + " --assets-dir /nonexistent", "does not exist"},
        // Replay files that are not there or no plain file.
        {"sim --replay " + dir.file("none.rpl"),
         "--replay file not found: " + dir.file("none.rpl")},
        {"sim --replay " + dir.path.string(), "is a folder, not a file"},
        {"sim --replay " + fifo, "--replay " + fifo + " is a pipe, not a file"},
        {"--replay " + dir.file("none.rpl"), "--replay file not found"},
        {"--replay /dev/zero", "is a device, not a file"},
        // Input scripts with a bad line, named by its number.
        {"sim --seconds 1 --input " + dir.file("bad-line.txt") + data,
         "line 4: expected 'touch START END'"},
        {"sim --seconds 1 --input " + dir.file("binary.txt") + data,
         "line 1: unknown instruction '\\x01\\x02\\xff'"},
        {"sim --seconds 1 --input " + fifo + data, "is a pipe, not a file"},
        // Traces and screenshots that are no plain file.
        {"sim --seconds 1 --trace " + fifo + data, "--trace " + fifo + " is a pipe, not a file"},
        {"sim --seconds 1 --trace /dev/null" + data, "is a device, not a file"},
        {"sim --seconds 1 --trace " + dir.path.string() + data, "is a folder, not a file"},
        {"sim --seconds 1 --trace /nonexistent/x" + data, "there is no folder /nonexistent"},
        {"--screenshot " + fifo + " --seconds 1", "is a pipe, not a file"},
        {"--screenshot /dev/zero --seconds 1", "is a device, not a file"},
        {"--screenshot " + dir.file("s.png") + " --seconds 1 --trace " + fifo, "is a pipe"},
        {"--replay " + file + " --screenshot " + fifo, "is a pipe, not a file"},
        // Options of other modes.
        {"--autoplay --input /nonexistent --trace /nonexistent/x --quit-after-frames 2",
         "--autoplay is not taken by the window mode"},
        {"--seconds 3", "--seconds is not taken by the window mode"},
        {"--input " + file, "--input is not taken by the window mode"},
        {"--trace " + dir.file("t"), "--trace is not taken by the window mode"},
        {"--dt 0.01", "--dt is not taken by the window mode"},
        {"--screenshot " + dir.file("s.png") + " --seconds 1 --quit-after-frames 2",
         "--quit-after-frames is not taken by the screenshot mode"},
        {"--screenshot " + dir.file("s.png") + " --seconds 1 --status-file x",
         "--status-file is not taken by the screenshot mode"},
        {"sim --quit-after-frames 2", "--quit-after-frames is not taken by the simulator"},
        {"sim --screenshot x.png", "--screenshot is not taken by the simulator"},
        {"sim --replay " + file + " --seed 2", "--seed is not taken by the simulator's replay"},
        {"--replay " + file + " --autoplay", "--autoplay is not taken by replay watching"},
        {"sim --frobnicate", "unknown option --frobnicate"},
        {"--frobnicate", "unknown option --frobnicate"},
        // Values.
        {"sim --seconds 1 --data-dir ''", "--data-dir needs a path"},
        {"sim --seconds 1 --trace ''" + data, "--trace needs a path"},
        {"--screenshot", "--screenshot needs a file"},
        {"--quit-after-frames 0", "--quit-after-frames needs a whole number"},
        {"--replay " + file + " --seconds", "--seconds needs a value"},
    };
    // A replay file that cannot be opened (where permissions hold: not for root).
    const std::string locked = dir.file("locked.rpl");
    WriteFile(locked, "x");
    ::chmod(locked.c_str(), 0);
    // Root can read a file whatever its mode bits say, so under root the two cases would not be
    // refused for this reason and are left out.
    if (::access(locked.c_str(), R_OK) != 0) {
        cases.push_back({"sim --replay " + locked, "cannot be read (Permission denied)"});
        cases.push_back({"--replay " + locked, "cannot be read (Permission denied)"});
    }
    // All cases share one fixture and use EXPECT, so a failing case doesn't hide the ones after
    // it; the trace names the arguments that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = RunBinary(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.out.find(c.says), std::string::npos) << outcome.out;
        // The first newline must also be the last character, which rules out a second line and a
        // missing line end. Empty output would satisfy this too, as both sides wrap to the largest
        // size_t, but the search for `c.says` above fails on it.
        EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line: " << outcome.out;
    }
    EXPECT_FALSE(fs::exists(dir.file("data"))) << "a refused run wrote nothing";
    // The parent of the refused none/deeper/x: a refusal must not leave part of the path behind.
    EXPECT_FALSE(fs::exists(dir.file("none")));
    EXPECT_FALSE(fs::exists(dir.file("s.png")));
}

TEST_F(CommandLine, ANewDataFolderInAnExistingOneAndAPlainTraceAreTaken) {
    // The touch lies inside the half second simulated, and the comment line has to be accepted as
    // well.
    WriteFile(dir.file("script.txt"), "# a tap\ntouch 0.1 0.2\n");
    WriteFile(dir.file("old-trace.jsonl"), "old\n");
    // The folder "fresh" is new but its parent exists, unlike none/deeper/x among the refusals, so
    // it is created. The trace file already exists and is a plain file, so it may be replaced.
    const Outcome outcome =
        RunBinary("sim --seconds 0.5 --data-dir " + dir.file("fresh") + " --input " +
                  dir.file("script.txt") + " --trace " + dir.file("old-trace.jsonl"));
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_TRUE(fs::is_directory(dir.file("fresh")));
    std::ifstream trace(dir.file("old-trace.jsonl"));
    std::string first;
    std::getline(trace, first);
    // With a start position of 0, `rfind` can only match at the very beginning: it gives 0 for a
    // line starting with a brace and npos for the "old" line.
    EXPECT_EQ(first.rfind("{", 0), 0u) << "the trace is written over the old file: " << first;
}

TEST_F(CommandLine, HelpListsEveryOptionOfEveryModeAndExitsZero) {
    // The last form names a replay x that is not there, so help has to win over the check of the
    // replay file.
    for (const std::string args : {"--help", "-h", "sim --help", "--replay x --help"}) {
        SCOPED_TRACE(args);
        const Outcome outcome = RunBinary(args, dir.file("usage.txt"));
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "") << "the usage goes to stdout";
        std::ifstream in(dir.file("usage.txt"));
        const std::string usage((std::istreambuf_iterator<char>(in)), {});
        // Each mode's heading is followed by its options, so each option is looked for after
        // its own mode's heading.
        const struct {
            // The entries must stand in the order in which the usage prints them, since each
            // search starts behind the previous heading.
            std::string heading;
            std::vector<std::string> options;
        } modes[] = {
            {"spinhole [OPTIONS]",
             {"--data-dir DIR", "--assets-dir DIR", "--seed N", "--scene NAME", "--lang CODE",
              "--quit-after-frames N", "--status-file PATH", "--ads OUTCOME", "--ads-a OUTCOME",
              "--ads-b OUTCOME", "--ads-latency FRAMES", "--ads-video FRAMES"}},
            {"spinhole --screenshot FILE.png",
             {"--screenshot FILE.png", "--seconds S", "--autoplay[=weak]", "--input FILE",
              "--trace FILE", "--dt D", "--reaction S"}},
            {"spinhole sim [OPTIONS]",
             {"--seed N", "--seconds S", "--dt D", "--data-dir DIR", "--assets-dir DIR",
              "--input FILE", "--autoplay[=weak]", "--reaction S", "--trace FILE", "--scene NAME",
              "--lang CODE", "--ads OUTCOME", "--ads-latency FRAMES"}},
            {"spinhole sim --replay FILE", {"--replay FILE", "--assets-dir DIR"}},
            {"spinhole --replay FILE",
             {"--replay FILE", "--assets-dir DIR", "--screenshot FILE.png", "--seconds S",
              "--lang CODE"}},
        };
        size_t from = 0;
        for (const auto& mode : modes) {
            const size_t heading = usage.find(mode.heading, from);
            ASSERT_NE(heading, std::string::npos) << mode.heading << "\n" << usage;
            // For the last mode there is no further heading: `next` is npos, the length becomes
            // huge, and `substr` cuts it at the end of the text.
            const size_t next = usage.find("\n  spinhole", heading + 1);
            const std::string section = usage.substr(heading, next - heading);
            // The six spaces before and the one after make the match exact, so a line for "--ads-a
            // OUTCOME" can't stand in for "--ads OUTCOME".
            for (const std::string& option : mode.options)
                EXPECT_NE(section.find("      " + option + " "), std::string::npos)
                    << mode.heading << " lacks " << option;
            from = heading + 1;
        }
    }
}

}  // namespace
