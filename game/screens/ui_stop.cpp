/*
 * Ties the pause screen's two named buttons and the back action to handlers that close the screen
 * first, then resume the run or start loading the scene.
 */
#include "game/screens/ui_stop.h"

#include "game/gameplay/game_control.h"
#include "game/screens/screen_services.h"

namespace spinhole {

UIStop::UIStop() {
    RegisterHandler("OnBtnResumeClick", [this] { OnBtnResumeClick(); });
    RegisterHandler("OnBtnExitClick", [this] { OnBtnExitClick(); });
    // The key that paused the run resumes it.
    SetBackAction([this] { OnBtnResumeClick(); });
}

void UIStop::OnBtnResumeClick() {
    CloseUI();
    // Without a live run control the screen still closes.
    if (GameControl::HasInstance()) GameControl::instance()->ResumeGame();
}

void UIStop::OnBtnExitClick() {
    CloseUI();
    LoadSceneAsync(kExitScene);
}

}  // namespace spinhole
