/*
 * Drives a run through its states and announces each change through GameEvents. Start leads to
 * PrestartGame and StartGame through zero-delay Invokes; EndGame closes the run, and RelifeGame
 * reopens it paused until a countdown ends. The run's numbers live in gameData_, which is updated
 * before the matching event goes out, so listeners read the new values. The repeating "AddLevel"
 * timer is stopped by a pause or an end and scheduled again by a start or a resume. Scoring also
 * feeds the music choice and the pooled score popups.
 */
#include "game/gameplay/game_control.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_cues.h"
#include "game/foundation/game_events.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/gameplay/add_score_item.h"
#include "game/gameplay/player_ball.h"
#include "game/progress/player_manager.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_relife_time.h"
#include "game/telemetry/talk_data_manager.h"
#include "game/tutorial/guide_manager.h"

namespace spinhole {

namespace {

constexpr float kRelifeInvincibilityTime = 3.0f;

void Emit(GameEventType type, const GameEventPayload& payload = {}) {
    if (GameEvents::HasInstance()) GameEvents::instance()->Emit(type, payload);
}

eng::GameObject* OpenUI(std::string_view name) {
    // Null when there is no UIManager, so a caller that uses the result has to check it.
    return UIManager::HasInstance() ? UIManager::instance()->OpenUI(name) : nullptr;
}

// 32-bit score arithmetic that stops at the limits instead of wrapping into negatives.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

const char* MusicPath(BgmEnum mood) {
    switch (mood) {
        case BgmEnum::Normal:
            return "Music/BG2";
        case BgmEnum::HighScore:
            return "Music/BG";
        case BgmEnum::Reward:
            return "Music/BG3";
    }
    // Reached by a value outside the three moods; ChangeMusic then plays nothing.
    return nullptr;
}

}  // namespace

void GameControl::RegisterPlayerBall(PlayerBall* comp) {
    playerBall_ = comp;
}

void GameControl::UnregisterPlayerBall(PlayerBall* comp) {
    // Compares first, so that a ball leaving after another has registered does not wipe out the
    // newer one.
    if (playerBall_ == comp) playerBall_ = nullptr;
}

bool GameControl::IsInTouch() const {
    return eng::IsLive(playerBall_) && playerBall_->IsInTouch();
}

float GameControl::GetPlayerBallRotation() const {
    return eng::IsLive(playerBall_) ? playerBall_->rotation : 0.0f;
}

float GameControl::GetPlayerHeight() const {
    return eng::IsLive(playerBall_) ? playerBall_->height : 0.0f;
}

void GameControl::Start() {
    // Room for every barrier box a whirlpool could catch, so that a pull allocates nothing.
    whirlpoolFound_.reserve(kWhirlpoolFoundRoom);
    // Forced, so that the music starts even if curBgmEnum_ already holds Normal.
    ChangeMusic(BgmEnum::Normal, false, true);
    // Queued instead of called: emitting from inside Start would miss listeners that subscribe in
    // a Start yet to run, as DeathMoment does in its own.
    Invoke("PrestartGame", 0.0f, [this] { PrestartGame(); });
}

void GameControl::PrestartGame() {
    gameData_.Reset();
    Emit(GameEventType::GamePrestart);
    Invoke("StartGame", 0.0f, [this] { StartGame(); });
}

void GameControl::StartGame() {
    if (gameData_.gameState == GameState::InPlaying) return;
    eng::Log::Info("Start Game");
    inPause_ = false;
    gameData_.StartGame();
    Emit(GameEventType::GameStart);
    // Removes a timer that may still be pending; with two of them levels would come twice as
    // often.
    CancelInvoke("AddLevel");
    ScheduleAddLevel();
    OpenUI("UIGameView");
    ChangeMusic(BgmEnum::Normal, true, false);
    if (GuideManager::HasInstance())
        GuideManager::instance()->CheckGuide(GuideId::TouchAndSpinBall);
}

void GameControl::EndGame() {
    // Several things may end the run at about the same time. Only the first call gets through, so
    // the score is recorded and GameEnd sent once for each end.
    if (gameData_.gameState == GameState::End) return;
    eng::Log::Info("End Game");
    CancelInvoke("AddLevel");
    gameData_.EndGame();
    // The result is recorded and reported before GameEnd, so listeners that look up the high score
    // find this run in it.
    if (PlayerManager::HasInstance()) {
        const float maxHeight = eng::IsLive(playerBall_) ? playerBall_->maxHeight() : 0.0f;
        PlayerManager::instance()->RecordHighScore(gameData_.score, gameData_.round,
                                                   gameData_.level, maxHeight);
    }
    if (TalkDataManager::HasInstance())
        TalkDataManager::instance()->SendCustomEvent(TKCustomEventId::gameOver,
                                                     gameData_.GetGameTKEventData());
    Emit(GameEventType::GameEnd);
    // The fixed threshold of a continue, not changeMusicScore.
    OpenUI(gameData_.CanRelife() ? "UIResurrection" : "UIGameOver");
}

void GameControl::RelifeGame() {
    // A continue is possible only from an ended run; in any other state the call does nothing.
    if (gameData_.gameState != GameState::End) return;
    eng::Log::Info("Relife Game");
    if (eng::IsLive(playerBall_)) playerBall_->ActiveInvincibility(kRelifeInvincibilityTime);
    gameData_.StartGame();
    gameData_.Relife();
    // Sent before the pause below. DeathMoment answers it by putting the picture back on the live
    // field.
    Emit(GameEventType::GameStart);
    // Holds the field still during the countdown. No level timer is scheduled in this method:
    // ResumeGame does that when the countdown ends.
    PauseGame();
    OpenUI("UIGameView");
    eng::GameObject* countdownGo = OpenUI("UIRelifeTime");
    auto* countdown =
        eng::IsLive(countdownGo) ? countdownGo->GetComponent<UIRelifeTime>() : nullptr;
    if (!countdown) {
        // Without the countdown nothing would ever resume the run.
        eng::Log::Warning("UIRelifeTime not available: resuming the continued run at once");
        RelifeGameTimeEnd();
        return;
    }
    // The callback holds a Ref, not a bare pointer, because the countdown screen may call back
    // after this object is gone; it then does nothing.
    countdown->InitEndCb([self = eng::Ref<GameControl>(this)] {
        if (self) self->RelifeGameTimeEnd();
    });
}

void GameControl::RelifeGameTimeEnd() {
    ResumeGame();
}

void GameControl::PauseGame() {
    // Pauses are not counted: a second one is ignored, and a single ResumeGame lifts them both.
    if (inPause_) return;
    inPause_ = true;
    lockScoreBallAndPlayerMove_ = true;
    lockBarrierMove_ = true;
    CancelInvoke("AddLevel");
    Emit(GameEventType::GamePause);
}

void GameControl::ResumeGame() {
    // Without this check a stray resume would schedule a second level timer beside the running
    // one.
    if (!inPause_) return;
    // The elapsed part of the level is lost: the next level comes a full period from now.
    ScheduleAddLevel();
    inPause_ = false;
    lockScoreBallAndPlayerMove_ = false;
    lockBarrierMove_ = false;
    Emit(GameEventType::GameResume);
}

void GameControl::RestartGame() {
    eng::Engine::Get().scenes().LoadSceneAsync("Game");
}

void GameControl::AddLevel() {
    // The timer can fire when no run is being played; such a tick is dropped.
    if (!IsInGame()) return;
    gameData_.AddLevel();
    Emit(GameEventType::AddLevel, FillPayload(levelPayload_, gameData_.level));
    sound::Play(sound::kLevelUp);
}

void GameControl::AddRound() {
    if (!IsInGame()) return;
    gameData_.AddRound();
    Emit(GameEventType::AddRound, FillPayload(roundPayload_, gameData_.round));
    sound::Play(sound::kMultiplierUp);
}

void GameControl::AddScore(int32_t score, const glm::vec3& pos) {
    // Zero is dropped without an event or a popup; a negative score passes and lowers the total.
    if (score == 0 || !IsInGame()) return;
    const int64_t multiplier = eng::IsLive(playerBall_) && playerBall_->IsActiveReward() ? 3 : 1;
    // The 64-bit multiplier comes first, so the whole product is worked out in 64 bits before it
    // is clamped. With the reward active, 50 points in round 4 give 3 * 50 * 4 = 600.
    const int32_t added = ClampToInt32(multiplier * score * gameData_.round);
    // Widened before adding: 2,147,483,600 + 600 stops at 2,147,483,647.
    gameData_.score = ClampToInt32(static_cast<int64_t>(gameData_.score) + added);
    Emit(GameEventType::AddScore, FillPayload(scorePayload_, added, pos));
    CheckChangeFightMusic();
    // The popup shows the multiplied amount, not the score passed in.
    ShowAddScore(added, pos);
}

void GameControl::ColliderPlayer() {
    if (IsInGame()) Emit(GameEventType::OnCollider);
}

namespace {

AddScoreItem* FetchAddScoreItem() {
    if (!GameObjectPoolMgr::HasInstance()) return nullptr;
    GameObjectPoolMgr& pools = *GameObjectPoolMgr::instance();
    eng::GameObject* go = pools.InitAndGetGameObject(
        AddScoreItem::kPoolName, nullptr, AddScoreItem::kPrefabPath, AddScoreItem::kPoolCapacity);
    if (!eng::IsLive(go)) return nullptr;
    go->SetActive(true);
    auto* item = go->GetComponent<AddScoreItem>();
    // An object without the component is of no use to the caller, so it goes back to its pool
    // instead of staying active and unowned.
    if (!item) pools.PutGameObject(AddScoreItem::kPoolName, go);
    return item;
}

}  // namespace

void GameControl::ShowMultipleHit(int32_t times, const glm::vec3& pos) {
    // With no item to be had, the popup is simply left out.
    if (AddScoreItem* item = FetchAddScoreItem()) item->InitMultipleHit(times, pos);
}

void GameControl::ShowAddScore(int32_t score, const glm::vec3& pos) {
    if (AddScoreItem* item = FetchAddScoreItem()) item->InitScore(score, pos);
}

void GameControl::ChangeMusic(BgmEnum musicEnum, bool fadeIn, bool force) {
    // Asking for the mood already playing would restart its track, so that is skipped unless
    // forced.
    if (musicEnum == curBgmEnum_ && !force) return;
    curBgmEnum_ = musicEnum;
    const char* path = MusicPath(musicEnum);
    if (path && AudioManager::HasInstance())
        AudioManager::instance()->PlayMusic(path, fadeIn, false);
}

void GameControl::CheckChangeFightMusic() {
    // Reward music is not interrupted. The flag stays unset in that case, so a later score tries
    // again once that music is over.
    if (changeToFightMusic || gameData_.score < changeMusicScore || curBgmEnum_ == BgmEnum::Reward)
        return;
    // Makes the switch happen once: further scores above the threshold return early.
    changeToFightMusic = true;
    ChangeMusic(BgmEnum::HighScore, true, false);
}

void GameControl::ResumeFightMusic() {
    // Picks by the present score, with the same edge as above: a score equal to changeMusicScore
    // already gets HighScore.
    ChangeMusic(gameData_.score < changeMusicScore ? BgmEnum::Normal : BgmEnum::HighScore, true,
                false);
}

void GameControl::ScheduleAddLevel() {
    if (addLevelTime <= 0) return;  // a level timer without a period would never stop firing
    const float period = static_cast<float>(addLevelTime);
    // The period is also the first delay: with 20, levels come at 20, 40 and 60 seconds. The name
    // is what CancelInvoke uses to find the timer.
    InvokeRepeating("AddLevel", period, period, [this] { AddLevel(); });
}

}  // namespace spinhole
