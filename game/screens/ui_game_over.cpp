/*
 * Shows the result of a finished run and leads on to a restart or the start scene. OnOpen blocks
 * early presses, starts the intro, takes pointers to the run's and the player's data and asks the
 * new-best watch whether a record fell. RefreshView then draws everything from that state, and
 * ShowNewBest can switch the view to a new best later.
 */
#include "game/screens/ui_game_over.h"

#include "game/foundation/localized_text.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/new_best_watch.h"
#include "game/progress/player_manager.h"
#include "game/screens/screen_services.h"

namespace spinhole {
namespace {

void Relabel(eng::Text& label, const char* key) {
    auto* localized = label.gameObject()->GetComponent<LocalizedText>();
    if (!localized) return;
    // The key is changed rather than the text, so the label keeps its new meaning when the
    // language changes. A label without the component keeps its text.
    localized->key = key;
    localized->Apply();
}

}  // namespace

UIGameOver::UIGameOver() {
    RegisterHandler("OnRestartBtnClick", [this] { OnRestartBtnClick(); });
    RegisterHandler("OnHomeClick", [this] { OnHomeClick(); });
    SetBackAction([this] { OnHomeClick(); });
}

void UIGameOver::OnOpen(const std::any&) {
    IgnorePressesFor(kPressDelaySeconds);
    // The intro lasts exactly as long as the press delay, so the buttons start to react as the
    // panel reaches full size.
    intro.Play(static_cast<float>(kPressDelaySeconds));
    gameData = GameControl::HasInstance() ? &GameControl::instance()->gameData() : nullptr;
    playerData = PlayerManager::HasInstance() ? &PlayerManager::instance()->playerData() : nullptr;
    // Reset first, because a re-open runs on the same instance and could still hold an earlier
    // run's record.
    beatenBest_ = -1;
    if (NewBestWatch::HasInstance() && NewBestWatch::instance()->passed())
        beatenBest_ = NewBestWatch::instance()->previousBest();
    RefreshView();
}

void UIGameOver::ShowNewBest(int32_t previousBest) {
    beatenBest_ = previousBest;
    RefreshView();
}

void UIGameOver::RefreshView() {
    // Zero counts as a beaten best; only a negative value means no new best. With a score of 55
    // over an old best of 40, the screen shows 55 as the new best and 40 as the old one.
    const bool newBest = beatenBest_ >= 0;
    eng::Text* score = scoreText.get();
    if (eng::Text* label = scoreLabel.get()) {
        Relabel(*label, newBest ? "over.new_best" : "over.score");
        // A new best in the score's own colour.
        label->color = newBest && score ? score->color : eng::Color::White();
    }
    if (eng::Text* label = highScoreLabel.get())
        Relabel(*label, newBest ? "over.old_best" : "over.high_score");
    if (score && gameData) score->text = std::to_string(gameData->score);
    if (eng::Text* best = highScoreText.get()) {
        if (newBest)
            best->text = std::to_string(beatenBest_);
        else if (playerData)
            best->text = std::to_string(playerData->highScore);
    }
}

void UIGameOver::OnRestartBtnClick() {
    // The event's values are read from the run's data before the restart is asked for.
    SendTKEvent(TKCustomEventId::restart, RunParams());
    CloseUI();
    if (GameControl::HasInstance()) GameControl::instance()->RestartGame();
}

void UIGameOver::OnHomeClick() {
    SendTKEvent(TKCustomEventId::restartHome, RunParams());
    LoadSceneAsync(kHomeScene);
}

TKEventParams UIGameOver::RunParams() const {
    // Without a game control at opening there is no run data, and the event goes out with default
    // parameters.
    return gameData ? gameData->GetGameTKEventData() : TKEventParams{};
}

}  // namespace spinhole
