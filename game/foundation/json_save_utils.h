#pragma once
// Whole-file JSON save files in the app's data folder (the running engine's dataDir(); an
// engine without one keeps them in memory), one file per saved record type. The form of a
// record is in json_record.h.
//
// Saving writes a temporary file of its own beside the target, flushes it, renames it over
// the old file and flushes the folder, so a game killed or a device powered off mid-write
// keeps either the old or the new whole file; a failed write is logged as an error and the
// game goes on. Loading a missing file gives the record's defaults silently. A file whose
// content cannot be parsed is logged as a warning, moved aside to a free "<name>.bad" name
// (never replacing an earlier one) so nothing is lost, and the defaults are used; so is a
// file larger than the save files' cap (engine/core/file_caps.h), refused before it is
// read. A file that is there but cannot be read (a read error, not bad content), or
// something that is not a file standing in its place, is logged once and left alone: the
// defaults are played with in memory and that record is not saved until the game (the
// engine) starts again, so the player's records are never overwritten. Loading never creates
// or changes a good file.
//
// Several copies of the game may share the data folder. Loading and the merging save hold
// the folder's save lock (engine/core/file_lock.h): a merging save reads what is on disk,
// folds it into the live record as the owner says, and writes the result, all under the
// lock, so no copy writes over what another saved in between.
// Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/engine_context.h"
#include "engine/core/file_lock.h"
#include "game/foundation/json_record.h"

namespace spinhole {

class JsonSaveUtils {
public:
    JsonSaveUtils() = delete;

    // Writes `content` as the whole of the file; true when it is on disk.
    template <DescribedRecord T>
    static bool SaveJson(std::string_view jsonName, const T& content) {
        return WriteFile(jsonName, json_record::RecordToJson(content));
    }

    // The record in the file, or a new T with its defaults (file missing or unreadable).
    template <DescribedRecord T>
    static T LoadJson(std::string_view jsonName) {
        const eng::FileLockHold hold(lockPath());
        Json json;
        if (!ReadFile(jsonName, json)) return T{};
        T record{};
        std::string problem;
        if (!json_record::RecordFromJson(json, record, problem)) {
            SetAside(jsonName, problem);
            return T{};
        }
        return record;
    }

    // Under the save lock: reads the record on disk and, when there is a good one, calls
    // `merge(onDisk, live)` to fold it into the live record; then writes `live` whole. True
    // when it is on disk. A bad file on disk is set aside first, as loading does.
    template <DescribedRecord T, class Merge>
    static bool MergeAndSaveJson(std::string_view jsonName, T& live, Merge&& merge) {
        const eng::FileLockHold hold(lockPath());
        Json json;
        if (ReadFile(jsonName, json)) {
            T onDisk{};
            std::string problem;
            if (json_record::RecordFromJson(json, onDisk, problem))
                merge(static_cast<const T&>(onDisk), live);
            else
                SetAside(jsonName, problem);
        }
        return WriteFile(jsonName, json_record::RecordToJson(live));
    }

    // The full path of a save file: readWritePath() + jsonName.
    static std::string FilePath(std::string_view jsonName);

    // Hears the file name of every successful save (the simulator's trace); null: nobody.
    using SaveObserver = std::function<void(std::string_view jsonName)>;
    static void SetSaveObserver(SaveObserver observer) { saveObserverSlot() = std::move(observer); }

private:
    // The data folder followed by "/". Taken from the running engine each time, so that an
    // engine started with another folder (a test's) gets its own files.
    static std::string readWritePath();
    // The data folder's save lock; empty (nothing to hold) for files kept in memory.
    static std::string lockPath();

    static bool WriteFile(std::string_view jsonName, const Json& json);
    // False when there is nothing usable to read (missing, unreadable, or set aside as bad).
    static bool ReadFile(std::string_view jsonName, Json& json);
    // Logs once why the file is left alone and stops its saves for the engine's life.
    static void LeaveAlone(std::string_view jsonName, const std::string& why);
    // Logs the warning and moves the bad file to a free "<name>.bad<n>" name beside it.
    static void SetAside(std::string_view jsonName, const std::string& problem);

    // Per engine: each running engine has its own.
    static SaveObserver& saveObserverSlot() {
        struct Tag;
        return eng::PerEngine<Tag, SaveObserver>();
    }
};

}  // namespace spinhole
