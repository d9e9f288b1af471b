#include "engine/core/settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

Settings::Settings(std::string dataDir) {
    if (dataDir.empty()) return;
    path_ = dataDir + "/settings.json";
    Load();
}

void Settings::Load() {
    FileRead read = ReadFileChecked(path_, file_caps::kSettings);
    if (read.status == FileRead::Status::Missing) return;
    if (read.status == FileRead::Status::TooLarge) {
        const auto bad = MoveAsideAsBad(path_);
        Log::Warning("settings file " + path_ + " is " + read.error + ", using defaults" +
                     (bad ? "; kept it as " + *bad : std::string()));
        return;
    }
    if (read.status != FileRead::Status::Ok) {
        // Not bad content: the file is left alone and never written over.
        leftAlone_ = true;
        Log::Warning("settings file " + path_ + ": " +
                     (read.status == FileRead::Status::NotAFile
                          ? read.error + " is in the way"
                          : "could not be read (" + read.error + ")") +
                     "; using defaults, and settings are not saved until the game starts again");
        return;
    }
    auto json = nlohmann::json::parse(read.text, nullptr, false);
    if (!json.is_object()) {
        // Never replace an earlier bad file.
        const auto bad = MoveAsideAsBad(path_);
        Log::Warning("settings file unreadable, using defaults: " + path_ +
                     (bad ? "; kept it as " + *bad : std::string()));
        return;
    }
    for (auto& [key, value] : json.items())
        if (value.is_number_integer()) values_[key] = value.get<int>();
}

void Settings::Save() const {
    if (path_.empty() || leftAlone_) return;
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : values_) json[key] = value;
    WriteTextFileAtomic(path_, json.dump(2));
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted && it->second == value) return;
    it->second = value;
    Save();
}

void Settings::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Save();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Engine::Get().settings().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Engine::Get().settings().SetInt(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Engine::Get().settings().HasKey(key);
}

}  // namespace eng
