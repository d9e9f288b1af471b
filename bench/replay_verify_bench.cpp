// Replays verified per second per core, two ways: engines in this process, one per thread
// (CheckReplay), against one process per replay (`spinhole sim --replay FILE`, as many at
// once as threads). The kept runs are recorded first: the weak bot's last run of a session
// from the main menu, one seed each.
//
//   bench/replay_verify_bench [--threads N] [--replays N] [--rounds N] [--binary PATH]
//
// Each way verifies every replay `rounds` times, N at a time; a replay that does not match
// fails the bench (exit 1). Wall-clock figures: read them on a quiet host.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "apps/sim/replay_check.h"
#include "apps/sim/simulator.h"
#include "engine/core/log.h"
#include "game/replay/replay_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using spinhole::replay::Replay;

struct Options {
    int threads = 4;
    int replays = 8;
    int rounds = 3;
    std::string binary;  // default: apps/spinhole beside this bench's build folder
};

bool ParseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (arg == "--binary") {
            out.binary = value;
            continue;
        }
        const int n = std::atoi(value);
        if (n <= 0) return false;
        if (arg == "--threads")
            out.threads = n;
        else if (arg == "--replays")
            out.replays = n;
        else if (arg == "--rounds")
            out.rounds = n;
        else
            return false;
    }
    if (out.binary.empty()) {
        std::error_code ec;
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        out.binary = (self.parent_path().parent_path() / "apps" / "spinhole").string();
    }
    return true;
}

// Runs job(i) for i in [0, count) on `threads` threads; the wall time in seconds.
template <class Job>
double RunSpread(int threads, int count, Job job) {
    std::atomic<int> next{0};
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i; (i = next.fetch_add(1)) < count;) job(i);
        });
    for (std::thread& worker : workers) worker.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// `spinhole sim --replay FILE`, silenced; true when it exits 0 (the replay matches).
bool CheckInChildProcess(const std::string& binary, const std::string& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string sim = "sim", flag = "--replay", path = file;
    char* args[] = {const_cast<char*>(binary.c_str()), sim.data(), flag.data(), path.data(),
                    nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, binary.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: replay_verify_bench [--threads N] [--replays N] [--rounds N] "
                     "[--binary PATH]\n");
        return 2;
    }
    if (access(options.binary.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "replay_verify_bench: no executable at %s\n", options.binary.c_str());
        return 2;
    }
    eng::Log::ClearSinks();  // the runs' lines are not the figures

    const fs::path folder =
        fs::temp_directory_path() / ("spinhole-replay-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);
    std::vector<Replay> replays;
    std::vector<std::string> files;
    uint64_t frames = 0;
    for (int i = 0; i < options.replays; ++i) {
        const fs::path data = folder / ("data" + std::to_string(i));
        spinhole::sim::SimOptions sim;
        sim.seed = 21 + static_cast<uint64_t>(i);
        sim.seconds = 120;
        sim.autoplay = true;
        sim.weakBot = true;
        sim.scene = "Start";
        sim.dataDir = data.string();
        spinhole::sim::Simulator(sim).Run();
        std::string problem;
        const fs::path file = data / spinhole::replay::kLastReplay;
        auto replay = spinhole::replay::LoadReplayFromPath(file.string(), problem);
        if (!replay) {
            std::fprintf(stderr, "replay_verify_bench: seed %d kept no run: %s\n", 21 + i,
                         problem.c_str());
            return 1;
        }
        frames += replay->outcome.frames;
        replays.push_back(std::move(*replay));
        files.push_back(file.string());
    }

    const int count = options.replays * options.rounds;
    std::atomic<int> failures{0};
    const double inProcess = RunSpread(options.threads, count, [&](int i) {
        if (!spinhole::sim::CheckReplay(replays[static_cast<size_t>(i % options.replays)]).matches)
            ++failures;
    });
    const double perProcess = RunSpread(options.threads, count, [&](int i) {
        if (!CheckInChildProcess(options.binary, files[static_cast<size_t>(i % options.replays)]))
            ++failures;
    });
    fs::remove_all(folder);

    auto report = [&](const char* way, double seconds) {
        const double perSecond = count / seconds;
        std::printf("%-34s %7.2f replays/s, %6.2f per core (%d in %.2f s)\n", way, perSecond,
                    perSecond / options.threads, count, seconds);
    };
    std::printf("%d replays of %.0f s on average, %d rounds, %d threads\n", options.replays,
                static_cast<double>(frames) / options.replays * replays.front().dt, options.rounds,
                options.threads);
    report("one engine per thread:", inProcess);
    report("one process per replay:", perProcess);
    std::printf("in-process / per-process: %.2fx\n", perProcess / inProcess);
    if (failures > 0) {
        std::fprintf(stderr, "replay_verify_bench: %d checks did not match\n", failures.load());
        return 1;
    }
    return 0;
}
