#pragma once
// Every screen of the game opened the way a player reaches it, in a real start scene (menu,
// title, skin preview) or a game scene with a run controller: one table for the tests that
// look at all screens (layout, language switch).

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/content/start_scene.h"
#include "game/foundation/game_events.h"
#include "game/foundation/texts.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_watch.h"
#include "game/screens/ui_game_over.h"
#include "game/screens/ui_game_view.h"
#include "game/screens/ui_message.h"
#include "screen_test_scene.h"
#include "support/layout_check.h"

namespace spinhole::screens_testing {

// The engine of one case: the real start scene (menu, title, skin preview) and a game scene
// with a run controller for the screens of a run.
struct ScreenRig {
    screens_testing::TempDataDir dir;
    eng::Engine engine{screens_testing::ScreenEngineOptions(dir.path.string())};
    std::vector<layout::KeepClear> keepClear;

    explicit ScreenRig(const std::string& lang) {
        Texts::SetLanguage(lang, false);
        screens_testing::PrepareContent(engine);
        engine.scenes().Register("Start", BuildStartScene);
        engine.scenes().Register("Game", [](eng::Engine& e) {
            screens_testing::ScreenScene game{
                e, screens_testing::SceneParts{.run = true, .ads = true}};
        });
        engine.scenes().LoadScene("Start");
        Step(2);
    }
    ~ScreenRig() {
        replay::SetWatchHandler(nullptr);
        Texts::SetLanguage(kDefaultLanguage, false);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
    UIManager& screens() { return *UIManager::instance(); }
    void Press(std::string_view screen, std::string_view handler) {
        UIBase* open = screens().GetOpenUI(screen);
        ASSERT_NE(open, nullptr) << screen;
        open->InvokeHandler(handler);
        Step(30);  // icons load, slides and fades settle
    }
    void PlayScene() {
        engine.scenes().LoadScene("Game");
        Step(2);
    }
};

// Where the skin screen shows its preview: the start scene's hole with its ring, as the camera
// sees it.
inline layout::KeepClear PreviewHole(eng::Engine& engine) {
    auto* camera = engine.FindObjectOfType<eng::Camera>();
    eng::GameObject* ring = engine.Find("Horizon");
    if (!camera || !ring) return {"no preview hole", {}};
    const glm::vec3 centre = ring->transform()->position();
    const float radius = 8.5f * 0.5f;
    eng::Rect rect;
    bool first = true;
    for (glm::vec3 edge : {glm::vec3{radius, 0, 0}, glm::vec3{-radius, 0, 0},
                           glm::vec3{0, 0, radius}, glm::vec3{0, 0, -radius}}) {
        const glm::vec2 p(camera->WorldToScreenPoint(centre + edge));
        rect = first ? eng::Rect{p.x, p.y, 0, 0}
                     : eng::Rect::MinMax(glm::min(rect.min(), p), glm::max(rect.max(), p));
        first = false;
    }
    return {"the skin preview's hole", rect};
}

struct ScreenCase {
    const char* name;
    const char* screen;  // the screen whose layout is checked
    std::function<void(ScreenRig&)> open;
};

inline const ScreenCase kScreens[] = {
    {"Menu", "UIMain", [](ScreenRig&) {}},
    {"Records", "UIHistory",
     [](ScreenRig& rig) {
         // A best run kept and an app that can play it: the watch button shows.
         const auto best = rig.dir.path / std::string(replay::kBestReplay);
         std::filesystem::create_directories(best.parent_path());
         std::ofstream(best) << "replay";
         replay::SetWatchHandler([](const std::string&) {});
         rig.Press("UIMain", "OnBtnRecordClick");
     }},
    {"Settings", "UISetting", [](ScreenRig& rig) { rig.Press("UIMain", "OnBtnSettingClick"); }},
    {"Skins", "UISkin",
     [](ScreenRig& rig) {
         rig.Press("UIMain", "OnBtnSkinClick");
         rig.keepClear.push_back(PreviewHole(rig.engine));
     }},
    {"LockedSkin", "UISkin",
     [](ScreenRig& rig) {
         rig.Press("UIMain", "OnBtnSkinClick");
         GameEvents::instance()->Emit(GameEventType::SelectSkin, {std::string("6")});
         rig.Step(60);
         rig.keepClear.push_back(PreviewHole(rig.engine));
     }},
    {"Play", "UIGameView",
     [](ScreenRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIGameView");
         // A level banner popping in and a multiplier at the start of its pop, its largest.
         GameEvents::instance()->Emit(GameEventType::AddLevel);
         rig.Step(30);
         GameEvents::instance()->Emit(GameEventType::AddRound);
         rig.Step(1);
     }},
    {"NewBestInPlay", "UIGameView",
     [](ScreenRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIGameView");
         // The mark at the start of its pop, its largest.
         static_cast<UIGameView*>(rig.screens().GetOpenUI("UIGameView"))->ShowNewBest();
         rig.Step(1);
     }},
    {"Pause", "UIStop",
     [](ScreenRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIStop");
         rig.Step(30);
     }},
    {"ContinueOffer", "UIResurrection",
     [](ScreenRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIResurrection");
         rig.Step(30);
     }},
    {"EndOfRun", "UIGameOver",
     [](ScreenRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIGameOver");
         rig.Step(30);
     }},
    {"NewBestEndOfRun", "UIGameOver",
     [](ScreenRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIGameOver");
         static_cast<UIGameOver*>(rig.screens().GetOpenUI("UIGameOver"))->ShowNewBest(123456);
         rig.Step(61);  // in whole, after its half second of coming in
     }},
    {"Countdown", "UIRelifeTime",
     [](ScreenRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIRelifeTime");
         rig.Step(12);
     }},
    {"Message", "UIMessage",
     [](ScreenRig& rig) {
         rig.Press("UIMain", "OnBtnSkinClick");
         rig.screens().OpenUIMore("UIMessage", MessageKey{"skin.ad_failed"});
         rig.Step(12);
     }},
};

inline void PrintTo(const ScreenCase& screenCase, std::ostream* os) {
    *os << screenCase.name;
}

}  // namespace spinhole::screens_testing
