#pragma once
// A fresh engine with its own data folder, an empty config cache and a record of every save,
// for the tests of the records and skins.

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "game/foundation/csv_manager.h"
#include "game/foundation/json_record.h"
#include "game/foundation/json_save_utils.h"
#include "tests/support/test_folder.h"

namespace spinhole::testing {

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest()
        : folder(testing_support::FreshTestFolder("spinhole-progress")), engine(Options(folder)) {
        JsonSaveUtils::SetSaveObserver([this](std::string_view name) { saves.emplace_back(name); });
    }
    ~ProgressTest() override {
        JsonSaveUtils::SetSaveObserver(nullptr);
        std::filesystem::remove_all(folder);
    }

    // The skin table: a header, a type line and a description line, then `rows`.
    void SetShopTable(const std::string& rows) {
        engine.assets().RegisterText(
            "Config/ShopConfig",
            "id,name,materialName,trailPrefab,imgPath,unlockType,unlockParam,watchAdTimeUnlock,"
            "frameColor,selectImgColor\nstring\ndesc\n" +
                rows);
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }
    bool Exists(const std::string& name) const { return eng::FileExists(PathOf(name)); }
    std::string ReadRaw(const std::string& name) const {
        return eng::ReadTextFile(PathOf(name)).value_or("<missing>");
    }
    Json ReadJson(const std::string& name) const {
        return Json::parse(ReadRaw(name), nullptr, /*allow_exceptions=*/false);
    }
    void WriteRaw(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(eng::WriteTextFileAtomic(PathOf(name), text));
    }

    // A manager on its own object, set up at once.
    template <class T>
    T* AddManager(const char* name) {
        return engine.CreateGameObject(name)->AddComponent<T>();
    }
    // Destroys a manager's object, as a scene load would, and lets the frame end.
    void DestroyManager(eng::Component* manager) {
        engine.Destroy(manager->gameObject());
        engine.Frame(1.0f / 120);
    }

    std::string folder;
    eng::Engine engine;
    std::vector<std::string> saves;  // file names, one per successful save

private:
    static eng::EngineOptions Options(const std::string& dataDir) {
        eng::EngineOptions options;
        options.dataDir = dataDir;
        return options;
    }
};

}  // namespace spinhole::testing
