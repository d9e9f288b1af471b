// libFuzzer target: any bytes as each save file, loaded by its real owner (the records and
// skin managers, with the packaged skin table; the tutorial's file as its manager loads it)
// in an engine that keeps its files in memory. Loading never crashes, and load -> save ->
// load -> save writes the same text twice.
//
// The first input byte picks the file; the rest is its content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/foundation/json_save_utils.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "game/tutorial/guide_manager.h"

namespace spinhole {
namespace {

struct World {
    eng::Engine engine{Options()};
    PlayerManager* players = nullptr;
    ShopManager* shop = nullptr;

    World() {
        eng::Engine::ConstructionScope scope(engine);
        eng::GameObject* managers = engine.CreateGameObject("Managers");
        players = managers->AddComponent<PlayerManager>();
        shop = managers->AddComponent<ShopManager>();
    }
    static eng::EngineOptions Options() {
        eng::EngineOptions options;
        options.assetsDir = SPINHOLE_ASSETS_DIR;  // the packaged skin table
        return options;                           // no data folder: files in memory
    }
};

World& TheWorld() {
    static World* world = new World();  // lives for the whole fuzzing run
    return *world;
}

template <class Load, class Save>
void CheckStable(World& world, std::string_view file, const std::string& content, Load load,
                 Save save) {
    auto& files = world.engine.memoryFiles();
    files.clear();
    files[std::string(file)] = content;
    load();
    save();
    const std::string first = files[std::string(file)];
    load();
    save();
    if (files[std::string(file)] != first) std::abort();
}

}  // namespace
}  // namespace spinhole

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace spinhole;
    if (size == 0) return 0;
    World& world = TheWorld();
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            CheckStable(
                world, PlayerManager::dataSavePath, content,
                [&] { world.players->LoadPlayerData(); }, [&] { world.players->SavePlayerData(); });
            break;
        case 1:
            CheckStable(
                world, ShopManager::shopBallListStoreKey, content, [&] { world.shop->LoadData(); },
                [&] { world.shop->SaveData(); });
            break;
        default: {
            GuideSaveData guide;
            CheckStable(
                world, GuideManager::GuideSaveDataStoreKey, content,
                [&] {
                    guide =
                        JsonSaveUtils::LoadJson<GuideSaveData>(GuideManager::GuideSaveDataStoreKey);
                },
                [&] { JsonSaveUtils::SaveJson(GuideManager::GuideSaveDataStoreKey, guide); });
            break;
        }
    }
    return 0;
}
