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

// The game run through the shell: `before` comes first (a change of folder, an `env`).
GameRun RunCommand(const std::string& before, const std::string& arguments) {
    // Silent audio; and under AddressSanitizer no leak report at exit: the GL driver keeps
    // its allocations for the life of the process (as in the window backends' tests).
    const std::string command = before + " SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                                "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" '" +
                                SPINHOLE_BINARY + "' " + arguments + " 2>&1";
    GameRun run;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

GameRun RunGame(const std::string& arguments) {
    const std::string dataDir = testing::TempDir() + "window-play-" + std::to_string(::getpid());
    GameRun run = RunCommand("", "--data-dir '" + dataDir + "' " + arguments);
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

// Without --data-dir the game keeps its data in its own folder among the user's, where every
// earlier version kept its saves: under $XDG_DATA_HOME, else under ~/.local/share, else
// beside where it was started.
TEST(WindowPlay, KeepsItsDataInTheSpinholeFolderOfTheUser) {
    const std::filesystem::path root =
        testing::TempDir() + "window-play-home-" + std::to_string(::getpid());
    struct Case {
        const char* environment;
        const char* folder;  // below root
    };
    const Case cases[] = {
        {"XDG_DATA_HOME=\"$PWD/xdg\" HOME=\"$PWD/home\"", "xdg/spinhole"},
        {"XDG_DATA_HOME= HOME=\"$PWD/home\"", "home/.local/share/spinhole"},
        {"", "spinhole-data"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        const GameRun run = RunCommand(
            "cd '" + root.string() + "' && env -u XDG_DATA_HOME -u HOME " + c.environment,
            "--quit-after-frames 3");
        if (run.output.find("has no window") != std::string::npos)
            GTEST_SKIP() << "a build without a window";
        EXPECT_EQ(run.exitCode, 0) << c.folder << ": " << run.output;
        for (const Case& other : cases)
            EXPECT_EQ(std::filesystem::is_directory(root / other.folder), &other == &c)
                << c.folder << ": " << other.folder;
    }
    std::filesystem::remove_all(root);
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
