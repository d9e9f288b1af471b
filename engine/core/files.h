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
bool FileExists(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
bool EnsureDirectory(const std::string& path);

// The per-user default data folder: $XDG_DATA_HOME/spinhole or ~/.local/share/spinhole.
std::string DefaultDataDir();

}  // namespace eng
