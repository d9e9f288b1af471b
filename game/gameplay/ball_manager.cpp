/*
 * Fills the field with score balls, barriers, spike rings and power-up balls while a run is on.
 * The prestart event zeroes the power-up cell counts, builds the weighted lists for the current
 * level and places the protective ring; the start event then arms five countdowns that Update runs
 * down. A countdown that expires draws a config row, picks a rotation and height, takes an object
 * from the pool and initialises it. canCreateBall gates the countdowns, and isInReward decides the
 * glow given to new balls and to those already out.
 */
#include "game/gameplay/ball_manager.h"

#include <cmath>
#include <utility>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/engine_context.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/foundation/csv_manager.h"
#include "game/foundation/game_object_pool_mgr.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/barrier_spikes.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/prop_burst_item.h"
#include "game/gameplay/score_ball.h"

namespace spinhole {

namespace {

constexpr std::string_view kBallTable = "BallConfig";
constexpr std::string_view kProtectBallId = "score_00";
constexpr std::string_view kGuideBarrierId = "barrier_02";
constexpr std::string_view kSpikesId = "barrier_03";
constexpr std::string_view kLateSpikesId = "barrier_04";
constexpr std::string_view kGuidePropId = "prop_06";
constexpr std::string_view kBurstItemPath = "Ball/Prop_Burst_Item";

// A new ball is kept this far (degrees) from the player's rotation ...
constexpr float kPlayerClearance = 15.0f;
// ... by moving it this far back, behind the player.
constexpr float kClearanceShift = 30.0f;
constexpr float kGuideBallOffset = 15.0f;
constexpr float kGuideBallHeight = 10.0f;
// Octants times degrees must stay 360. Plan A depends on it too, treating the circle as four pairs
// of octants.
constexpr int kOctants = 8;
constexpr float kOctantDegrees = 45.0f;
// Count times spacing closes the circle: 10 x 36 = 360. Change both together, or the ring gets a
// gap or an overlap.
constexpr int kSpikesPerRing = 10;
constexpr float kSpikeSpacing = 36.0f;
constexpr int kBurstItemCount = 12;
constexpr float kBurstItemSpacing = 30.0f;
// The barrier cap grows with the level: 1 + 5 x level.
constexpr int kBarriersPerLevel = 5;
constexpr float kRewardGlow = 3.0f;

// The local Tag type is the key of this slot, so no other per-engine value can share it by
// accident.
BallManager::SpawnObserver& Observer() {  // the running engine's
    struct Tag;
    return eng::PerEngine<Tag, BallManager::SpawnObserver>();
}

eng::Color Scaled(const eng::Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}

// Points into the config table rather than at a copy. Null when the id has no row, which callers
// check before use.
const TBallConfig* BallRow(std::string_view id) {
    return CSVManager::instance().GetCSVLine<TBallConfig>(kBallTable, id);
}

}  // namespace

// Replaces the previous observer. An empty function switches reporting off, since the spawn paths
// test it before calling.
void BallManager::SetSpawnObserver(SpawnObserver observer) {
    Observer() = std::move(observer);
}

// ---- Lifecycle and events ----

void BallManager::Start() {
    // Without the event hub no handler is registered, so nothing here would set canCreateBall and
    // arm the timers.
    if (!GameEvents::HasInstance()) return;
    GameEvents* events = GameEvents::instance();
    events->AddEvent(GameEventType::GamePrestart, {this, &BallManager::OnGamePrestart});
    events->AddEvent(GameEventType::GameStart, {this, &BallManager::OnGameStart});
    events->AddEvent(GameEventType::GameEnd, {this, &BallManager::OnGameEnd});
    events->AddEvent(GameEventType::AddLevel, {this, &BallManager::OnLevelUp});
    events->AddEvent(GameEventType::GamePause, {this, &BallManager::OnGamePause});
    events->AddEvent(GameEventType::GameResume, {this, &BallManager::OnGameResume});
}

void BallManager::OnDestroyIns() {
    canCreateBall = false;
}

void BallManager::OnGamePrestart() {
    InitPropCountList();
    InitRandomWeight();
    CreateProtectBalls();
}

// Each countdown starts at its full period, so the first timed ball of a kind comes one period
// after the start, not in the first frame. Until then the field holds what the prestart placed.
void BallManager::OnGameStart() {
    canCreateBall = true;
    createBallPlanADtTime = createBallPlanARepeatTime;
    createBallPlanBDtTime = createBallPlanBRepeatTime;
    createBarrierDtTime = createBarrierRepeatTime;
    createBarrierSpikesDtTime = createBarrierSpikesRepeatTime;
    createPropDtTime = createPropRepeatTime;
}

void BallManager::OnGameEnd() {
    canCreateBall = false;
}

// Level bounds decide which rows are in the lists, so they are rebuilt here. CurrentLevel is read
// at this moment, so the new level must be stored before AddLevel is sent.
void BallManager::OnLevelUp() {
    InitRandomWeight();
}

// The countdowns keep their values while the flag is off, so a resumed run continues each period
// where it stopped.
void BallManager::OnGamePause() {
    canCreateBall = false;
}

void BallManager::OnGameResume() {
    canCreateBall = true;
}

// ---- Timers ----

void BallManager::Update() {
    CreateBallUpdate(eng::Time::deltaTime());
}

void BallManager::CreateBallUpdate(float dt) {
    if (!canCreateBall) return;
    createBallPlanADtTime -= dt;
    createBallPlanBDtTime -= dt;
    createBarrierDtTime -= dt;
    createBarrierSpikesDtTime -= dt;
    createPropDtTime -= dt;
    // The overshoot carries into the next period; each timer fires at most once a frame.
    if (createBallPlanADtTime <= 0.0f) {
        createBallPlanADtTime += createBallPlanARepeatTime;
        CreateBallPlanA();
    }
    // Example with a period of 2: 0.1 left and a frame of 0.25 gives -0.15, and the next countdown
    // starts at 1.85, so the average rate does not depend on the frame rate.
    if (createBallPlanBDtTime <= 0.0f) {
        createBallPlanBDtTime += createBallPlanBRepeatTime;
        CreateBallPlanB();
    }
    if (createBarrierDtTime <= 0.0f) {
        createBarrierDtTime += createBarrierRepeatTime;
        CreateBarrier();
    }
    if (createBarrierSpikesDtTime <= 0.0f) {
        createBarrierSpikesDtTime += createBarrierSpikesRepeatTime;
        CreateBarrierSpikes();
    }
    if (createPropDtTime <= 0.0f) {
        createPropDtTime += createPropRepeatTime;
        CreateProp();
    }
}

// ---- Level filter ----

void BallManager::InitRandomWeight() {
    // The lists are cleared first because this runs again at each level; otherwise rows would be
    // entered twice and rows past their end level would stay.
    const int level = CurrentLevel();
    scoreBallRandomWeight.Clear();
    barrierRandomWeight.Clear();
    propRandomWeight.Clear();
    // The lists keep the address of each row, so the table must stay loaded and unmoved for as
    // long as they are drawn from.
    for (const auto& [key, row] : CSVManager::instance().GetCSVAllLine<TBallConfig>(kBallTable)) {
        if (level < row.level_limits) continue;
        // Both bounds are inclusive and an end of 0 means no end. A row with 3 and 5 is in the
        // lists at levels 3, 4 and 5; one with 3 and 0 from level 3 on.
        if (row.level_limits_end != 0 && row.level_limits_end < level) continue;
        if (row.id.starts_with("score"))
            scoreBallRandomWeight.AddToList(&row, row.weight);
        else if (row.id.starts_with("barrier"))
            barrierRandomWeight.AddToList(&row, row.weight);
        else if (row.id.starts_with("prop"))
            propRandomWeight.AddToList(&row, row.weight);
        else
            eng::Log::Warning("key 填写不对");
    }
}

// ---- Placement ----

float BallManager::FixRotationIfInRange(float ballRotation, float playerRotation) {
    // The range is handed over unwrapped: a player at 5 gives -10 to 20.
    if (!GameUtils::IsInRotationRange(ballRotation, playerRotation - kPlayerClearance,
                                      playerRotation + kPlayerClearance))
        return ballRotation;
    // A ball within 15 degrees of the player ends up 15 to 45 degrees behind. With the player at
    // 100, a ball at 110 moves to 80 and one at 90 to 60. With the player at 0, a ball at 5 gives
    // -25, wrapped to 335.
    float r = ballRotation - kClearanceShift;
    if (r < 0.0f) r += 360.0f;
    return r;
}

// ---- Score balls ----

void BallManager::CreateBallPlanA() {
    // The limit is tested once for the round, not per ball, so a round begun just below it still
    // tries to place its four balls.
    if (CheckScoreBallCountFull() || !scoreBallRandomWeight.HasItemInList()) return;
    const float playerRotation = PlayerRotation();
    const eng::Color glow = GetBallEmissionColor();
    for (int i = 0; i < 4; ++i) {
        const TBallConfig* row = scoreBallRandomWeight.Random();
        if (!row) continue;
        // Quarter i, first or second half of it by turns.
        const float lo = static_cast<float>(planARandomIdx) * kOctantDegrees +
                         static_cast<float>(i) * 2.0f * kOctantDegrees;
        // With planARandomIdx 0 the four ranges start at 0, 90, 180 and 270; with 1 they start at
        // 45, 135, 225 and 315. The clearance shift comes after the draw, so a ball close to the
        // player may leave its range.
        const float r =
            FixRotationIfInRange(eng::Random::Range(lo, lo + kOctantDegrees), playerRotation);
        const float h = eng::Random::Range(row->rangeMin, row->rangeMax);
        if (auto* ball = InstantiateBallAndInit<ScoreBall>(*row, scoreBallContent, r, h))
            ball->RefreshEmissionColor(glow);
    }
    // Flipped once per round, after the loop, so two rounds together cover the eight octants. A
    // round refused at the top does not flip it.
    planARandomIdx = 1 - planARandomIdx;
}

void BallManager::CreateBallPlanB() {
    if (CheckScoreBallCountFull()) return;
    const TBallConfig* row = scoreBallRandomWeight.Random();
    if (!row) return;
    const float r = FixRotationIfInRange(eng::Random::Range(0.0f, 360.0f), PlayerRotation());
    const float h = eng::Random::Range(row->rangeMin, row->rangeMax);
    if (auto* ball = InstantiateBallAndInit<ScoreBall>(*row, scoreBallContent, r, h))
        ball->RefreshEmissionColor(GetBallEmissionColor());
}

void BallManager::CreateProtectBalls() {
    const eng::Color glow = GetBallEmissionColor();
    const TBallConfig* row = BallRow(kProtectBallId);
    // The count check also guards the division below against zero.
    if (!row || protectBallCount <= 0) return;
    const int addLevelTime = GameControl::HasInstance() ? GameControl::instance()->addLevelTime : 0;
    // The lock spans protectBallMoveLevel level periods: with an addLevelTime of 10 and 2 levels
    // it is 20. Without GameControl it is 0.
    const float lock = static_cast<float>(addLevelTime * protectBallMoveLevel);
    const float spacing = 360.0f / static_cast<float>(protectBallCount);
    // Rotations skip FixRotationIfInRange on purpose of an even ring: 12 balls sit at 0, 30, 60
    // and so on, wherever the player is.
    for (int i = 0; i < protectBallCount; ++i) {
        auto* ball = InstantiateBallAndInit<ScoreBall>(
            *row, scoreBallContent, spacing * static_cast<float>(i), protectBallHeight);
        if (!ball) continue;
        ball->RefreshEmissionColor(glow);
        ball->LockMove(lock);
    }
}

// ---- Barriers ----

bool BallManager::CheckBarrierCountFull() const {
    // The lower of two caps wins. With barrierUpLimit 30, level 3 stops at 16 barriers, while at
    // level 6 the level cap is 31 and the fixed 30 applies.
    return static_cast<float>(curBarrierCount) >= barrierUpLimit ||
           curBarrierCount >= 1 + kBarriersPerLevel * CurrentLevel();
}

void BallManager::CreateBarrier() {
    if (CheckBarrierCountFull()) return;
    const TBallConfig* row = barrierRandomWeight.Random();
    if (!row) return;
    const float r = FixRotationIfInRange(eng::Random::Range(0.0f, 360.0f), PlayerRotation());
    const float h = eng::Random::Range(row->rangeMin, row->rangeMax);
    auto* barrier = InstantiateBallAndInit<BarrierBase>(*row, barrierContent, r, h);
    if (!barrier) return;
    barrier->RefreshEmissionColor(GetBallEmissionColor());
    // Counted only once the barrier exists, so a failed spawn does not use up a place under the
    // cap.
    barrier->AddBarrierCount();
}

// Sends out a ring of ten spikes from the centre. The barrier cap is not tested here, and the
// weighted list is not used: the row is chosen by id and level alone.
void BallManager::CreateBarrierSpikes() {
    const int level = CurrentLevel();
    const TBallConfig* row = BallRow(kSpikesId);
    if (!row || level < row->level_limits) return;
    // Here an end level of 0 is an ordinary number: such a row switches at once.
    if (row->level_limits_end < level) {
        // With bounds 5 and 10 on the first row, level 4 gives no ring, levels 5 to 10 use the
        // first row and level 11 the late one. The late row's own level bounds are not consulted.
        row = BallRow(kLateSpikesId);
        if (!row) return;
    }
    const eng::Color glow = GetBallEmissionColor();
    // One speed is drawn for the whole ring; a draw per spike would pull the circle apart as it
    // moves out.
    const float speed = eng::Random::Range(row->movableMin, row->movableMax);
    for (int i = 0; i < kSpikesPerRing; ++i) {
        eng::GameObject* go = InstantiateBallGameObject(*row, barrierContent);
        if (!go) continue;
        go->transform()->SetPosition(glm::vec3(0.0f));
        auto* spikes = go->GetComponent<BarrierSpikes>();
        if (!spikes) {
            ReportMissingComponent(*row);
            // The object is already active at this point, so it is handed back rather than left
            // standing at the centre.
            PutBallGameObject(row->prefab_name, go);
            continue;
        }
        const float angle = static_cast<float>(i) * kSpikeSpacing;
        spikes->Init(row->id);
        spikes->InitMoveAngle(angle, speed);
        spikes->RefreshEmissionColor(glow);
        NotifySpawn(*row, angle, 0.0f);
    }
}

// ---- Power-up balls ----

void BallManager::InitPropCountList() {
    // Starts the run with empty cells. A negative propHCellCount is taken as 0, because cast to
    // size_t it would ask for an enormous vector.
    propCellCountList.clear();
    for (int o = 0; o < kOctants; ++o)
        propCellCountList.emplace_back(static_cast<size_t>(std::max(propHCellCount, 0)), 0);
}

// Draws a cell that still has room, each with equal weight, and changes no count itself. The
// innermost cell of an octant has its own cap, propCellMaxCount; the cells farther out share
// propCellMaxCount2.
PropCell BallManager::RandomPropCell() {
    propCellRandomWeight.Clear();
    for (int o = 0; o < static_cast<int>(propCellCountList.size()); ++o) {
        const std::vector<int>& counts = propCellCountList[static_cast<size_t>(o)];
        const int n = static_cast<int>(counts.size());
        if (n == 0) continue;
        if (propCellMaxCount - counts[0] >= 1) propCellRandomWeight.AddToList({o, 0}, 1.0f);
        int outer = 0;
        for (int k = 1; k < n; ++k) outer += counts[static_cast<size_t>(k)];
        // The outer cells open and close together. With a shared cap of 2, counts {0, 1, 0} leave
        // both outer cells open, even the occupied one, while {0, 0, 2} closes both.
        if (n >= 2 && propCellMaxCount2 - outer >= 1)
            for (int k = 1; k < n; ++k) propCellRandomWeight.AddToList({o, k}, 1.0f);
    }
    if (!propCellRandomWeight.CanRandom()) return kNoPropCell;
    return propCellRandomWeight.Random();
}

void BallManager::CreateProp() {
    // The cell comes first: with the grid full, or not yet built, the attempt ends before a row is
    // drawn.
    const PropCell cell = RandomPropCell();
    if (cell.IsNone()) return;
    const TBallConfig* row = propRandomWeight.Random();
    if (!row) return;
    const float lo = kOctantDegrees * static_cast<float>(cell.octant);
    const float r =
        FixRotationIfInRange(eng::Random::Range(lo, lo + kOctantDegrees), PlayerRotation());
    // Height bands are stacked from propHCellMin: with a minimum of 5 and a band of 3, index 2
    // covers 11 to 14.
    const float hLo = propHCellMin + propHCellPer * static_cast<float>(cell.heightIndex);
    const float h = eng::Random::Range(hLo, hLo + propHCellPer);
    auto* prop = InstantiateBallAndInit<PropBall>(*row, propContent, r, h);
    if (!prop) return;
    // The count stays with the drawn cell even when the rotation left its octant.
    prop->InitRHCell(cell);
}

void BallManager::AddPropCellCount(PropCell rhCell) {
    // Bounds are checked against the grid as it is now, so a cell that does not fit it is ignored
    // rather than written out of range.
    if (rhCell.octant < 0 || rhCell.octant >= static_cast<int>(propCellCountList.size())) return;
    auto& counts = propCellCountList[static_cast<size_t>(rhCell.octant)];
    if (rhCell.heightIndex < 0 || rhCell.heightIndex >= static_cast<int>(counts.size())) return;
    ++counts[static_cast<size_t>(rhCell.heightIndex)];
}

// Counterpart of AddPropCellCount. Pass the cell that was counted, once per ball: a second call
// would make room for a ball too many.
void BallManager::DecPropCellCount(PropCell rhCell) {
    if (rhCell.IsNone()) return;
    if (rhCell.octant < 0 || rhCell.octant >= static_cast<int>(propCellCountList.size())) return;
    auto& counts = propCellCountList[static_cast<size_t>(rhCell.octant)];
    if (rhCell.heightIndex < 0 || rhCell.heightIndex >= static_cast<int>(counts.size())) return;
    --counts[static_cast<size_t>(rhCell.heightIndex)];
}

// ---- Tutorial balls ----

eng::GameObject* BallManager::CreateGuideBarrier() {
    const TBallConfig* row = BallRow(kGuideBarrierId);
    if (!row) return nullptr;
    // 360 is added before fmod because fmod keeps the sign of its first argument. A player at 5
    // gives 350, not -10. The barrier sits inside the usual clearance, so the rotation is not
    // passed through FixRotationIfInRange.
    const float r = std::fmod(PlayerRotation() - kGuideBallOffset + 360.0f, 360.0f);
    auto* barrier = InstantiateBallAndInit<BarrierBase>(*row, barrierContent, r, kGuideBallHeight);
    if (!barrier) return nullptr;
    barrier->RefreshEmissionColor(GetBallEmissionColor());
    barrier->AddBarrierCount();
    return barrier->gameObject();
}

eng::GameObject* BallManager::CreateGuideProp() {
    const TBallConfig* row = BallRow(kGuidePropId);
    if (!row) return nullptr;
    // The other side of the player from the guide barrier: a player at 350 gives 5. No cell is
    // drawn, so full octants do not prevent this ball.
    const float r = std::fmod(PlayerRotation() + kGuideBallOffset + 360.0f, 360.0f);
    auto* prop = InstantiateBallAndInit<PropBall>(*row, barrierContent, r, kGuideBallHeight);
    return prop ? prop->gameObject() : nullptr;
}

// ---- Burst fragments ----

void BallManager::CreatePropBurstParts(const glm::vec3& pos) {
    // Loaded on every call: fragments are created afresh, not pooled.
    auto* source = eng::Resources::Load<eng::Template>(kBurstItemPath);
    if (!source) {
        eng::Log::Error("missing template " + std::string(kBurstItemPath));
        return;
    }
    // Built once and kept, so reporting twelve fragments per burst does not build the strings
    // again. Fragments have no config row, hence the empty id.
    static const std::string kPath(kBurstItemPath);
    static const std::string kNoId;
    const RotationHeight rh = GameUtils::GetRotationAndHeightByPos(pos);
    const float playerRotation = PlayerRotation();
    for (int i = 0; i < kBurstItemCount; ++i) {
        const float angle = static_cast<float>(i) * kBurstItemSpacing;
        eng::GameObject* go = eng::Engine::Get().Instantiate(*source, propContent);
        go->transform()->SetPosition(pos);
        // Fragments share the burst position and differ in their turn about the vertical axis, 0
        // to 330 degrees in steps of 30.
        go->transform()->SetEulerAngles(glm::vec3(0.0f, angle, 0.0f));
        if (auto* item = go->GetComponent<PropBurstItem>()) {
            item->InitMoveSpeed(propBurstItemMoveSpeed);
            item->InitDeadTime(propBurstItemDeadTime);
        }
        if (Observer()) Observer()(kPath, kNoId, angle, rh.height, playerRotation);
    }
}

// ---- Glow ----

eng::Color BallManager::GetBallEmissionColor() const {
    // Outside a reward the factor is 0, which turns the glow off; during one, a channel of 0.5
    // becomes 1.5.
    return Scaled(ballEmissionColor, isInReward ? kRewardGlow : 0.0f);
}

void BallManager::RefreshScoreBallAndBarrierMat(bool isReward) {
    if (isReward == isInReward) return;
    // Must be set before GetBallEmissionColor, which reads it. Balls spawned later take their glow
    // from the same flag, so the early return above cannot leave them behind.
    isInReward = isReward;
    const eng::Color glow = GetBallEmissionColor();
    RefreshChildrenEmission(scoreBallContent, glow);
    RefreshChildrenEmission(barrierContent, glow);
}

// Reaches direct children only; a child without a BallBase is passed over.
void BallManager::RefreshChildrenEmission(eng::Transform* content, const eng::Color& color) const {
    if (!content) return;
    for (eng::Transform* child : content->children())
        if (auto* ball = child->gameObject()->GetComponent<BallBase>())
            ball->RefreshEmissionColor(color);
}

// ---- Instantiation ----

void BallManager::PutBallGameObject(std::string_view ballPrefabPath, eng::GameObject* go) {
    if (GameObjectPoolMgr::HasInstance())
        GameObjectPoolMgr::instance()->PutGameObject(ballPrefabPath, go);
    else
        eng::Engine::Get().Destroy(go);
}

eng::GameObject* BallManager::LoadBallGameObject(const TBallConfig& ballConfig,
                                                 eng::Transform* parent) {
    if (!GameObjectPoolMgr::HasInstance()) return nullptr;
    GameObjectPoolMgr* pools = GameObjectPoolMgr::instance();
    // The pool is asked first. Only when it yields nothing is it set up with the template and
    // `parent`, so an object it did yield is not given `parent` here.
    eng::GameObject* go = pools->GetGameObject(ballConfig.prefab_name);
    if (!go)
        go = pools->InitAndGetGameObject(ballConfig.prefab_name, parent,
                                         "Ball/" + ballConfig.prefab_name, 0);
    if (go) go->SetActive(true);
    return go;
}

eng::GameObject* BallManager::InstantiateBallGameObject(const TBallConfig& ballConfig,
                                                        eng::Transform* parent) {
    return LoadBallGameObject(ballConfig, parent);
}

void BallManager::ReportMissingComponent(const TBallConfig& ballConfig) const {
    eng::Log::Error("ball template Ball/" + ballConfig.prefab_name + " lacks the component of " +
                    ballConfig.id);
}

void BallManager::NotifySpawn(const TBallConfig& ballConfig, float rotation, float height) {
    // Tested first, so that without an observer a spawn costs neither the lookup nor the string.
    SpawnObserver& observer = Observer();
    if (!observer) return;
    // The row's address is the key, so each row's path is joined once and then reused.
    auto it = templatePaths_.find(&ballConfig);
    if (it == templatePaths_.end())
        it = templatePaths_.emplace(&ballConfig, "Ball/" + ballConfig.prefab_name).first;
    observer(it->second, ballConfig.id, rotation, height, PlayerRotation());
}

// ---- Run state ----

int BallManager::CurrentLevel() const {
    // Without GameControl the level counts as 1, which still gives usable lists and a barrier cap
    // of 6.
    return GameControl::HasInstance() ? GameControl::instance()->gameData().level : 1;
}

float BallManager::PlayerRotation() const {
    return GameControl::HasInstance() ? GameControl::instance()->GetPlayerBallRotation() : 0.0f;
}

}  // namespace spinhole
