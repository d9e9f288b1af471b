/*
 * Reads and writes named data files and turns them into replays, choosing on each call between the
 * engine's memory files and its data folder. ReadData makes that choice for reading and reports a
 * status; ReadDataFile and LoadReplay build on it, and LoadReplay also moves a bad file out of the
 * way. LoadReplayFromPath goes straight to the given path instead, and only reports what is wrong.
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
    eng::Engine* engine = eng::Engine::Current();
    // Null also when no engine runs. Callers that go on to DiskPath therefore test for an engine
    // first, since it asks for the running one.
    return engine && engine->dataDir().empty() ? &engine->memoryFiles() : nullptr;
}

std::string DiskPath(std::string_view name) {
    return eng::Engine::Get().dataDir() + "/" + std::string(name);
}

// Reached from LoadReplay once a file was found but proved too large or undecodable, so an engine
// is there.
void SetAside(std::string_view name, const std::string& problem) {
    if (auto* memory = MemoryFiles()) {
        auto it = memory->find(name);
        if (it == memory->end()) return;
        (*memory)[std::string(name) + ".bad"] = std::move(it->second);
        // Adding the new entry to a std::map leaves iterators valid, so the old entry can still be
        // erased through this one after its text has moved.
        memory->erase(it);
        eng::Log::Warning("replay " + std::string(name) + ": " + problem + "; kept it aside");
        return;
    }
    const std::string path = DiskPath(name);
    if (const auto bad = eng::MoveAsideAsBad(path))
        eng::Log::Warning("replay " + path + ": " + problem + "; kept it as " + *bad);
    else
        eng::Log::Warning("replay " + path + ": " + problem + " and could not be moved aside");
}

// A data file as the engine holds it: on disk, or in memory without a data folder.
eng::FileRead ReadData(std::string_view name, size_t maxBytes) {
    eng::FileRead read;
    if (!eng::Engine::Current()) return read;
    if (auto* memory = MemoryFiles()) {
        auto it = memory->find(name);
        if (it == memory->end()) return read;
        // The limit itself is allowed: with a limit of 100 bytes, 100 pass and 101 are too large.
        if (it->second.size() > maxBytes) {
            read.status = eng::FileRead::Status::TooLarge;
            // Worded to follow "is", which the callers put in front of it in their messages.
            read.error =
                "larger than the " + std::to_string(maxBytes) + " bytes such a file may hold";
        } else {
            read.status = eng::FileRead::Status::Ok;
            read.text = it->second;
        }
        return read;
    }
    return eng::ReadFileChecked(DiskPath(name), maxBytes);
}

}  // namespace

std::optional<std::string> ReadDataFile(std::string_view name, size_t maxBytes) {
    eng::FileRead read = ReadData(name, maxBytes);
    if (read.status == eng::FileRead::Status::TooLarge)
        eng::Log::Warning("data file " + std::string(name) + " is " + read.error +
                          "; it is not read");
    // The other failures return nothing without a warning, so a first start with no save files
    // stays quiet.
    if (read.status != eng::FileRead::Status::Ok) return std::nullopt;
    // A member is not moved by a plain return, so the move is spelled out to spare a copy of the
    // whole text.
    return std::move(read.text);
}

bool WriteDataFile(std::string_view name, const std::string& bytes) {
    if (!eng::Engine::Current()) return false;
    if (auto* memory = MemoryFiles()) {
        (*memory)[std::string(name)] = bytes;
        return true;
    }
    const std::string path = DiskPath(name);
    std::string why;
    // A name may contain a folder, as "replays/last.rpl" does, so the file's parent is made and
    // not just the data folder.
    if (!eng::EnsureDirectory(std::filesystem::path(path).parent_path().string(), &why)) {
        eng::Log::Error("could not write " + path + ": its folder could not be made (" + why + ")");
        return false;
    }
    return eng::WriteTextFileAtomic(path, bytes);
}

// Loading can change the data folder: a file that is too large or cannot be decoded is moved
// aside. The recorder calls this on the last replay for that effect alone and drops the result. A
// file that is missing or whose read failed stays untouched.
std::optional<Replay> LoadReplay(std::string_view name) {
    eng::FileRead read = ReadData(name, eng::file_caps::kReplay);
    if (read.status == eng::FileRead::Status::TooLarge) {
        SetAside(name, "the file is " + read.error);
        return std::nullopt;
    }
    if (read.status != eng::FileRead::Status::Ok) return std::nullopt;
    Replay replay;
    std::string problem;
    if (!DecodeReplay(read.text, replay, problem)) {
        SetAside(name, problem);
        return std::nullopt;
    }
    return replay;
}

bool SaveReplay(std::string_view name, const Replay& replay) {
    return WriteDataFile(name, EncodeReplay(replay));
}

// The path is the user's own, so a bad file is left where it is and the reason goes to the caller
// instead of the log.
std::optional<Replay> LoadReplayFromPath(const std::string& path, std::string& problem) {
    const eng::FileRead read = eng::ReadFileChecked(path, eng::file_caps::kReplay);
    switch (read.status) {
        // Of the statuses listed, only this one leaves the switch and reaches the decoder; a new
        // status needs a case of its own here, or its text would be decoded too.
        case eng::FileRead::Status::Ok:
            break;
        case eng::FileRead::Status::Missing:
            problem = "no such file";
            return std::nullopt;
        case eng::FileRead::Status::NotAFile:
            problem = read.error + ", not a replay file";
            return std::nullopt;
        case eng::FileRead::Status::Failed:
            problem = "cannot be read (" + read.error + ")";
            return std::nullopt;
        case eng::FileRead::Status::TooLarge:
            problem = "the file is " + read.error;
            return std::nullopt;
    }
    Replay replay;
    // DecodeReplay has filled in the reason itself.
    if (!DecodeReplay(read.text, replay, problem)) return std::nullopt;
    return replay;
}

}  // namespace spinhole::replay
