/*
 * Turns a name in the data folder into bytes or a decoded replay, and back. LoadReplay reads
 * through ReadDataFile and decodes, and SaveReplay encodes and passes the bytes to WriteDataFile.
 * Both ends ask MemoryFiles which storage applies, so callers do not see whether a name lives in
 * the engine's map or on disk.
 */
#include "game/replay/replay_store.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace spinhole::replay {
namespace {

// Null when the engine has a data folder (files go to disk).
std::map<std::string, std::string, std::less<>>* MemoryFiles() {
    // Null also when no engine is current, so callers rule that case out before taking null to
    // mean disk: DiskPath needs an engine.
    eng::Engine* engine = eng::Engine::Current();
    return engine && engine->dataDir().empty() ? &engine->memoryFiles() : nullptr;
}

std::string DiskPath(std::string_view name) {
    return eng::Engine::Get().dataDir() + "/" + std::string(name);
}

void SetAside(std::string_view name, const std::string& problem) {
    if (auto* memory = MemoryFiles()) {
        auto it = memory->find(name);
        if (it == memory->end()) return;
        (*memory)[std::string(name) + ".bad"] = std::move(it->second);
        // Inserting into a std::map leaves its iterators valid, so the emptied entry can still be
        // erased here. Afterwards the name reads as missing, and the next load does not decode the
        // same bad bytes again.
        memory->erase(it);
        eng::Log::Warning("replay " + std::string(name) + ": " + problem + "; kept it aside");
        return;
    }
    const std::string path = DiskPath(name);
    std::string bad = path + ".bad";
    // Takes the first free name: ".bad", then ".bad1", ".bad2" and so on.
    for (int n = 1; eng::FileExists(bad); ++n) bad = path + ".bad" + std::to_string(n);
    if (eng::RenameFile(path, bad))
        eng::Log::Warning("replay " + path + ": " + problem + "; kept it as " + bad);
    else
        eng::Log::Warning("replay " + path + ": " + problem + " and could not be moved aside");
}

}  // namespace

std::optional<std::string> ReadDataFile(std::string_view name) {
    if (!eng::Engine::Current()) return std::nullopt;
    if (auto* memory = MemoryFiles()) {
        auto it = memory->find(name);
        if (it == memory->end()) return std::nullopt;
        return it->second;
    }
    const std::string path = DiskPath(name);
    if (!eng::FileExists(path)) return std::nullopt;
    return eng::ReadTextFile(path);
}

bool WriteDataFile(std::string_view name, const std::string& bytes) {
    if (!eng::Engine::Current()) return false;
    if (auto* memory = MemoryFiles()) {
        (*memory)[std::string(name)] = bytes;
        return true;
    }
    const std::string path = DiskPath(name);
    // Names carry a subfolder: "replays/last.rpl" needs "replays" under the data folder before the
    // file can be written.
    if (!eng::EnsureDirectory(std::filesystem::path(path).parent_path().string())) {
        eng::Log::Error("could not make the folder of " + path);
        return false;
    }
    return eng::WriteTextFileAtomic(path, bytes);
}

std::optional<Replay> LoadReplay(std::string_view name) {
    std::optional<std::string> bytes = ReadDataFile(name);
    if (!bytes) return std::nullopt;
    Replay replay;
    std::string problem;
    if (!DecodeReplay(*bytes, replay, problem)) {
        SetAside(name, problem);
        return std::nullopt;
    }
    return replay;
}

bool SaveReplay(std::string_view name, const Replay& replay) {
    return WriteDataFile(name, EncodeReplay(replay));
}

// Unlike LoadReplay, a file that fails to decode stays where it is, and the reason goes to the
// caller instead of the log.
std::optional<Replay> LoadReplayFromPath(const std::string& path, std::string& problem) {
    std::optional<std::string> bytes = eng::ReadTextFile(path);
    if (!bytes || !eng::FileExists(path)) {
        problem = "cannot read " + path;
        return std::nullopt;
    }
    Replay replay;
    if (!DecodeReplay(*bytes, replay, problem)) return std::nullopt;
    return replay;
}

}  // namespace spinhole::replay
