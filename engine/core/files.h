#pragma once
// Whole-file text reading and writing, and where the app keeps its data.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/file_caps.h"

namespace eng {

// The whole file; nullopt when it is missing, unreadable or larger than `maxBytes` (the last
// with a warning in the log). Caps per kind of file: engine/core/file_caps.h.
std::optional<std::string> ReadTextFile(const std::string& path,
                                        size_t maxBytes = file_caps::kAnyFile);

// A read that tells a missing file from one that is there but cannot be read, and from
// something that is not a plain file at all (a folder, a device, a pipe), which is never
// opened for reading in a way that could block, and from a file larger than `maxBytes`, of
// which no more than that is ever held in memory.
struct FileRead {
    enum class Status { Ok, Missing, NotAFile, Failed, TooLarge };
    Status status = Status::Missing;
    std::string text;  // Ok: the whole content
    // NotAFile: what stands there ("a folder"); Failed: the reason; TooLarge: "larger than
    // the N bytes such a file may hold"
    std::string error;
};
FileRead ReadFileChecked(const std::string& path, size_t maxBytes = file_caps::kAnyFile);

// What stands at `path` when it is not a plain file: "a folder", "a device", "a pipe",
// "a socket", "something other than a file"; empty when it is a plain file or nothing.
std::string WhatIsInTheWay(const std::string& path);

// Writes through a temporary file of its own in the same folder ("<path>.tmp.<pid>.<start
// time>.<n>", so copies of the game sharing a folder never write into each other's and a
// reused pid is told apart), flushed to disk,
// renamed over the target, and the folder flushed after the rename, so neither a crash nor
// a power cut leaves a half-written, empty or rolled-back file. Returns false (and logs an
// error saying why) when any step fails; the old file is then untouched. Temporary files
// that copies no longer running left in the folder are removed after a successful write.
bool WriteTextFileAtomic(const std::string& path, const std::string& text);
// Called with the path after every successful WriteTextFileAtomic, on the writing thread.
// Where a rename persists nothing by itself (the browser's in-memory file system), the
// platform copies its files to lasting storage from here. Null (the default): nothing.
using FileWrittenHook = void (*)(const std::string& path);
void SetFileWrittenHook(FileWrittenHook hook);
// Hears the path of every file or folder that WriteTextFileAtomic has just flushed to disk,
// in order (tests of durability); null: nobody.
void SetFlushObserver(std::function<void(const std::string& path)> observer);
bool FileExists(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// Makes the folder and its parents; false when there is no folder at `path` afterwards, with
// the reason in `why` when given.
bool EnsureDirectory(const std::string& path, std::string* why = nullptr);
// Moves `path` to the first free name of "<path>.bad", "<path>.bad1", "<path>.bad2", ...,
// never replacing an existing file; the new name, or nullopt when the move failed.
std::optional<std::string> MoveAsideAsBad(const std::string& path);

// The per-user default data folder of the app whose folder name is `app`: $XDG_DATA_HOME/<app>,
// else ~/.local/share/<app>, else ./<app>-data.
std::string DefaultDataDir(std::string_view app);

}  // namespace eng
