#pragma once
// The in-game screen: the score, a level banner when the level rises, the round multiplier
// with a white flash at every completed round, and the pause button. Opened by the run
// controller when a run starts and when a continued run resumes; closes itself at GameEnd.
//
// The handlers read the run's GameData (taken from the run controller at open, never
// written) rather than the payloads. Each banner, flash and multiplier animation is watched
// by its own routine, which hides the animation's object once it has stopped; the routines
// stop with the screen.

#include <functional>

#include "engine/anim/animation.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"

namespace spinhole {

class GameData;

class UIGameView : public UIBase {
public:
    static constexpr float kScoreFadeSeconds = 0.2f;
    static constexpr float kScoreRestAlpha = 0.8f;
    // While the multiplier pops the score steps back, but stays readable.
    static constexpr float kScoreDimAlpha = 0.5f;
    static constexpr float kNewBestPulse = 1.3f;  // the score's size at the top of its pulse

    UIGameView();

    // Set in the template.
    eng::Ref<eng::Text> scoreText;
    eng::Ref<eng::Text> numLevelText;
    eng::Ref<eng::Animation> numLevelAnim;
    eng::Ref<eng::Animation> flashWhite;
    eng::Ref<eng::Animation> multiplyRoundAnim;
    eng::Ref<eng::Text> roundText;
    // Small under the score: the best score so far (the run's own once it is higher).
    eng::Ref<eng::Text> bestText;
    eng::Ref<eng::Text> newBestText;  // "new best", shown once when the run passes the best
    eng::Ref<eng::Animation> newBestAnim;

    void OnOpen(const std::any& uiData) override;
    void RefreshTexts() override;
    void OnClose() override;

    // The pause button: pauses the run, then opens "UIStop".
    void OnBtnPauseGameClick();
    // The new-best mark pops in under the score, and the score pulses.
    void ShowNewBest();

private:
    void OnAddScore();
    void OnGameEnd();
    void OnLevelAdd();
    void OnAddRound();
    void Subscribe(bool on);

    void RefreshScore();
    void PlayRoundTextAnim(std::function<void()> cb);
    void PlayFlashWhiteAnim();
    void ShowScoreAnim();
    void HideScoreAnim();
    // Waits while `anim` plays, then hides its object and calls `cb` (if any).
    eng::Routine CheckAnimEnd(eng::Ref<eng::Animation> anim, std::function<void()> cb);
    void PlayAndWatch(eng::Animation* anim, std::function<void()> cb);

    const GameData* gameData = nullptr;
    int64_t shownBest_ = -1;
};

}  // namespace spinhole
