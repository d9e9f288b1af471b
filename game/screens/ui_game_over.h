#pragma once
// The game-over screen: the run's score and the best score (the records already include
// this run), restart (reloads the game scene) or home (loads the start scene).

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/screens/panel_intro.h"
#include "game/screens/ui_base.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

class GameData;
struct PlayerData;

class UIGameOver : public UIBase {
public:
    static constexpr const char* kHomeScene = "Start";

    // Presses on the buttons count only once the screen has been open this long, so taps
    // meant to spin the ball as the run ends press nothing.
    static constexpr double kPressDelaySeconds = 0.5;

    UIGameOver();

    // Set in the template.
    eng::Ref<eng::Text> scoreText;
    PanelIntro intro;
    eng::Ref<eng::Text> highScoreText;
    eng::Ref<eng::Text> scoreLabel;
    eng::Ref<eng::Text> highScoreLabel;

    void OnOpen(const std::any& uiData) override;
    // Reports the restart, closes this screen and reloads the game scene.
    void OnRestartBtnClick();
    // Reports the way home and loads the start scene; the screen goes with the scene.
    void OnHomeClick();
    // Shows the run as a new best: the score's label says so and the best beside it is the
    // one the run beat (`previousBest`). Otherwise the score and the best, as recorded.
    void ShowNewBest(int32_t previousBest);

private:
    void RefreshView();
    TKEventParams RunParams() const;

    const GameData* gameData = nullptr;
    const PlayerData* playerData = nullptr;
    int32_t beatenBest_ = -1;  // the best this run beat; -1: not a new best
};

}  // namespace spinhole
