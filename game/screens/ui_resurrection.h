#pragma once
// The continue offer at the end of a run with at least 300 points that has not been
// continued yet: watch a rewarded video to continue the same run once, or decline. Both
// buttons are inert from the first press until an ad fails; a failed ad leaves the offer
// open and usable. Every choice and ad result is reported to analytics with the run's
// parameters taken at the press.

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/screens/panel_intro.h"
#include "game/screens/ui_base.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

class GameData;

class UIResurrection : public UIBase {
public:
    // Presses on the buttons count only once the screen has been open this long, so taps
    // meant to spin the ball as the run ends press nothing.
    static constexpr double kPressDelaySeconds = 0.5;

    UIResurrection();

    // Set in the template.
    eng::Ref<eng::Text> scoreText;
    PanelIntro intro;
    // Whether the two buttons react: cleared by the first press, set again when an ad fails.
    bool canTouch = true;

    // Preloads a rewarded video and shows the run's score.
    void OnOpen(const std::any& uiData) override;
    // Watch-ad button: asks for a rewarded video; on success the run continues.
    void OnBtnAdRelifeClick();
    // Decline button: opens the game-over screen and closes this one.
    void OnBtnCancelClick();

private:
    void OnRelifeAdResult(bool result, const TKEventParams& params);
    TKEventParams RunParams() const;

    const GameData* gameData = nullptr;
};

}  // namespace spinhole
