/*
 * Offers an ad or a refusal at the end of a run, with canTouch letting just one choice be in
 * progress at a time. The ad's answer comes back through a callback to OnRelifeAdResult, which
 * either resumes the run and closes or frees the buttons again.
 */
#include "game/screens/ui_resurrection.h"

#include "engine/core/log.h"
#include "game/ads/ads_manager.h"
#include "game/gameplay/game_control.h"
#include "game/screens/screen_services.h"

namespace spinhole {

UIResurrection::UIResurrection() {
    RegisterHandler("OnBtnAdRelifeClick", [this] { OnBtnAdRelifeClick(); });
    RegisterHandler("OnBtnCancelClick", [this] { OnBtnCancelClick(); });
}

void UIResurrection::OnOpen(const std::any&) {
    IgnorePressesFor(kPressDelaySeconds);
    intro.Play(static_cast<float>(kPressDelaySeconds));
    if (AdsManager::HasInstance()) AdsManager::instance()->LoadRewardVideo();
    // Points into the run controller's data and is not a copy, so it is fetched anew at each open.
    // It stays null without a controller, which leaves the score text untouched.
    gameData = GameControl::HasInstance() ? &GameControl::instance()->gameData() : nullptr;
    if (eng::Text* score = scoreText.get(); score && gameData)
        score->text = std::to_string(gameData->score);
}

void UIResurrection::OnBtnAdRelifeClick() {
    if (!canTouch) return;
    canTouch = false;
    eng::Log::Info("看广告");
    // Read once and copied into the callback, so the press and its later result are reported with
    // the same values.
    TKEventParams params = RunParams();
    SendTKEvent(TKCustomEventId::relife, params);
    AdsManager::AdCallback answer = [self = eng::Ref<UIResurrection>(this), params](bool result,
                                                                                    int) {
        // The screen may have gone with its scene while the ad was showing.
        if (UIResurrection* screen = self.get()) screen->OnRelifeAdResult(result, params);
    };
    // Without an ad manager there is no video: answered at once as failed, so the offer
    // stays usable and the decline button works.
    if (AdsManager::HasInstance())
        AdsManager::instance()->ShowRewardVideo(std::move(answer));
    else
        answer(false, AdsManager::kNoAdNetwork);
}

void UIResurrection::OnRelifeAdResult(bool result, const TKEventParams& params) {
    if (result) {
        SendTKEvent(TKCustomEventId::relifeSuccess, params);
        if (GameControl::HasInstance()) GameControl::instance()->RelifeGame();
        CloseUI();
        return;
    }
    eng::Log::Info("观看广告失败");
    canTouch = true;
    SendTKEvent(TKCustomEventId::relifeFail, params);
}

void UIResurrection::OnBtnCancelClick() {
    if (!canTouch) return;
    canTouch = false;
    SendTKEvent(TKCustomEventId::noRelife, RunParams());
    // Opened before this screen closes, so there is no moment with neither of them open.
    OpenScreen("UIGameOver");
    CloseUI();
}

TKEventParams UIResurrection::RunParams() const {
    // Without run data the events still go out, with empty parameters.
    return gameData ? gameData->GetGameTKEventData() : TKEventParams{};
}

}  // namespace spinhole
