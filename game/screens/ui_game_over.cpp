#include "game/screens/ui_game_over.h"

#include "game/gameplay/game_control.h"
#include "game/progress/player_manager.h"
#include "game/screens/screen_services.h"

namespace spinhole {

UIGameOver::UIGameOver() {
    RegisterHandler("OnRestartBtnClick", [this] { OnRestartBtnClick(); });
    RegisterHandler("OnHomeClick", [this] { OnHomeClick(); });
    SetBackAction([this] { OnHomeClick(); });
}

void UIGameOver::OnOpen(const std::any&) {
    IgnorePressesFor(kPressDelaySeconds);
    intro.Play(static_cast<float>(kPressDelaySeconds));
    gameData = GameControl::HasInstance() ? &GameControl::instance()->gameData() : nullptr;
    playerData = PlayerManager::HasInstance() ? &PlayerManager::instance()->playerData() : nullptr;
    RefreshView();
}

void UIGameOver::RefreshView() {
    if (eng::Text* score = scoreText.get(); score && gameData)
        score->text = std::to_string(gameData->score);
    if (eng::Text* best = highScoreText.get(); best && playerData)
        best->text = std::to_string(playerData->highScore);
}

void UIGameOver::OnRestartBtnClick() {
    SendTKEvent(TKCustomEventId::restart, RunParams());
    CloseUI();
    if (GameControl::HasInstance()) GameControl::instance()->RestartGame();
}

void UIGameOver::OnHomeClick() {
    SendTKEvent(TKCustomEventId::restartHome, RunParams());
    LoadSceneAsync(kHomeScene);
}

TKEventParams UIGameOver::RunParams() const {
    return gameData ? gameData->GetGameTKEventData() : TKEventParams{};
}

}  // namespace spinhole
