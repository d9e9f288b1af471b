#pragma once
// Whole-file text reading and writing, and where the app keeps its data.

#include <optional>
#include <string>

namespace eng {

std::optional<std::string> ReadTextFile(const std::string& path);
// Writes through a temporary file in the same folder, flushed to disk, then renamed over
// the target, so a crash never leaves a half-written file. Returns false (and logs an
// error) when any step fails; the old file is then untouched.
bool WriteTextFileAtomic(const std::string& path, const std::string& text);
// Called with the path after every successful WriteTextFileAtomic, on the writing thread.
// Where a rename persists nothing by itself (the browser's in-memory file system), the
// platform copies its files to lasting storage from here. Null (the default): nothing.
using FileWrittenHook = void (*)(const std::string& path);
void SetFileWrittenHook(FileWrittenHook hook);
bool FileExists(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool EnsureDirectory(const std::string& path);

// The per-user default data folder: $XDG_DATA_HOME/spinhole or ~/.local/share/spinhole.
std::string DefaultDataDir();

}  // namespace eng
