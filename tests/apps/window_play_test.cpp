// The window build run as a program: `--quit-after-frames N` plays N shown frames and stops
// (offscreen where there is no display), the smoke test of start-up and teardown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};

GameRun RunGame(const std::string& arguments) {
    const std::string dataDir = testing::TempDir() + "window-play-" + std::to_string(::getpid());
    // Silent audio; and under AddressSanitizer no leak report at exit: the GL driver keeps
    // its allocations for the life of the process (as in the window backends' tests).
    const std::string command = std::string("SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ") +
                                "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" '" +
                                SPINHOLE_BINARY + "' --data-dir '" + dataDir + "' " + arguments +
                                " 2>&1";
    GameRun run;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove_all(dataDir);
    return run;
}

TEST(WindowPlay, QuitsAfterTheFramesAskedForAndReportsTheFirst) {
    const GameRun run = RunGame("--quit-after-frames 3");
    if (run.output.find("has no window") != std::string::npos)
        GTEST_SKIP() << "a build without a window";
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("spinhole: 3 frames shown, the first "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("ms after start; peak memory "), std::string::npos) << run.output;
}

TEST(WindowPlay, RefusesAFrameCountThatIsNotAWholeNumberAboveZero) {
    for (const char* value : {"0", "-2", "three", "3x", "99999999999", ""}) {
        const GameRun run = RunGame(std::string("--quit-after-frames ") + value);
        EXPECT_EQ(run.exitCode, 2) << value << ": " << run.output;
        EXPECT_NE(run.output.find("--quit-after-frames needs a whole number of frames above 0"),
                  std::string::npos)
            << value << ": " << run.output;
    }
}

}  // namespace
