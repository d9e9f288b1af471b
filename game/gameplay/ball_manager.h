#pragma once
// The spawner: fills the field during a run. Five repeating timers create score balls (plan A:
// four at once, one per quarter; plan B: one anywhere), barriers, rings of spikes and power-up
// balls. Each kind is drawn by weight from the "BallConfig" rows that the current level admits,
// placed in field coordinates clear of the player ball, and fetched from the pools. It also lays
// the ring of protect balls at prestart, keeps the counts that cap score balls, barriers and
// power-up balls (per prop cell), creates the tutorial's barrier and power-up ball and the burst
// fragments on request, and switches the field's glow during the reward power-up.
//
// States: stopped (prestart: protect ring laid, draws built) -> running (GameStart) -> paused
// (GamePause .. GameResume) -> stopped (GameEnd). A continue sends GameStart again, which
// restarts every timer from its full period.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "game/foundation/config_records.h"
#include "game/foundation/game_events.h"
#include "game/foundation/mono_singleton.h"
#include "game/foundation/random_weight.h"
#include "game/gameplay/ball_base.h"
#include "game/gameplay/prop_cell.h"

namespace spinhole {

class BallManager : public MonoSingleton<BallManager> {
public:
    // Called at every ball the spawner creates: the template's asset path, the config id (""
    // for burst fragments), the ball's field rotation and height, and the player's rotation.
    using SpawnObserver = std::function<void(const std::string& templatePath, const std::string& id,
                                             float rotation, float height, float playerRotation)>;
    // One observer for the process (the simulator's trace); empty to stop observing.
    static void SetSpawnObserver(SpawnObserver observer);

    // Containers, set by the scene (null: the scene root).
    eng::Transform* scoreBallContent = nullptr;
    eng::Transform* barrierContent = nullptr;
    eng::Transform* propContent = nullptr;
    // Base glow of the field balls during the reward power-up.
    eng::Color ballEmissionColor = eng::Color::White();

    // Tunables.
    int protectBallCount = 16;
    float protectBallHeight = 3.0f;
    int protectBallMoveLevel = 5;  // protect balls stay still for this many level periods
    int scoreBallCount = 0;
    int scoreBallUpLimit = 20;
    float checkScoreBallHeight = 3.0f;
    float barrierUpLimit = 80.0f;
    float createBallPlanARepeatTime = 2.0f;
    float createBallPlanBRepeatTime = 0.5f;
    float createBarrierRepeatTime = 1.0f;
    float createBarrierSpikesRepeatTime = 15.0f;
    float createPropRepeatTime = 5.0f;
    int propCellMaxCount = 2;   // innermost cell of an octant
    int propCellMaxCount2 = 2;  // all other cells of an octant together
    float propHCellMin = 5.0f;
    float propHCellPer = 5.0f;
    int propHCellCount = 3;
    float propBurstItemMoveSpeed = 20.0f;
    float propBurstItemDeadTime = 5.0f;

    // State.
    RandomWeight<const TBallConfig*> scoreBallRandomWeight;
    RandomWeight<const TBallConfig*> barrierRandomWeight;
    RandomWeight<const TBallConfig*> propRandomWeight;
    int planARandomIdx = 0;
    int curBarrierCount = 0;
    std::vector<std::vector<int>> propCellCountList;
    RandomWeight<PropCell> propCellRandomWeight;
    bool isInReward = false;
    bool canCreateBall = false;
    float createBallPlanADtTime = 0.0f;
    float createBallPlanBDtTime = 0.0f;
    float createBarrierDtTime = 0.0f;
    float createBarrierSpikesDtTime = 0.0f;
    float createPropDtTime = 0.0f;

    // Tutorial balls: "barrier_02" 15 degrees behind the player, "prop_06" 15 ahead, both at
    // height 10 under barrierContent. Null when the row or its object is missing.
    eng::GameObject* CreateGuideBarrier();
    eng::GameObject* CreateGuideProp();
    // Twelve fresh burst fragments at `pos`, turned 0, 30, ..., 330 degrees.
    void CreatePropBurstParts(const glm::vec3& pos);
    // Repaints the glow of every score ball and barrier when the reward state changes.
    void RefreshScoreBallAndBarrierMat(bool isReward);
    // ballEmissionColor x 3 during the reward phase, else black.
    eng::Color GetBallEmissionColor() const;

    void AddScoreBallCount() { ++scoreBallCount; }
    void DecScoreBallCount() { --scoreBallCount; }
    bool CheckScoreBallCountFull() const { return scoreBallCount >= scoreBallUpLimit; }
    void AddBarrierCount() { ++curBarrierCount; }
    void DecBarrierCount() { --curBarrierCount; }
    // At the absolute cap, or at 1 + 5 x level.
    bool CheckBarrierCountFull() const;
    // A cell outside the list (or "no cell" for Dec) changes nothing.
    void AddPropCellCount(PropCell rhCell);
    void DecPropCellCount(PropCell rhCell);
    void PutBallGameObject(std::string_view ballPrefabPath, eng::GameObject* go);

    // Instantiation used by every spawn: from the kind's pool (made on first use under
    // `parent`, no limit), activated. Null when no object came back.
    eng::GameObject* LoadBallGameObject(const TBallConfig& ballConfig, eng::Transform* parent);
    eng::GameObject* InstantiateBallGameObject(const TBallConfig& ballConfig,
                                               eng::Transform* parent);
    // The object's T, placed with InitPos(r, h) and then initialised with the row's id.
    template <class T>
    T* InstantiateBallAndInit(const TBallConfig& ballConfig, eng::Transform* parent, float r,
                              float h) {
        eng::GameObject* go = InstantiateBallGameObject(ballConfig, parent);
        if (!go) return nullptr;
        T* ball = go->GetComponent<T>();
        if (!ball) {
            ReportMissingComponent(ballConfig);
            PutBallGameObject(ballConfig.prefab_name, go);
            return nullptr;
        }
        ball->InitPos(r, h);
        ball->Init(ballConfig.id);
        NotifySpawn(ballConfig, r, h);
        return ball;
    }

    // A rotation within 15 degrees of the player's (ends included, no wrap) moves 30 degrees
    // back, into [0, 360).
    static float FixRotationIfInRange(float ballRotation, float playerRotation);

    // The spawns the timers run; public for tests and tools.
    void CreateBallPlanA();
    void CreateBallPlanB();
    void CreateBarrier();
    void CreateBarrierSpikes();
    void CreateProp();
    void CreateProtectBalls();
    // A free prop cell drawn with equal weights, or "no cell".
    PropCell RandomPropCell();
    // Rebuilds the three draws from the rows the current level admits.
    void InitRandomWeight();
    void InitPropCountList();

    // Event handlers.
    void OnGamePrestart();
    void OnGameStart();
    void OnGameEnd();
    void OnLevelUp();
    void OnGamePause();
    void OnGameResume();

protected:
    void Start() override;
    void Update() override;
    void OnDestroyIns() override;

private:
    void CreateBallUpdate(float dt);
    int CurrentLevel() const;
    float PlayerRotation() const;
    void ReportMissingComponent(const TBallConfig& ballConfig) const;
    void NotifySpawn(const TBallConfig& ballConfig, float rotation, float height);
    void RefreshChildrenEmission(eng::Transform* content, const eng::Color& color) const;

    // "Ball/<prefab_name>" per row, built once for the spawn observer.
    std::unordered_map<const TBallConfig*, std::string> templatePaths_;
};

}  // namespace spinhole
