/*
 * Writes and reads whole JSON documents as named save files, on disk under the engine's data
 * folder or, when the engine has none, in its in-memory map. Each direction picks the store first
 * and, on disk, turns away a path already given up during this run. Trouble is handled in two
 * ways: LeaveAlone blocks a path and keeps its contents untouched, while SetAside moves unusable
 * contents to another name, so that defaults can be saved under the original one.
 */
#include "game/foundation/json_save_utils.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

#include <map>
#include <optional>

namespace spinhole {

namespace {

// An engine without a data folder keeps its save files in memory (see Engine::memoryFiles).
std::map<std::string, std::string, std::less<>>* MemoryFiles() {
    eng::Engine* engine = eng::Engine::Current();
    return engine && engine->dataDir().empty() ? &engine->memoryFiles() : nullptr;
}

// Save files of this engine's run that are left alone (see JsonSaveUtils::LeaveAlone).
bool IsLeftAlone(const std::string& path) {
    eng::Engine* engine = eng::Engine::Current();
    return engine && engine->untouchableFiles().contains(path);
}

}  // namespace

std::string JsonSaveUtils::readWritePath() {
    const eng::Engine* engine = eng::Engine::Current();
    return engine && !engine->dataDir().empty() ? engine->dataDir() + "/" : std::string();
}

std::string JsonSaveUtils::lockPath() {
    const eng::Engine* engine = eng::Engine::Current();
    return engine ? eng::SavesLockPath(engine->dataDir()) : std::string();
}

std::string JsonSaveUtils::FilePath(std::string_view jsonName) {
    return readWritePath() + std::string(jsonName);
}

bool JsonSaveUtils::WriteFile(std::string_view jsonName, const Json& json) {
    // Invalid UTF-8 in a text is replaced rather than thrown on.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (auto* memory = MemoryFiles()) {
        (*memory)[std::string(jsonName)] = text;
    } else {
        const std::string path = FilePath(jsonName);
        if (IsLeftAlone(path)) return false;  // said so once already
        // The first obstacle found marks the path, so later writes and reads of it stop at the
        // IsLeftAlone check, even if the obstacle has gone by then.
        if (const std::string obstacle = eng::WhatIsInTheWay(path); !obstacle.empty()) {
            LeaveAlone(jsonName, obstacle + " is in the way");
            return false;
        }
        eng::EnsureDirectory(readWritePath());
        if (!eng::WriteTextFileAtomic(path, text)) return false;
    }
    // Reached for both stores, and only once the text has been stored; each failed write returns
    // before it.
    if (saveObserverSlot()) saveObserverSlot()(jsonName);
    return true;
}

bool JsonSaveUtils::ReadFile(std::string_view jsonName, Json& json) {
    std::optional<std::string> text;
    if (auto* memory = MemoryFiles()) {
        auto it = memory->find(jsonName);
        if (it == memory->end()) return false;
        text = it->second;
    } else {
        const std::string path = FilePath(jsonName);
        if (IsLeftAlone(path)) return false;
        eng::FileRead read = eng::ReadFileChecked(path, eng::file_caps::kSaveFile);
        // A missing file is silent and leaves the path writable. NotAFile and Failed block the
        // path, because a later save could otherwise replace records that merely could not be
        // read. TooLarge moves the file away instead, which keeps the path usable.
        switch (read.status) {
            case eng::FileRead::Status::Missing:
                return false;
            case eng::FileRead::Status::NotAFile:
                LeaveAlone(jsonName, read.error + " is in the way");
                return false;
            case eng::FileRead::Status::Failed:
                LeaveAlone(jsonName, "could not be read (" + read.error + ")");
                return false;
            case eng::FileRead::Status::TooLarge:
                SetAside(jsonName, "is " + read.error);
                return false;
            case eng::FileRead::Status::Ok:
                text = std::move(read.text);
                break;
        }
    }
    // Without exceptions, malformed text yields a discarded value, so `json` is overwritten even
    // when this returns false; the earlier failures leave it as it was.
    json = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        SetAside(jsonName, "is not valid JSON");
        return false;
    }
    return true;
}

void JsonSaveUtils::LeaveAlone(std::string_view jsonName, const std::string& why) {
    const std::string path = FilePath(jsonName);
    eng::Engine* engine = eng::Engine::Current();
    // The insertion fails when the path is already marked, which limits the warning to one per
    // path and run.
    if (engine && !engine->untouchableFiles().insert(path).second) return;
    eng::Log::Warning("save file " + path + ": " + why +
                      "; playing on with defaults, and it is not saved until the game starts "
                      "again");
}

void JsonSaveUtils::SetAside(std::string_view jsonName, const std::string& problem) {
    if (auto* memory = MemoryFiles()) {
        auto it = memory->find(jsonName);
        if (it != memory->end()) {
            const std::string bad = std::string(jsonName) + ".bad";
            std::string badName = bad;
            // Tries numbered names until one is free: with "a.json.bad" and "a.json.bad1" taken,
            // the text goes to "a.json.bad2".
            for (unsigned long long n = 1; memory->contains(badName); ++n)
                badName = bad + std::to_string(n);
            (*memory)[badName] = std::move(it->second);
            // Inserting into a map keeps its iterators valid, so `it` still points at the old
            // entry. Once it is erased, the next read finds nothing and returns false without a
            // second warning.
            memory->erase(it);
        }
        eng::Log::Warning("save file " + std::string(jsonName) + " " + problem +
                          "; started from defaults");
        return;
    }
    const std::string path = FilePath(jsonName);
    // Never replace an earlier bad file: it may hold records an earlier fault put aside.
    if (const auto badPath = eng::MoveAsideAsBad(path))
        eng::Log::Warning("save file " + path + " " + problem + "; kept it as " + *badPath +
                          " and started from defaults");
    else
        eng::Log::Warning("save file " + path + " " + problem +
                          " and could not be moved aside; started from defaults");
}

}  // namespace spinhole
