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

}  // namespace

std::string JsonSaveUtils::readWritePath() {
    const eng::Engine* engine = eng::Engine::Current();
    return engine && !engine->dataDir().empty() ? engine->dataDir() + "/" : std::string();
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
        const std::string folder = readWritePath();
        eng::EnsureDirectory(folder);
        if (!eng::WriteTextFileAtomic(folder + std::string(jsonName), text)) return false;
    }
    if (saveObserver_) saveObserver_(jsonName);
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
        if (!eng::FileExists(path)) return false;
        text = eng::ReadTextFile(path);
    }
    if (!text) {
        SetAside(jsonName, "could not be read");
        return false;
    }
    json = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        SetAside(jsonName, "is not valid JSON");
        return false;
    }
    return true;
}

void JsonSaveUtils::SetAside(std::string_view jsonName, const std::string& problem) {
    if (auto* memory = MemoryFiles()) {
        auto it = memory->find(jsonName);
        if (it != memory->end()) {
            (*memory)[std::string(jsonName) + ".bad"] = it->second;
            memory->erase(it);
        }
        eng::Log::Warning("save file " + std::string(jsonName) + " " + problem +
                          "; started from defaults");
        return;
    }
    const std::string path = FilePath(jsonName);
    // Never replace an earlier bad file: it may hold records an earlier fault put aside.
    std::string badPath = path + ".bad";
    for (int n = 1; eng::FileExists(badPath) && n < 1000; ++n)
        badPath = path + ".bad" + std::to_string(n);
    if (eng::RenameFile(path, badPath))
        eng::Log::Warning("save file " + path + " " + problem + "; kept it as " + badPath +
                          " and started from defaults");
    else
        eng::Log::Warning("save file " + path + " " + problem +
                          " and could not be moved aside; started from defaults");
}

}  // namespace spinhole
