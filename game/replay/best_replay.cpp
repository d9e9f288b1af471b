/*
 * Decides whether a finished run's replay may take the place of the best one, and writes it. Both
 * writers follow the same path: other files are written straight away, while for the best replay
 * the save lock is taken, the current file is read back and decoded, and the two outcomes are
 * compared. One writer goes through the engine, the other works on plain paths.
 */
#include "game/replay/best_replay.h"

#include "engine/core/engine.h"
#include "engine/core/file_lock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "game/replay/replay_data.h"
#include "game/replay/replay_store.h"

namespace spinhole::replay {
namespace {

std::optional<Replay> Decoded(std::string_view bytes) {
    Replay replay;
    std::string problem;
    if (!DecodeReplay(bytes, replay, problem)) return std::nullopt;
    return replay;
}

// The score decides first. On equal scores only a recording of the same run, told by its seed, can
// win: 1200 frames replace 1000, and an equal length also passes, so writing the same replay again
// is accepted.
bool Beats(const Replay& candidate, const Replay& current) {
    if (candidate.outcome.score != current.outcome.score)
        return candidate.outcome.score > current.outcome.score;
    return candidate.seed == current.seed && candidate.outcome.frames >= current.outcome.frames;
}

// Said when a copy's run beat the best it knew of but another copy has kept a better one since.
void SayKept(const std::string& where, const Replay& candidate, const Replay& current) {
    eng::Log::Info("replay: " + where + " keeps a run scoring " +
                   std::to_string(current.outcome.score) + " (another copy's), more than this " +
                   "run's " + std::to_string(candidate.outcome.score));
}

}  // namespace

bool ReplacesBestReplay(std::string_view candidate, const std::optional<std::string>& current) {
    const std::optional<Replay> mine = Decoded(candidate);
    if (!mine) return false;
    // A missing file and one that does not decode both end up empty here, and either gives way to
    // the candidate.
    const std::optional<Replay> theirs = current ? Decoded(*current) : std::nullopt;
    return !theirs || Beats(*mine, *theirs);
}

bool WriteReplay(std::string_view name, const std::string& bytes) {
    if (name != kBestReplay) return WriteDataFile(name, bytes);
    const eng::Engine* engine = eng::Engine::Current();
    // Taken before the read and held until the function returns, so a copy that takes the same
    // lock cannot store a better run between the comparison and the write.
    const eng::FileLockHold hold(engine ? eng::SavesLockPath(engine->dataDir()) : std::string());
    const std::optional<Replay> mine = Decoded(bytes);
    const std::optional<Replay> current = LoadReplay(kBestReplay);  // a damaged one kept aside
    if (mine && current && !Beats(*mine, *current)) {
        SayKept(std::string(kBestReplay), *mine, *current);
        // Keeping the better run counts as success, so the caller does not take it for a failed
        // write.
        return true;
    }
    return WriteDataFile(name, bytes);
}

bool WriteReplayOnDisk(const std::string& dataDir, const std::string& path,
                       const std::string& bytes) {
    // The comparison is on text: a path counts as the best replay only when spelt as the folder,
    // one slash and the name.
    if (path != dataDir + "/" + std::string(kBestReplay))
        return eng::WriteTextFileAtomic(path, bytes);
    const eng::FileLockHold hold(eng::SavesLockPath(dataDir));
    const eng::FileRead read = eng::ReadFileChecked(path, eng::file_caps::kReplay);
    const std::optional<Replay> mine = Decoded(bytes);
    // A file over the size cap is present but never decoded, so it is treated like a damaged one.
    if (read.status == eng::FileRead::Status::Ok ||
        read.status == eng::FileRead::Status::TooLarge) {
        const std::optional<Replay> current =
            read.status == eng::FileRead::Status::Ok ? Decoded(read.text) : std::nullopt;
        if (mine && current && !Beats(*mine, *current)) {
            SayKept(path, *mine, *current);
            return true;
        }
        // Must come before the write, which puts the new replay at this same path.
        if (!current) {
            if (const auto bad = eng::MoveAsideAsBad(path))
                eng::Log::Warning("replay " + path + ": not a whole replay; kept it as " + *bad);
        }
    }
    return eng::WriteTextFileAtomic(path, bytes);
}

}  // namespace spinhole::replay
