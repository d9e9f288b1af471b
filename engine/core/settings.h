#pragma once
// Stored integer settings, kept in "settings.json" in the data folder and written at
// every change.

#include <map>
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

private:
    void Load();
    void Save() const;

    std::string path_;
    std::map<std::string, int> values_;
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
