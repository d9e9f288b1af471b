/*
 * Re-runs a recorded game frame by frame in a fresh engine and compares where it ends with what
 * was recorded. CheckReplay does the work: it registers the content, asks whether the replay fits
 * this game, lets the player begin on the engine, then runs frames until the player says it is
 * finished. RunReplayCommand wraps it for the command line, sorting failures into bad arguments
 * (2) and refused or differing replays (1).
 */
#include "apps/sim/replay_check.h"

#include "apps/sim/command_line.h"

#include <cstdio>
#include <optional>

#include "apps/sim/trace.h"
#include "apps/sim/trace_hooks.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/content.h"
#include "game/replay/replay_identity.h"
#include "game/replay/replay_player.h"
#include "game/replay/replay_store.h"

#ifndef SPINHOLE_ASSETS_DIR
#define SPINHOLE_ASSETS_DIR "assets"
#endif

namespace spinhole::sim {

ReplayCheckResult CheckReplay(const replay::Replay& recorded, const std::string& assetsDir,
                              const std::string& traceFile) {
    ReplayCheckResult result;
    result.recorded = recorded.outcome;
    eng::EngineOptions options;
    options.assetsDir = assetsDir.empty() ? SPINHOLE_ASSETS_DIR : assetsDir;
    // No data folder: the recorded save files live in memory and nothing reaches the disk.
    eng::Engine engine(std::move(options));
    TraceWriter trace(traceFile);
    // Declared after the engine and the trace, both of which it is given, so it is destroyed
    // before either.
    std::optional<TraceHooks> hooks;
    if (!traceFile.empty()) hooks.emplace(engine, trace);
    RegisterContent(engine);
    // On this return and the next, `played` is still false, which is how the caller tells a
    // refusal from a mismatch.
    if (!replay::ReplayFitsThisGame(recorded, result.problem)) return result;

    replay::ReplayPlayer player(recorded);
    if (!player.Begin(engine, result.problem)) return result;
    result.played = true;
    // Counts from 1 like Simulator::Step, so a line of the first frame carries time dt in both
    // traces.
    for (uint64_t frame = 1; !player.finished(engine); ++frame) {
        player.BeforeFrame(engine);
        trace.SetClock(static_cast<double>(frame) * recorded.dt, frame);
        engine.Frame(recorded.dt);
    }
    result.reached = player.Current(engine);
    result.matches = result.reached.score == recorded.outcome.score &&
                     result.reached.round == recorded.outcome.round &&
                     result.reached.level == recorded.outcome.level;
    if (!result.matches) result.problem = "the re-simulated run ended differently";
    return result;
}

int RunReplayCommand(const std::vector<std::string>& args) {
    std::string file, assetsDir, error;
    if (!CheckModeOptions(Mode::SimReplay, args, error)) {
        std::fprintf(stderr, "spinhole sim: %s\n", error.c_str());
        return 2;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        // CheckModeOptions has let through just --replay and --assets-dir, so whatever is not the
        // first must be the second. A repeated option overwrites the earlier value.
        std::string& target = args[i] == "--replay" ? file : assetsDir;
        if (i + 1 >= args.size()) {
            std::fprintf(stderr, "spinhole sim: %s needs a value\n", args[i].c_str());
            return 2;
        }
        target = args[++i];
    }
    if (file.empty()) {
        std::fprintf(stderr, "spinhole sim: --replay needs a file\n");
        return 2;
    }
    // Still a matter of arguments, hence exit code 2; from the loading on, a failure gives 1.
    if (!CheckAssetsDir(assetsDir.empty() ? SPINHOLE_ASSETS_DIR : assetsDir, error) ||
        !CheckReplayFile(file, error)) {
        std::fprintf(stderr, "spinhole sim: %s\n", error.c_str());
        return 2;
    }
    std::string problem;
    std::optional<replay::Replay> replay = replay::LoadReplayFromPath(file, problem);
    if (!replay) {
        std::fprintf(stderr, "spinhole sim: %s: %s\n", file.c_str(), problem.c_str());
        return 1;
    }
    int quiet = eng::Log::AddSink(
        [sink = eng::Log::ConsoleSink()](eng::LogLevel level, std::string_view text) {
            if (level == eng::LogLevel::Error) sink(level, text);
        });
    ReplayCheckResult r = CheckReplay(*replay, assetsDir);
    eng::Log::RemoveSink(quiet);
    if (!r.played) {
        std::fprintf(stderr, "spinhole sim: %s not played: %s\n", file.c_str(), r.problem.c_str());
        return 1;
    }
    std::printf(
        "recorded: score %d, round %d, level %d; re-simulated: score %d, round %d, level %d; %s\n",
        r.recorded.score, r.recorded.round, r.recorded.level, r.reached.score, r.reached.round,
        r.reached.level, r.matches ? "matches" : "MISMATCH");
    return r.matches ? 0 : 1;
}

}  // namespace spinhole::sim
