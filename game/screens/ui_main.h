#pragma once
// The main menu of the start scene: play (loads the game scene), records and settings
// (opened above the menu) and skins (replaces the menu). The red dot on the skin button
// shows, each time the menu opens, whether some skin can be unlocked but is not confirmed.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole {

class UIMain : public UIBase {
public:
    static constexpr const char* kGameScene = "Game";

    UIMain();

    // Set in the template: the red dot on the skin button.
    eng::Ref<eng::GameObject> skinRedPoint;
    // The player's best score, filled when the menu opens.
    eng::Ref<eng::Text> bestScoreText;

    void OnOpen(const std::any& uiData) override;
    void RefreshTexts() override;
    void OnBtnPlayClick();
    void OnBtnRecordClick();
    void OnBtnSkinClick();
    void OnBtnSettingClick();
};

}  // namespace spinhole
