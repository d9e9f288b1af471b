/*
 * Holds integer settings in a map and mirrors them to a JSON file. A change goes into values_ and
 * is noted in changed_; Save then takes the lock, reads the file again, puts changed_ on top and
 * writes the result. Load and Save share ReadFile, which also deals with files that are too large,
 * broken or unreadable. MergeStored brings in another copy's changes and ends in the same Save.
 */
#include "engine/core/settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/file_lock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

Settings::Settings(std::string dataDir) {
    // path_ stays empty, which makes Save return at once.
    if (dataDir.empty()) return;
    path_ = dataDir + "/settings.json";
    lockPath_ = SavesLockPath(dataDir);
    Load();
}

void Settings::Load() {
    const FileLockHold hold(lockPath_);
    ReadFile(values_, /*atLoad=*/true);
}

// On false `values` is untouched, so the caller keeps what it had; it is cleared only once the
// text has parsed as an object.
bool Settings::ReadFile(std::map<std::string, int>& values, bool atLoad) {
    FileRead read = ReadFileChecked(path_, file_caps::kSettings);
    if (read.status == FileRead::Status::Missing) return false;
    if (read.status == FileRead::Status::TooLarge) {
        const auto bad = MoveAsideAsBad(path_);
        Log::Warning("settings file " + path_ + " is " + read.error +
                     (atLoad ? ", using defaults" : ", keeping this run's") +
                     (bad ? "; kept it as " + *bad : std::string()));
        return false;
    }
    if (read.status != FileRead::Status::Ok) {
        if (!atLoad) return false;  // the file came back as something unreadable: keep ours
        // Not bad content: the file is left alone and never written over.
        leftAlone_ = true;
        Log::Warning("settings file " + path_ + ": " +
                     (read.status == FileRead::Status::NotAFile
                          ? read.error + " is in the way"
                          : "could not be read (" + read.error + ")") +
                     "; using defaults, and settings are not saved until the game starts again");
        return false;
    }
    // With exceptions off, broken text gives a discarded value, which fails is_object just as a
    // top-level array does.
    auto json = nlohmann::json::parse(read.text, nullptr, false);
    if (!json.is_object()) {
        // Never replace an earlier bad file.
        const auto bad = MoveAsideAsBad(path_);
        Log::Warning(std::string(atLoad ? "settings file unreadable, using defaults: "
                                        : "settings file unreadable, keeping this run's: ") +
                     path_ + (bad ? "; kept it as " + *bad : std::string()));
        return false;
    }
    values.clear();
    for (auto& [key, value] : json.items())
        if (value.is_number_integer()) values[key] = value.get<int>();
    return true;
}

void Settings::Save() {
    if (path_.empty() || leftAlone_) return;
    const FileLockHold hold(lockPath_);
    std::map<std::string, int> merged;
    // If this fails, values_ already holds this run's changes and is written whole.
    if (ReadFile(merged, /*atLoad=*/false)) {
        // With a file of {a:1, b:2, c:7}, a set to 5 and b deleted, the result is {a:5, c:7}.
        for (const auto& [key, value] : changed_) {
            if (value)
                merged[key] = *value;
            else
                merged.erase(key);
        }
        values_ = std::move(merged);
    }
    nlohmann::json json = nlohmann::json::object();
    for (auto& [key, value] : values_) json[key] = value;
    // After a failed write changed_ is kept, so the next Save applies the same changes again.
    if (WriteTextFileAtomic(path_, json.dump(2))) changed_.clear();
}

void Settings::MergeStored(const std::string& theirs, const std::string& ancestor) {
    auto values = [](const std::string& text) {
        std::map<std::string, int> read;
        const auto json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_object())
            for (auto& [key, value] : json.items())
                if (value.is_number_integer()) read[key] = value.get<int>();
        return read;
    };
    const auto theirValues = values(theirs), before = values(ancestor);
    auto valueIn = [](const std::map<std::string, int>& map, const std::string& key) {
        auto it = map.find(key);
        return it == map.end() ? std::optional<int>() : std::optional<int>(it->second);
    };
    bool changed = false;
    // `theirs` yields the added and altered keys, `ancestor` the deleted ones. A key in both is
    // met twice, but by the second time values_ agrees with theirs and it is skipped.
    for (const auto* side : {&theirValues, &before}) {
        for (const auto& entry : *side) {
            const std::string& key = entry.first;
            const std::optional<int> their = valueIn(theirValues, key);
            // With a=1 before, 3 in theirs and 2 here, a becomes 3; with 1 still in theirs, our 2
            // stays.
            if (their == valueIn(before, key) || their == valueIn(values_, key)) continue;
            if (their)
                values_[key] = *their;
            else
                values_.erase(key);
            changed_[key] = their;  // so that the save below writes it over the file's
            changed = true;
        }
    }
    if (changed) Save();
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
    // A new key is saved whatever its value, while setting a stored value again causes no write.
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted && it->second == value) return;
    it->second = value;
    changed_[key] = value;
    Save();
}

void Settings::DeleteKey(const std::string& key) {
    if (!values_.erase(key)) return;
    // Without this note Save would take the key back from the file.
    changed_[key] = std::nullopt;
    Save();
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
