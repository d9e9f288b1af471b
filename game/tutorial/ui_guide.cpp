#include "game/tutorial/ui_guide.h"

#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "game/tutorial/guide_manager.h"

namespace spinhole {

namespace {

GameControl* Control() {
    return GameControl::HasInstance() ? GameControl::instance() : nullptr;
}

void Pause() {
    if (GameControl* control = Control()) control->PauseGame();
}

void Resume() {
    if (GameControl* control = Control()) control->ResumeGame();
}

// The tap steps open as the ball falls back towards the centre; resumed as it was, it would
// reach the hole before a player who only tapped can react. Thrown out, it may meet a block
// it was under when the step opened before the player can steer; the shield lets it break
// through instead (a longer shield the ball already has is kept).
void KeepBallUp() {
    GameControl* control = Control();
    PlayerBall* ball = control ? control->playerBall() : nullptr;
    if (!ball) return;
    ball->KeepUpFor(UIGuide::kKeepUpSeconds, UIGuide::kKeepUpMargin);
    if (ball->invincibilityRemainTime < UIGuide::kKeepUpSeconds)
        ball->ActiveInvincibility(UIGuide::kKeepUpSeconds);
}

void EndStep() {
    if (GuideManager::HasInstance()) GuideManager::instance()->EndGuide();
}

}  // namespace

void UIGuide::OnOpen(const std::any&) {
    const GuideData* data =
        GuideManager::HasInstance() ? GuideManager::instance()->GetGuideData() : nullptr;
    if (!data) {
        // Nothing to teach: a stray overlay would pause the run for good.
        eng::Log::Warning("UIGuide opened without a tutorial step");
        CloseUI();
        return;
    }
    curGuideData = *data;
    ended_ = false;
    canTouch_ = false;
    spaceHeld_ = eng::InputState::GetKey(eng::Key::Space);
    SetTipText(curGuideData->GetDesc());
    TextFadeIn();
    Pause();
    // Stops a wait left from an earlier opening: reopened 0.2 seconds into it, the old wait would
    // allow taps after only 0.1 seconds.
    StopAllCoroutines();
    StartCoroutine(WaitCanTouch());
}

bool UIGuide::IsSpinStep() const {
    return curGuideData && curGuideData->curId() == GuideId::TouchAndSpinBall;
}

eng::Routine UIGuide::WaitCanTouch() {
    co_await eng::WaitForSeconds{kTouchGuardSeconds};
    canTouch_ = true;
}

void UIGuide::OnPointerDown(const eng::PointerEventData&) {
    if (!curGuideData || ended_) return;
    if (IsSpinStep()) {
        TextFadeOut();
        Resume();
        return;
    }
    if (!canTouch_) return;
    ended_ = true;
    EndStep();
    CloseUI();
    Resume();
    KeepBallUp();
}

void UIGuide::OnPointerUp(const eng::PointerEventData&) {
    // Lifting the finger after the end must not pause again, as no further touch here would resume
    // the run.
    if (!IsSpinStep() || ended_) return;
    TextFadeIn();
    Pause();
}

void UIGuide::Update() {
    if (!curGuideData || ended_) return;
    // Only a change of the key counts, so holding Space for 60 frames is one press.
    if (const bool space = eng::InputState::GetKey(eng::Key::Space); space != spaceHeld_) {
        spaceHeld_ = space;
        if (space)
            OnPointerDown({});
        else
            OnPointerUp({});
        // The press just passed on may have ended a tap step.
        if (ended_) return;
    }
    if (!IsSpinStep()) return;
    const GameControl* control = Control();
    // Checked each frame, with or without a touch: 14.9 degrees keeps waiting, 15 ends the step.
    if (!control || control->GetPlayerBallRotation() < kSpinDegrees) return;
    ended_ = true;
    CloseUI();
    Resume();
    EndStep();
}

void UIGuide::OnDestroy() {
    if (eng::Text* text = tipText.get()) eng::Tweens::Kill(text);
}

void UIGuide::FadeTip(float alpha) {
    eng::Text* text = tipText.get();
    if (!text) return;
    // A quick press and lift would otherwise leave two fades pulling the same text towards 0 and
    // 1.
    eng::Tweens::Kill(text);
    eng::UITweens::Fade(text, alpha, kFadeSeconds);
}

void UIGuide::TextFadeIn() {
    FadeTip(1.0f);
}

void UIGuide::TextFadeOut() {
    FadeTip(0.0f);
}

void UIGuide::SetTipText(std::string_view text) {
    if (eng::Text* tip = tipText.get()) tip->text = std::string(text);
}

}  // namespace spinhole
