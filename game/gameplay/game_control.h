#pragma once
// The run controller of the game scene: one run's state, score, round and level, whether it
// has been continued, the pause and its two lock flags, the level timer, the music mood, the
// registered player ball, and the dispatch of picked power-ups. It emits the run events
// (OnCollider, OnPickProp, AddScore, AddRound, AddLevel, GamePrestart, GameStart, GameEnd,
// GamePause, GameResume).
//
// Lifecycle: at its start it plays the normal music and schedules "PrestartGame" (delay 0,
// so every component of the scene has started and subscribed first), which resets the run,
// emits GamePrestart and schedules "StartGame". Pausing does not stop the clock: it sets
// both locks, stops the level timer and emits GamePause; every moving part reads the locks
// or the events. Every operation guards itself by the run state and the pause flag.
//
// The power-up operations (PickProp and the Active... family) are defined with the
// power-ups, in game_control_props.cpp.

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "game/foundation/game_events.h"
#include "game/foundation/mono_singleton.h"
#include "game/gameplay/game_data.h"
#include "game/gameplay/game_state.h"

namespace spinhole {

class PlayerBall;

class GameControl : public MonoSingleton<GameControl> {
public:
    // Tunables; the scene may override them.
    bool debugMode = false;     // the player ball counts as invincible at all times
    int32_t addLevelTime = 25;  // seconds per level
    int32_t whirlpoolAreaSize = 20;
    float whirlpoolBarrierMoveSpeed = 50.0f;
    float magnetRadius = 10.0f;
    float magnetSpeed = 10.0f;
    float magnetTime = 4.0f;
    float jumpRatio = 2.0f;
    float rewardTime = 5.0f;
    float circleRotationAdditionSpeed = 360.0f;  // degrees per second per second
    float circleMaxSpeed = 360.0f;               // degrees per second
    float invincibilityTime = 4.0f;
    int32_t changeMusicScore = 300;  // score from which the high-score music plays

    // While set the player ball does not update and score balls do not move.
    bool lockScoreBallAndPlayerMove() const { return lockScoreBallAndPlayerMove_; }
    // While set barriers do not move.
    bool lockBarrierMove() const { return lockBarrierMove_; }
    // The run's numbers; others keep this reference and only read it.
    const GameData& gameData() const { return gameData_; }
    // The registered player ball; registered from its start until the scene unloads.
    PlayerBall* playerBall() const { return playerBall_; }
    bool inPause() const { return inPause_; }
    BgmEnum curBgmEnum() const { return curBgmEnum_; }

    void RegisterPlayerBall(PlayerBall* comp);
    // Clears the registration only if `comp` is the registered ball.
    void UnregisterPlayerBall(PlayerBall* comp);

    bool IsInGame() const { return gameData_.gameState == GameState::InPlaying; }
    bool IsInTouch() const;
    float GetPlayerBallRotation() const;
    float GetPlayerHeight() const;

    void PrestartGame();
    void StartGame();
    void EndGame();
    // Continue after a watched rewarded video: in play again, paused behind the countdown.
    void RelifeGame();
    void PauseGame();
    void ResumeGame();
    void RestartGame();

    // Adds multiplier x score x round (multiplier 3 during a reward phase).
    void AddScore(int32_t score, const glm::vec3& pos);
    void AddRound();
    void AddLevel();
    // Reports a contact that bounces the player ball (emits OnCollider while in play).
    void ColliderPlayer();
    // The combo text at a bounce.
    void ShowMultipleHit(int32_t times, const glm::vec3& pos);
    // Applies a picked power-up and emits OnPickProp (defined with the power-ups).
    void PickProp(std::string_view id, const glm::vec3& pos);

    void Start() override;

protected:
    void RelifeGameTimeEnd();
    void ShowAddScore(int32_t score, const glm::vec3& pos);
    void ChangeMusic(BgmEnum musicEnum, bool fadeIn, bool force);
    void CheckChangeFightMusic();
    void ResumeFightMusic();

    // Power-ups (defined with the power-ups).
    void ActiveWhirlpool(const glm::vec3& pos);
    eng::Routine CollectWhirlpoolBarrier(glm::vec3 pos);
    void ActiveBurst(const glm::vec3& pos);
    void ActiveMagnet(const glm::vec3& pos);
    void ActiveJump(const glm::vec3& pos);
    void ActiveReward(const glm::vec3& pos);
    void ActiveRewardEnd();
    void ActiveCircle();
    void ActiveInvincibility();

    // Schedules the repeating level timer a full period from now.
    void ScheduleAddLevel();

    bool lockScoreBallAndPlayerMove_ = false;
    bool lockBarrierMove_ = false;
    GameData gameData_;
    bool inPause_ = false;
    PlayerBall* playerBall_ = nullptr;
    bool changeToFightMusic = false;
    BgmEnum curBgmEnum_ = BgmEnum{0};

    // Payloads of the frequent events, refilled in place so that emitting allocates nothing.
    GameEventPayload scorePayload_;
    GameEventPayload roundPayload_;
    GameEventPayload levelPayload_;
    GameEventPayload pickPropPayload_;
    static constexpr size_t kWhirlpoolFoundRoom = 128;
    std::vector<eng::Collider*> whirlpoolFound_;
};

}  // namespace spinhole
