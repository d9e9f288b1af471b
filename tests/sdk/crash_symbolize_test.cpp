// tools/symbolize: a child of this test program faults in a known function; the tool turns
// its report into that function and file:line with this program's debug information, and
// refuses a report whose build id no build has.
#include <cstdio>
#include <regex>

#include <gtest/gtest.h>

#include "tests/sdk/crash_child.h"

namespace spinhole::sdk {
namespace {

using namespace crash_test;

// The line of the store through at, counted from here: the signature is one line on, the asm two,
// the store three. Nothing may be put between them, or the report's line and this number part.
// noinline keeps the function a frame of its own for the tool to name.
constexpr int kFaultLine = __LINE__ + 3;
[[gnu::noinline]] void FaultInAKnownPlace(volatile int* at) {
    asm volatile("" ::: "memory");
    *at = 1;
}

// status is the raw wait status from pclose, not an exit code, and stays -1 if the command could
// not be started.
struct ToolRun {
    int status;
    std::string out;
};

// The arguments go through a shell, so callers quote their paths. Error output is joined to out,
// where the refusals are looked for.
ToolRun Symbolize(const std::string& arguments) {
    ToolRun run{-1, {}};
    const std::string command = std::string(SPINHOLE_SYMBOLIZE) + " " + arguments + " 2>&1";
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            run.out.append(buffer, n);
        // Closed only after reading to the end, so the tool is never stopped by a full pipe;
        // pclose then waits for it.
        run.status = ::pclose(out);
    }
    return run;
}

std::string ThisProgramsFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

TEST(Symbolize, NamesTheFaultingFunctionAndItsLine) {
    TempDir dir;
    // The function passed in faults before the ending is reached. If the store went through, the
    // child would exit cleanly and the assert on SIGSEGV would fail.
    const pid_t child = StartChild(dir.path.string(), Ending::CleanExit,
                                   [] { FaultInAKnownPlace(FaultingAddress()); });
    ASSERT_TRUE(DiedAsBy(WaitFor(child), SIGSEGV));
    const std::string report = PendingFileOf(dir.path, child).string();

    const ToolRun run = Symbolize("'" + report + "' --build '" + ThisProgramsFolder() + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    // Frame 0 is the faulting instruction; the frames above lead back to this test.
    const std::regex first(
        "\\n#0 [^\\n]*sdk_tests\\+0x[0-9a-f]+ [^\\n]*\\n    [^\\n]*FaultInAKnownPlace\\(int "
        "volatile\\*\\) at [^\\n]*/tests/sdk/crash_symbolize_test\\.cpp:" +
        std::to_string(kFaultLine) + "\\n#1 ");
    // [^\n]* cannot leave its line, so the name and place must stand directly under frame 0, with
    // frame 1 next.
    EXPECT_TRUE(std::regex_search(run.out, first)) << run.out;
    // TestBody is the method into which gtest's TEST puts the body.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("\\n    [^\\n]*TestBody[^\\n]* at [^\\n]*crash_symbolize_test\\.cpp:")))
        << run.out;
    EXPECT_NE(run.out.find("end of report\n"), std::string::npos) << "the whole report follows";
}

TEST(Symbolize, RefusesAReportThatNoBuildMatches) {
    TempDir dir;
    struct Case {
        const char* idLine;
        const char* said;
    };
    const Case cases[] = {
        {"build id: 00112233445566778899aabbccddeeff00112233\n",
         "symbolize: no build matches the report's build id "
         "00112233445566778899aabbccddeeff00112233 (looked in "},
        {"", "names no build id (a report of an older version"},
        {"build id: none\n", "names no build id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idLine);
        const fs::path report = dir.path / "crash-20260501-120000.txt";
        // The frame line carries a build id in all three cases, so the last two show that only the
        // header's line is used.
        ASSERT_TRUE(eng::WriteTextFileAtomic(
            report.string(),
            std::string("Spinhole crash report\nversion: 0.1\n") + c.idLine +
                "reason: SIGSEGV\nbacktrace:\n#0 0x55d4c3a1b2c4 spinhole+0x3b2c4 [build id "
                "00112233445566778899aabbccddeeff00112233] /usr/games/spinhole\nend of report\n"));
        const ToolRun run =
            Symbolize("'" + report.string() + "' --build '" + ThisProgramsFolder() + "'");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        // A refusal prints its message alone, without the report.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "one line: " << run.out;
    }
}

}  // namespace
}  // namespace spinhole::sdk
