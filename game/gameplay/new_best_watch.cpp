/*
 * Compares the running score with the best score remembered at the start of the run and announces
 * the first time it is beaten. GameStart arms the watch and every AddScore event checks it, until
 * the passed flag silences it for the rest of the run.
 */
#include "game/gameplay/new_best_watch.h"

#include "game/audio/audio_manager.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/game_control.h"
#include "game/progress/player_manager.h"
#include "game/screens/ui_game_view.h"
#include "game/screens/ui_manager.h"

namespace spinhole {

void NewBestWatch::Start() {
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->AddEvent(GameEventType::GameStart, {this, &NewBestWatch::OnGameStart});
    GameEvents::instance()->AddEvent(GameEventType::AddScore, {this, &NewBestWatch::OnAddScore});
}

void NewBestWatch::OnDestroyIns() {
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->RemoveEvent(GameEventType::GameStart,
                                        {this, &NewBestWatch::OnGameStart});
    GameEvents::instance()->RemoveEvent(GameEventType::AddScore, {this, &NewBestWatch::OnAddScore});
}

void NewBestWatch::OnGameStart() {
    // A continue goes on with the same run and the best it started with.
    if (GameControl::HasInstance() && GameControl::instance()->gameData().hasRelife) return;
    // Copied once, so a change of the stored high score during the run does not move the mark.
    previousBest_ =
        PlayerManager::HasInstance() ? PlayerManager::instance()->playerData().highScore : 0;
    passed_ = false;
}

void NewBestWatch::OnAddScore() {
    if (passed_ || previousBest_ <= 0 || !GameControl::HasInstance()) return;
    // Equalling the best is not enough: with a best of 120, a score of 120 returns here and 121
    // goes on.
    if (GameControl::instance()->gameData().score <= previousBest_) return;
    passed_ = true;
    UIManager::NoteMoment(kMomentName);
    if (AudioManager::HasInstance()) AudioManager::instance()->PlayEffect(kSound);
    // The view is optional; the moment and its sound have already been given by now.
    if (!UIManager::HasInstance()) return;
    if (auto* view = dynamic_cast<UIGameView*>(UIManager::instance()->GetOpenUI("UIGameView")))
        view->ShowNewBest();
}

}  // namespace spinhole
