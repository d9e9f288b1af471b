#pragma once
// Scenes built in code for the screen tests: the real screen templates and screen manager,
// the event bus, records and skins (the real "ShopConfig" table), the real audio manager,
// and recording stand-ins for analytics and ads. With a run, a real run controller without a
// player ball (the screens only read its GameData).

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/content/ui_templates.h"
#include "game/foundation/csv_manager.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/game_control.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "game/screens/ui_base.h"
#include "game/screens/ui_manager.h"
#include "game/telemetry/talk_data_manager.h"
#include "tests/support/recording_talk_data.h"

namespace spinhole::screens_testing {

inline constexpr float kStep = 1.0f / 120.0f;

using testing_support::RecordingTalkData;

// Holds every show request until the test answers it.
class ScriptedAds : public AdsManager {
public:
    int loads = 0;
    std::vector<AdCallback> shows;
    void LoadRewardVideo(AdCallback) override { ++loads; }
    void ShowRewardVideo(AdCallback showCb) override { shows.push_back(std::move(showCb)); }
    void Answer(bool result) {
        ASSERT_FALSE(shows.empty());
        AdCallback cb = std::move(shows.front());
        shows.erase(shows.begin());
        cb(result, result ? 0 : 20001);
    }
};

// A data folder of its own, removed afterwards (for flows that reload the save files).
struct TempDataDir {
    std::filesystem::path path;
    TempDataDir() {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("spinhole_screens_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline eng::EngineOptions ScreenEngineOptions(std::string dataDir = {}) {
    eng::EngineOptions options;
    options.assetsDir = SPINHOLE_ASSETS_DIR;
    options.dataDir = std::move(dataDir);
    return options;
}

// Templates and the skin table, for any engine of these tests.
inline void PrepareContent(eng::Engine& engine) {
    RegisterUITemplates(engine);
    CSVManager::instance().LoadCSVData<TShopConfig>("ShopConfig");
}

struct SceneParts {
    bool run = false;  // a run controller
    bool ads = true;   // the scripted ad manager
};

// One scene's managers, made inside a construction scope, so they wake together.
struct ScreenScene {
    eng::Engine& engine;
    GameEvents* events = nullptr;
    UIManager* ui = nullptr;
    PlayerManager* players = nullptr;
    ShopManager* shop = nullptr;
    AudioManager* audio = nullptr;
    RecordingTalkData* analytics = nullptr;
    ScriptedAds* ads = nullptr;
    GameControl* control = nullptr;

    explicit ScreenScene(eng::Engine& e, SceneParts parts = {}) : engine(e) {
        PrepareContent(engine);
        eng::Engine::ConstructionScope scope(engine);
        eng::GameObject* managers = engine.CreateGameObject("Managers");
        events = managers->AddComponent<GameEvents>();
        players = managers->AddComponent<PlayerManager>();
        shop = managers->AddComponent<ShopManager>();
        audio = engine.CreateGameObject("Audio")->AddComponent<AudioManager>();
        analytics = engine.CreateGameObject("Analytics")->AddComponent<RecordingTalkData>();
        if (parts.ads) ads = engine.CreateGameObject("Ads")->AddComponent<ScriptedAds>();
        ui = CreateScreenCanvas(engine);
        if (parts.run)
            control = engine.CreateGameObject("GameControl")->AddComponent<GameControl>();
    }

    template <class T>
    T* Open(std::string_view name, const std::any& data = {}) {
        ui->OpenUI(name, data);
        return Find<T>(name);
    }
    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(ui->GetOpenUI(name));
    }
    bool IsOpen(std::string_view name) const { return ui->GetOpenUI(name) != nullptr; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
    void Run(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }
};

// Records the screen manager's open and close notices while alive.
class ScreenLog {
public:
    ScreenLog() {
        UIManager::SetScreenObserver([this](std::string_view action, std::string_view name) {
            lines.push_back(std::string(action) + " " + std::string(name));
        });
    }
    ~ScreenLog() { UIManager::SetScreenObserver(nullptr); }
    ScreenLog(const ScreenLog&) = delete;
    ScreenLog& operator=(const ScreenLog&) = delete;
    std::vector<std::string> lines;
};

}  // namespace spinhole::screens_testing
