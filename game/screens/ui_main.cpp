/*
 * Connects the menu's four buttons to their handlers and fills its red dot and best score on
 * opening. RefreshTexts rebuilds just the score, so a language switch changes its wording and
 * leaves the dot as OnOpen set it.
 */
#include "game/screens/ui_main.h"

#include "game/foundation/texts.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_manager.h"
#include "game/screens/screen_services.h"
#include "game/screens/screen_text.h"

namespace spinhole {

UIMain::UIMain() {
    RegisterHandler("OnBtnPlayClick", [this] { OnBtnPlayClick(); });
    RegisterHandler("OnBtnRecordClick", [this] { OnBtnRecordClick(); });
    RegisterHandler("OnBtnSkinClick", [this] { OnBtnSkinClick(); });
    RegisterHandler("OnBtnSettingClick", [this] { OnBtnSettingClick(); });
}

void UIMain::OnOpen(const std::any&) {
    const bool unlockable = ShopManager::HasInstance() && ShopManager::instance()->HasSkinUnlock();
    if (eng::GameObject* dot = skinRedPoint.get()) dot->SetActive(unlockable);
    RefreshTexts();
}

void UIMain::RefreshTexts() {
    if (eng::Text* best = bestScoreText.get()) {
        const int64_t score =
            PlayerManager::HasInstance() ? PlayerManager::instance()->playerData().highScore : 0;
        best->text = FormatText(Tr("main.best"), {score});
    }
}

void UIMain::OnBtnPlayClick() {
    SendTKEvent(TKCustomEventId::clickPlayBtn);
    LoadSceneAsync(kGameScene);
}

void UIMain::OnBtnRecordClick() {
    OpenScreen("UIHistory");
    SendTKEvent(TKCustomEventId::clickRecordBtn);
}

void UIMain::OnBtnSkinClick() {
    // The menu closes itself before the skin screen opens, while records and settings leave it
    // beneath them. Going back from the skin screen therefore has to open UIMain again, which also
    // works out the red dot afresh.
    CloseUI();
    SendTKEvent(TKCustomEventId::clickSkinBtn);
    OpenScreen("UISkin");
}

void UIMain::OnBtnSettingClick() {
    SendTKEvent(TKCustomEventId::clickSettingBtn);
    OpenScreen("UISetting");
}

}  // namespace spinhole
