/*
 * Keeps the score, best score, level banner, round multiplier and new-best mark up to date during
 * a run. OnOpen takes the run's data and subscribes to the event bus, and OnClose drops the
 * subscriptions; in between, score, level and round events drive the texts, and the end of the
 * game closes the screen. Animations go through PlayAndWatch, which shows the animated object,
 * plays it and leaves a coroutine to hide it and run an optional follow-up.
 */
#include "game/screens/ui_game_view.h"

#include <algorithm>

#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/foundation/game_events.h"
#include "game/foundation/texts.h"
#include "game/gameplay/game_control.h"
#include "game/progress/player_manager.h"
#include "game/screens/reduced_motion.h"
#include "game/screens/screen_text.h"
#include "game/screens/ui_manager.h"

namespace spinhole {

UIGameView::UIGameView() {
    RegisterHandler("OnBtnPauseGameClick", [this] { OnBtnPauseGameClick(); });
    // Pauses a run in play; while the run is held (a countdown, a tutorial step) it does nothing.
    SetBackAction([this] {
        if (GameControl::HasInstance() && GameControl::instance()->IsInGame() &&
            !GameControl::instance()->inPause())
            OnBtnPauseGameClick();
    });
}

void UIGameView::OnOpen(const std::any&) {
    gameData = GameControl::HasInstance() ? &GameControl::instance()->gameData() : nullptr;
    ApplyReducedMotion();  // also when a run starts straight in the game scene
    RefreshScore();
    Subscribe(true);
}

void UIGameView::OnClose() {
    Subscribe(false);
}

void UIGameView::Subscribe(bool on) {
    if (!GameEvents::HasInstance()) return;
    GameEvents& events = *GameEvents::instance();
    // One list serves both directions, so each handler added in OnOpen is removed in OnClose with
    // the same object and method. An event added here needs no second entry.
    const auto apply = [&](GameEventType type, const GameEventHandler& handler) {
        if (on)
            events.AddEvent(type, handler);
        else
            events.RemoveEvent(type, handler);
    };
    apply(GameEventType::AddScore, {this, &UIGameView::OnAddScore});
    apply(GameEventType::GameEnd, {this, &UIGameView::OnGameEnd});
    apply(GameEventType::AddLevel, {this, &UIGameView::OnLevelAdd});
    apply(GameEventType::AddRound, {this, &UIGameView::OnAddRound});
}

void UIGameView::OnBtnPauseGameClick() {
    // The run is paused before the pause screen opens over it.
    if (GameControl::HasInstance()) GameControl::instance()->PauseGame();
    if (UIManager::HasInstance()) UIManager::instance()->OpenUI("UIStop");
}

void UIGameView::OnAddScore() {
    RefreshScore();
}

void UIGameView::OnGameEnd() {
    CloseUI();
}

void UIGameView::OnLevelAdd() {
    eng::Text* banner = numLevelText.get();
    if (!banner || !gameData) return;
    banner->text = FormatText(Tr("game.level"), {gameData->level});
    banner->gameObject()->SetActive(true);
    PlayAndWatch(numLevelAnim.get(), nullptr);
}

void UIGameView::OnAddRound() {
    if (!gameData) return;
    if (eng::Text* round = roundText.get()) round->text = FormatText("x{0}", {gameData->round});
    // Reduced motion drops only the flash; the multiplier text and the dimming of the score still
    // play.
    if (!IsReducedMotion()) PlayFlashWhiteAnim();
    HideScoreAnim();
    // The score stays dimmed while the multiplier plays and fades back from the callback once that
    // animation ends.
    PlayRoundTextAnim([this] { ShowScoreAnim(); });
}

void UIGameView::ShowNewBest() {
    if (eng::Text* mark = newBestText.get()) {
        mark->text = Tr("game.new_best");
        mark->gameObject()->SetActive(true);
        PlayAndWatch(newBestAnim.get(), nullptr);
    }
    eng::Text* score = scoreText.get();
    if (!score) return;
    eng::Transform* t = score->transform();
    eng::Tweens::Kill(t);
    t->SetLocalScale(glm::vec3(1.0f));
    // The score swells to kNewBestPulse in 0.1 s and settles back to 1 in 0.3 s, 0.4 s in all. It
    // starts from full size because the scale was reset above.
    auto pulse = eng::Tweens::Sequence(score);
    pulse.Append(eng::Tweens::Scale(t, kNewBestPulse, 0.1f).SetEase(eng::Ease::OutQuad))
        .Append(eng::Tweens::Scale(t, 1.0f, 0.3f).SetEase(eng::Ease::OutBack));
}

void UIGameView::RefreshTexts() {
    shownBest_ = -1;  // formatted again in the new language
    RefreshScore();
    eng::Text* banner = numLevelText.get();
    // Only a banner on show is rewritten; a hidden one gets its text in the current language when
    // OnLevelAdd next shows it.
    if (banner && gameData && banner->gameObject()->activeSelf())
        banner->text = FormatText(Tr("game.level"), {gameData->level});
    if (eng::Text* mark = newBestText.get(); mark && mark->gameObject()->activeSelf())
        mark->text = Tr("game.new_best");
}

void UIGameView::RefreshScore() {
    if (eng::Text* score = scoreText.get(); score && gameData)
        score->text = std::to_string(gameData->score);
    eng::Text* best = bestText.get();
    if (!best) return;
    int64_t value =
        PlayerManager::HasInstance() ? PlayerManager::instance()->playerData().highScore : 0;
    // The best follows the run as soon as it passes the record: with 50 recorded and a score of
    // 62, it shows 62.
    if (gameData) value = std::max<int64_t>(value, gameData->score);
    // Most score changes leave the best alone, so the text is formatted again only for a new value
    // or after RefreshTexts has cleared shownBest_.
    if (value == shownBest_) return;
    shownBest_ = value;
    best->text = FormatText(Tr("game.best"), {value});
}

void UIGameView::PlayRoundTextAnim(std::function<void()> cb) {
    PlayAndWatch(multiplyRoundAnim.get(), std::move(cb));
}

void UIGameView::PlayFlashWhiteAnim() {
    PlayAndWatch(flashWhite.get(), nullptr);
}

void UIGameView::ShowScoreAnim() {
    eng::Text* score = scoreText.get();
    if (!score) return;
    // Both fades act on the score text, so the running one is stopped first; otherwise dimming and
    // restoring would write its alpha against each other.
    eng::Tweens::Kill(score);
    eng::UITweens::Fade(score, kScoreRestAlpha, kScoreFadeSeconds);
}

void UIGameView::HideScoreAnim() {
    eng::Text* score = scoreText.get();
    if (!score) return;
    eng::Tweens::Kill(score);
    eng::UITweens::Fade(score, kScoreDimAlpha, kScoreFadeSeconds);
}

void UIGameView::PlayAndWatch(eng::Animation* anim, std::function<void()> cb) {
    if (!anim) return;
    // The object is hidden between plays, so it has to be active before the animation starts.
    anim->gameObject()->SetActive(true);
    anim->Play();
    StartCoroutine(CheckAnimEnd(anim, std::move(cb)));
}

// Holds a Ref rather than a pointer, because the animation can be destroyed while the coroutine
// waits between frames. The loop then ends, hiding is skipped and the callback still runs.
eng::Routine UIGameView::CheckAnimEnd(eng::Ref<eng::Animation> anim, std::function<void()> cb) {
    while (anim && anim->isPlaying()) co_await eng::NextFrame{};
    if (eng::Animation* stopped = anim.get()) stopped->gameObject()->SetActive(false);
    if (cb) cb();
}

}  // namespace spinhole
