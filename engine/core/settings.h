#pragma once
// Stored integer settings, kept in "settings.json" in the data folder and written at
// every change. Other copies of the game may share the folder: a save reads the file under
// the folder's save lock and writes it back with this copy's changes since its last read or
// write on top (the last change of a key wins); the other keys take the file's values.

#include <map>
#include <optional>
#include <string>

namespace eng {

class Settings {
public:
    // An empty folder keeps the settings in memory only (tests).
    explicit Settings(std::string dataDir = {});

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key);
    const std::string& filePath() const { return path_; }
    // Takes the keys another copy of the game changed in the settings it stored (`theirs`;
    // `ancestor`: the file as this copy last exchanged it with the shared storage, JSON
    // texts) and saves the result.
    void MergeStored(const std::string& theirs, const std::string& ancestor);

private:
    void Load();
    // The settings in the file; false when there is no file or it holds no object (a bad
    // one is moved aside first, so nothing in it is lost).
    bool ReadFile(std::map<std::string, int>& values, bool atLoad);
    void Save();

    std::string path_, lockPath_;
    std::map<std::string, int> values_;
    // Keys changed since the last read or write: the new value, or none when deleted.
    std::map<std::string, std::optional<int>> changed_;
    bool leftAlone_ = false;  // the file could not be read: never written over
};

// Read and write the running engine's settings.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
};

}  // namespace eng
