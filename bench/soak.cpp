// Soak: the autoplay bot plays from the start scene for a simulated hour (many runs, each
// a fresh "Game" scene), and the figures that must stay flat are printed as it goes: scene
// objects and components alive (pooled ones included), heap in use, resident memory, and
// the warning and error lines logged. Exits 1 when an error line was logged; memory and
// object counts are figures to read, not limits.
//
//   bench/soak [--seconds S] [--seed N]      (tools/soak runs it for an hour)

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "apps/sim/simulator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/progress/player_manager.h"

namespace {

using spinhole::sim::SimOptions;
using spinhole::sim::Simulator;

size_t ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (static_cast<size_t>(sysconf(_SC_PAGESIZE)) / 1024);
}

size_t HeapInUseKiB() {
    return mallinfo2().uordblks / 1024;
}

struct Sample {
    double minute = 0;
    int runs = 0;
    size_t objects = 0;
    size_t heapKiB = 0;
    size_t residentKiB = 0;
};

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    options.scene = "Start";
    options.autoplay = true;
    options.seconds = 3600;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) options.seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0)
            options.seed = std::strtoull(argv[i + 1], nullptr, 10);
    }

    int warnings = 0;
    int errors = 0;
    std::vector<std::string> firstLines;
    const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text) {
        if (level == eng::LogLevel::Info) return;
        (level == eng::LogLevel::Error ? errors : warnings) += 1;
        if (firstLines.size() < 5)
            firstLines.push_back(std::string(eng::LogLevelName(level)) + ": " + std::string(text));
    });

    const auto wallStart = std::chrono::steady_clock::now();
    Simulator simulator(options);
    simulator.Begin();
    std::vector<Sample> samples;
    auto sample = [&] {
        Sample s;
        s.minute = simulator.now() / 60.0;
        if (spinhole::PlayerManager::HasInstance())
            s.runs = spinhole::PlayerManager::instance()->playerData().deadTime;
        s.objects = eng::ObjectTable::LiveCount();
        s.heapKiB = HeapInUseKiB();
        s.residentKiB = ResidentKiB();
        samples.push_back(s);
        std::printf("%7.1f min  %5d runs  %7zu objects  %8zu KiB heap  %8zu KiB resident\n",
                    s.minute, s.runs, s.objects, s.heapKiB, s.residentKiB);
    };
    std::printf("soak: autoplay from the start scene for %.0f simulated seconds, seed %llu\n",
                options.seconds, static_cast<unsigned long long>(options.seed));
    const double every = 300.0;  // a sample every five simulated minutes
    double next = 0.0;
    while (simulator.now() + 1e-9 < options.seconds) {
        if (simulator.now() + 1e-9 >= next) {
            sample();
            next += every;
        }
        simulator.Step();
    }
    sample();
    simulator.Finish();
    eng::Log::RemoveSink(sink);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // Flatness: the second half of the hour against the first sample after warm-up.
    const Sample& warm = samples.size() > 2 ? samples[1] : samples.front();
    const Sample& last = samples.back();
    size_t maxObjects = 0, maxResident = 0;
    for (const Sample& s : samples) {
        maxObjects = std::max(maxObjects, s.objects);
        maxResident = std::max(maxResident, s.residentKiB);
    }
    std::printf(
        "soak: %d runs in %.1f s of wall time; objects %zu after warm-up, %zu at the end, "
        "%zu at most; heap %+lld KiB and resident %+lld KiB from warm-up to the end "
        "(resident at most %zu KiB); %d warning and %d error lines\n",
        last.runs, wall, warm.objects, last.objects, maxObjects,
        static_cast<long long>(last.heapKiB) - static_cast<long long>(warm.heapKiB),
        static_cast<long long>(last.residentKiB) - static_cast<long long>(warm.residentKiB),
        maxResident, warnings, errors);
    for (const std::string& line : firstLines) std::printf("  %s\n", line.c_str());
    return errors == 0 ? 0 : 1;
}
