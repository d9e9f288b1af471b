#pragma once
// The records screen: best score, farthest distance (a whole number) and highest level
// from the live player record. Its close control is CloseUI, back to the menu beneath. Where
// the app can play one back, a button watches the best kept run.

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole {

class UIHistory : public UIBase {
public:
    // Set in the template. gameTime is never written: it keeps the template's content.
    eng::Ref<eng::Text> highScore;
    eng::Ref<eng::Text> highHeight;
    eng::Ref<eng::Text> highLevel;
    eng::Ref<eng::Text> gameTime;
    eng::Ref<eng::GameObject> watchBestBtn;  // shown only when the best run can be watched

    UIHistory();
    void OnOpen(const std::any& uiData) override;
    void RefreshTexts() override;
    void OnBtnWatchBestClick();
};

}  // namespace spinhole
