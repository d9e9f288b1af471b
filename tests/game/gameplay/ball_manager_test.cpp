// The spawner: the rotation fix, the timers and their pause, the level filter, the caps of
// score balls, barriers and prop cells, plan A's halves, the protect ring, spike rings, the
// tutorial balls, burst fragments, the reward glow and the spawn observer.
#include "game/gameplay/ball_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "field_test_scene.h"
#include "game/gameplay/barrier_spikes.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/prop_burst_item.h"
#include "game/gameplay/score_ball.h"

namespace spinhole {
namespace {

using testing::BallTable;
using testing::FieldScene;

// Matches by id prefix, so "prop" takes in all power-up ids together. The list records spawns
// since it was last cleared, not balls still alive, so a ball that has died since still counts.
int CountSpawns(const FieldScene& scene, std::string_view prefix) {
    int n = 0;
    for (const auto& s : scene.spawns) n += s.id.starts_with(prefix);
    return n;
}

// The range is the plain difference of the two angles, 15 degrees either way with the ends
// included, and the result of the 30 degree step is wrapped into 0 to 360. A ball at 10 with the
// player at 5 gives 10 - 30 = -20, which becomes 340. A ball at 355 with the player at 5 lies 10
// degrees away on the circle, but the plain difference is 350, so it stays.
TEST(BallManagerTest, RotationNearThePlayerMovesThirtyDegreesBack) {
    const struct {
        float ball, player, expected;
    } cases[] = {
        {110, 100, 80},  {85, 100, 55}, {115, 100, 85},  // the ends are in range
        {116, 100, 116}, {10, 5, 340},  {355, 5, 355},   // no wrap-around at 0/360
        {0, 0, 330},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BallManager::FixRotationIfInRange(c.ball, c.player), c.expected)
            << c.ball << " with the player at " << c.player;
}

TEST(BallManagerTest, TimersFireOnTheirPeriodsFromTheStartAndStandStillWhilePaused) {
    FieldScene scene;
    scene.control().debugMode = true;
    // The runs below add up to about 0.49, 0.51, 1.01, 2.01 and 5 s of play, so each check falls
    // just before or just after the moment a timer is due.
    scene.StartRun();
    // The first spawns: plan B at 0.5 s, a barrier at 1 s, plan A at 2 s, a power-up at 5 s
    // and the spike ring at 15 s.
    scene.Run(0.49f);
    EXPECT_EQ(CountSpawns(scene, "score_01"), 0);
    scene.Run(0.02f);
    EXPECT_EQ(CountSpawns(scene, "score_01"), 1);
    scene.Run(0.5f);
    EXPECT_EQ(CountSpawns(scene, "barrier_01"), 1);
    scene.Run(1.0f);
    // Plan B makes one ball a call and plan A makes four. The protect ring does not disturb the
    // sum, because its balls have the id score_00.
    EXPECT_EQ(CountSpawns(scene, "score_01"), 4 + 4) << "plan B at 0.5, 1, 1.5, 2 and plan A";
    scene.Run(2.99f);
    EXPECT_EQ(CountSpawns(scene, "prop"), 1);

    scene.control().PauseGame();
    const size_t before = scene.spawns.size();
    // The list size alone would not show a timer that runs on during the pause without firing, so
    // the time left on plan B is compared as well.
    const float planB = scene.balls->createBallPlanBDtTime;
    scene.Run(20.0f);
    EXPECT_EQ(scene.spawns.size(), before);
    EXPECT_FLOAT_EQ(scene.balls->createBallPlanBDtTime, planB);
    scene.control().ResumeGame();
    // Play time reaches about 15.05 s here, just past the ring's 15 s. The 20 s spent paused add
    // nothing to it.
    scene.Run(10.05f);
    EXPECT_EQ(CountSpawns(scene, "barrier_03"), 10) << "the ring came on its own time";
}

TEST(BallManagerTest, ContinueRestartsEveryTimerFromItsFullPeriod) {
    FieldScene scene;
    scene.StartQuietRun();
    // Leaves plan A almost due. A restart that kept the remaining time would still read 0.1 here
    // instead of the full 2 s.
    scene.balls->createBallPlanADtTime = 0.1f;
    scene.balls->OnGameStart();
    EXPECT_TRUE(scene.balls->canCreateBall);
    EXPECT_FLOAT_EQ(scene.balls->createBallPlanADtTime, 2.0f);
    EXPECT_FLOAT_EQ(scene.balls->createBarrierSpikesDtTime, 15.0f);
}

TEST(BallManagerTest, BarrierCapIsOnePlusFiveTimesTheLevel) {
    FieldScene scene;
    scene.StartQuietRun();
    // Level 1 allows 1 + 5 x 1 = 6 barriers, so the last four of the ten calls are refused. Level
    // 2 allows 11, which the second loop reaches after five more.
    for (int i = 0; i < 10; ++i) scene.balls->CreateBarrier();
    EXPECT_EQ(scene.balls->curBarrierCount, 6);
    EXPECT_EQ(scene.ActiveChildren(scene.balls->barrierContent), 6);
    scene.control().AddLevel();
    for (int i = 0; i < 10; ++i) scene.balls->CreateBarrier();
    EXPECT_EQ(scene.balls->curBarrierCount, 11);
    // With 30 more levels the level rule alone would allow 1 + 5 x 32 = 161 barriers, so the
    // refusal that follows can come from the absolute limit alone.
    scene.balls->barrierUpLimit = 11;
    for (int i = 0; i < 30; ++i) scene.control().AddLevel();
    scene.balls->CreateBarrier();
    EXPECT_EQ(scene.balls->curBarrierCount, 11) << "the absolute cap";
}

TEST(BallManagerTest, LevelWindowsAdmitRowsFromTheirFirstToTheirLastLevel) {
    // In these rows the numbers after the third 0 that follows the two 20s differ: barrier_01 runs
    // from level 3 to level 5, while barrier_05 starts at 3 and has a last level of 0, which in
    // this draw means no end. The score row checks that other kinds stay out of the barrier list.
    FieldScene scene(BallTable(
        "barrier_01,barrier,Barrier_Block,,0,0,0,0,20,20,0,3,5,1,1,0,0\n"
        "barrier_05,barrier,Barrier_Stick,,0,0,0,0,20,20,0,3,0,1,1,0,0\n"
        "barrier_08,barrier,Barrier_Block,,0,0,0,0,20,20,0,1,0,1,0,0,0\n"  // weight 0: never
        "other_01,score,Score_Ball_White,,0,0,0,0,20,20,0,1,0,1,1,0,0\n"));
    // The sink has to exist before the run starts, because the warning is expected from the start
    // itself.
    eng::TestLogSink log;
    scene.StartQuietRun();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "key 填写不对"));
    const struct {
        int level;
        std::set<std::string> drawn;
    } cases[] = {
        {1, {}},
        {2, {}},
        {3, {"barrier_01", "barrier_05"}},
        {4, {"barrier_01", "barrier_05"}},
        {5, {"barrier_01", "barrier_05"}},
        {6, {"barrier_05"}},
        {40, {"barrier_05"}},
    };
    // Levels can be raised but not lowered here, so the cases must stay in ascending order. The
    // candidate list is read after the level changes, without drawing from it, so chance plays no
    // part in the result.
    for (const auto& c : cases) {
        while (scene.control().gameData().level < c.level) scene.control().AddLevel();
        std::set<std::string> drawn;
        for (const auto& item : scene.balls->barrierRandomWeight.itemList)
            drawn.insert(item.item->id);
        EXPECT_EQ(drawn, c.drawn) << "level " << c.level;
    }
}

TEST(BallManagerTest, ScoreCapIsTestedOnceBeforePlanA) {
    FieldScene scene;
    scene.StartQuietRun();
    // A count of 19 still passes the test, and plan A then makes all four of its balls without
    // testing again, which gives 23. At 23 both plans are refused.
    scene.balls->scoreBallCount = 19;
    scene.balls->CreateBallPlanA();
    EXPECT_EQ(scene.balls->scoreBallCount, 23);
    const size_t spawned = scene.spawns.size();
    scene.balls->CreateBallPlanA();
    scene.balls->CreateBallPlanB();
    EXPECT_EQ(scene.spawns.size(), spawned);
    // The index moved to 1 with the first, accepted call. If a refusal moved it too, the next
    // accepted call would fill the same half twice running.
    EXPECT_EQ(scene.balls->planARandomIdx, 1) << "a refused plan A keeps its half";
}

TEST(BallManagerTest, PlanAFillsAlternateHalvesOfTheQuarters) {
    FieldScene scene;
    scene.StartQuietRun();  // the player at rotation 0: [0, 15] moves to [330, 345]
    for (int call = 0; call < 6; ++call) {
        scene.spawns.clear();
        // Resetting the count keeps the score cap from refusing later calls, since six calls of
        // four balls would otherwise pass it.
        scene.balls->scoreBallCount = 0;
        scene.balls->CreateBallPlanA();
        ASSERT_EQ(scene.spawns.size(), 4u);
        std::set<int> octants;
        for (const auto& s : scene.spawns) {
            // Undoes the move away from the player before the octant is worked out. A ball drawn
            // at 10 and moved to 340 is read as 10 again, so it counts for octant 0 and not for
            // octant 7.
            const float r = s.rotation >= 330 && s.rotation <= 345 ? s.rotation - 330 : s.rotation;
            octants.insert(static_cast<int>(r / 45));
            EXPECT_FLOAT_EQ(s.height, 10.0f);
        }
        // Each quarter of 90 degrees holds two octants of 45. Even calls take the first of each
        // pair and odd calls the second, one ball per quarter.
        const std::set<int> expected =
            call % 2 == 0 ? std::set<int>{0, 2, 4, 6} : std::set<int>{1, 3, 5, 7};
        EXPECT_EQ(octants, expected) << "call " << call;
    }
}

TEST(BallManagerTest, PropCellsCapTheInnermostCellAndTheOuterCellsTogether) {
    FieldScene scene;
    scene.StartQuietRun();
    // Each of the 8 directions has three height cells: the innermost takes up to 2 balls, and the
    // outer two share a limit of 2. That makes room for 32, so eight of the 40 calls place
    // nothing.
    for (int i = 0; i < 40; ++i) scene.balls->CreateProp();
    EXPECT_EQ(scene.ActiveChildren(scene.balls->propContent), 32) << "8 x (2 + 2)";
    for (const auto& counts : scene.balls->propCellCountList) {
        EXPECT_EQ(counts[0], 2);
        EXPECT_EQ(counts[1] + counts[2], 2);
    }
    EXPECT_TRUE(scene.balls->RandomPropCell().IsNone());
    for (const auto& s : scene.spawns)
        if (s.id.starts_with("prop")) {
            EXPECT_GE(s.height, 5.0f);
            EXPECT_LE(s.height, 20.0f);
        }

    // The timer still runs while nothing can be placed.
    scene.balls->SetEnabled(true);
    // The list holds 16 protect balls and 32 power-ups at this point, so subtracting 16 leaves the
    // 32 there were before the timer fired. Counting by prefix ignores what the other timers spawn
    // meanwhile.
    const size_t spawned = scene.spawns.size();
    scene.Run(5.01f);
    EXPECT_EQ(CountSpawns(scene, "prop"), static_cast<int>(spawned) - 16);
    // The 5 s timer has fired once and started again, although its attempt found no free cell.
    EXPECT_GT(scene.balls->createPropDtTime, 4.9f);
    scene.balls->SetEnabled(false);

    // A power-up ball that dies frees its cell for the next draw.
    PropBall* inner = nullptr;
    for (eng::Transform* child : scene.balls->propContent->children()) {
        auto* prop = child->gameObject()->GetComponent<PropBall>();
        if (prop->rhCell.heightIndex == 0) inner = prop;
    }
    ASSERT_NE(inner, nullptr);
    // The cell is copied before the ball dies, so the comparison below does not depend on what the
    // ball holds afterwards. All other cells are still full, which leaves the random draw one
    // possible answer.
    const PropCell freed = inner->rhCell;
    inner->ItemDead(true, false);
    EXPECT_EQ(scene.balls->RandomPropCell(), freed);
}

TEST(BallManagerTest, ProtectRingHoldsStillForFiveLevelPeriods) {
    FieldScene scene;
    // Must be set before the start, because the ring is made and locked there.
    scene.control().addLevelTime = 2;  // the lock is 2 x 5 = 10 s
    scene.StartQuietRun();
    std::vector<ScoreBall*> ring;
    for (eng::Transform* child : scene.balls->scoreBallContent->children())
        ring.push_back(child->gameObject()->GetComponent<ScoreBall>());
    ASSERT_EQ(ring.size(), 16u);
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(ring[i]->ballId, "score_00");
        EXPECT_FLOAT_EQ(ring[i]->rotation, 22.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(ring[i]->height, 3.0f);
        EXPECT_TRUE(ring[i]->isLockMove);
    }
    // The ring stays out of the score ball count, so its 16 balls use up none of the cap.
    EXPECT_EQ(scene.balls->scoreBallCount, 0);
    scene.Run(9.9f);
    EXPECT_FLOAT_EQ(ring[0]->height, 3.0f);
    scene.Run(0.5f);
    EXPECT_LT(ring[0]->height, 3.0f) << "drifts like any score ball after the lock";
}

TEST(BallManagerTest, SpikeRingsFlyOutFromTheCentreAndChangeRowAfterTheWindow) {
    FieldScene scene;
    scene.StartQuietRun();
    scene.spawns.clear();
    scene.balls->CreateBarrierSpikes();
    ASSERT_EQ(scene.spawns.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(scene.spawns[i].id, "barrier_03");
        EXPECT_FLOAT_EQ(scene.spawns[i].rotation, 36.0f * static_cast<float>(i));
    }
    EXPECT_EQ(scene.balls->curBarrierCount, 0) << "spikes are not counted";
    auto* spike =
        scene.balls->barrierContent->GetChild(1)->gameObject()->GetComponent<BarrierSpikes>();
    EXPECT_FLOAT_EQ(spike->selfMoveSpeed, 6.0f);
    scene.Run(1.0f);
    // Child 1 is the spike heading 36 degrees. Angle 0 points along +z, so x takes the sine and z
    // the cosine: after one second at speed 6 it is near (3.53, 4.85).
    EXPECT_NEAR(spike->transform()->position().x, 6.0f * std::sin(glm::radians(36.0f)), 1e-3f);
    EXPECT_NEAR(spike->transform()->position().z, 6.0f * std::cos(glm::radians(36.0f)), 1e-3f);

    scene.spawns.clear();
    scene.control().AddLevel();
    scene.control().AddLevel();  // level 3: past barrier_03's last level 2
    scene.balls->CreateBarrierSpikes();
    ASSERT_EQ(scene.spawns.size(), 10u);
    EXPECT_EQ(scene.spawns[0].id, "barrier_04");
    EXPECT_EQ(scene.spawns[0].templatePath, "Ball/Barrier_Spike_Big");
}

TEST(BallManagerTest, SpikesWaitForTheirFirstLevelAndNeedTheirRows) {
    // The table has no row for the protect ring, so the spawn list is empty without being cleared
    // first. The last level of 0 works differently here than in the weighted draw: there it means
    // no end, while for spikes any level past the first counts as beyond it.
    FieldScene late(BallTable("barrier_03,barrier,Barrier_Spike,,6,6,0,0,0,0,0,3,0,2,0,0,0\n"));
    late.StartQuietRun();
    late.balls->CreateBarrierSpikes();
    EXPECT_TRUE(late.spawns.empty()) << "level 1 is before the row's first level";
    late.control().AddLevel();
    late.control().AddLevel();
    late.balls->CreateBarrierSpikes();
    EXPECT_TRUE(late.spawns.empty()) << "an end level of 0 switches to the missing barrier_04";
}

TEST(BallManagerTest, TutorialBallsFlankThePlayer) {
    FieldScene scene;
    scene.StartQuietRun();
    // With the player at 5, the barrier goes 15 degrees back, across 0 to 350, and the power-up 15
    // degrees ahead to 20.
    scene.player().rotation = 5;
    eng::GameObject* barrier = scene.balls->CreateGuideBarrier();
    eng::GameObject* prop = scene.balls->CreateGuideProp();
    ASSERT_NE(barrier, nullptr);
    ASSERT_NE(prop, nullptr);
    EXPECT_FLOAT_EQ(barrier->GetComponent<BallBase>()->rotation, 350.0f);
    EXPECT_FLOAT_EQ(prop->GetComponent<BallBase>()->rotation, 20.0f);
    EXPECT_FLOAT_EQ(prop->GetComponent<BallBase>()->height, 10.0f);
    EXPECT_EQ(barrier->transform()->parent(), scene.balls->barrierContent);
    // The tutorial power-up hangs under the barrier content, yet it does not raise the barrier
    // count and takes up no prop cell, so it cannot block a later power-up.
    EXPECT_EQ(prop->transform()->parent(), scene.balls->barrierContent);
    EXPECT_EQ(scene.balls->curBarrierCount, 1);
    EXPECT_TRUE(prop->GetComponent<PropBall>()->rhCell.IsNone());
}

TEST(BallManagerTest, BurstMakesTwelveFreshFragmentsTurnedThirtyDegreesApart) {
    FieldScene scene;
    scene.StartQuietRun();
    scene.spawns.clear();
    // The point (3, 0, 4) lies 5 units from the centre, which is the height reported for each
    // fragment. The second burst shows that new objects are added beside the first twelve.
    scene.balls->CreatePropBurstParts({3, 0, 4});
    scene.balls->CreatePropBurstParts({3, 0, 4});
    ASSERT_EQ(scene.balls->propContent->childCount(), 24) << "not pooled";
    for (int i = 0; i < 12; ++i) {
        eng::Transform* t = scene.balls->propContent->GetChild(i);
        auto* item = t->gameObject()->GetComponent<PropBurstItem>();
        EXPECT_FLOAT_EQ(item->selfMoveSpeed, 20.0f);
        EXPECT_NEAR(t->eulerAngles().y, 30.0f * static_cast<float>(i), 1e-3f);
        EXPECT_EQ(scene.spawns[static_cast<size_t>(i)].templatePath, "Ball/Prop_Burst_Item");
        EXPECT_FLOAT_EQ(scene.spawns[static_cast<size_t>(i)].height, 5.0f);
    }
}

TEST(BallManagerTest, RewardGlowRepaintsScoreBallsAndBarriersOnChangesOnly) {
    FieldScene scene;
    scene.StartQuietRun();
    scene.balls->CreateBarrier();
    scene.balls->CreateProp();
    auto glowOf = [](eng::Transform* content, int i) {
        return content->GetChild(i)
            ->gameObject()
            ->GetComponent<BallBase>()
            ->meshRenderer->renderMaterial()
            .GetColor("_EmissionColor");
    };
    const eng::Color propGlow = glowOf(scene.balls->propContent, 0);
    EXPECT_EQ(glowOf(scene.balls->barrierContent, 0), (eng::Color{0, 0, 0, 0}));

    scene.balls->RefreshScoreBallAndBarrierMat(true);
    const eng::Color base = scene.balls->ballEmissionColor;
    // The lit colour is three times the base in all four channels, alpha included.
    const eng::Color lit{base.r * 3, base.g * 3, base.b * 3, base.a * 3};
    EXPECT_EQ(glowOf(scene.balls->barrierContent, 0), lit);
    EXPECT_EQ(glowOf(scene.balls->scoreBallContent, 15), lit) << "protect balls too";
    EXPECT_EQ(glowOf(scene.balls->propContent, 0), propGlow) << "power-up balls keep theirs";

    // Paints a marker colour straight onto the barrier. A repeated call with the same state must
    // leave it alone, while a repaint would replace it with the lit colour.
    scene.balls->barrierContent->GetChild(0)
        ->gameObject()
        ->GetComponent<BallBase>()
        ->RefreshEmissionColor({9, 9, 9, 9});
    scene.balls->RefreshScoreBallAndBarrierMat(true);  // no change: no repaint
    EXPECT_EQ(glowOf(scene.balls->barrierContent, 0), (eng::Color{9, 9, 9, 9}));

    scene.balls->CreateBallPlanB();
    // Indices 0 to 15 are the protect ring, so 16 is the ball plan B has just made.
    EXPECT_EQ(glowOf(scene.balls->scoreBallContent, 16), lit) << "new balls take the glow";
    scene.balls->RefreshScoreBallAndBarrierMat(false);
    EXPECT_EQ(glowOf(scene.balls->barrierContent, 0), (eng::Color{0, 0, 0, 0}));
    EXPECT_EQ(glowOf(scene.balls->scoreBallContent, 16), (eng::Color{0, 0, 0, 0}));
}

TEST(BallManagerTest, ObserverSeesEverySpawnWithThePlayersRotation) {
    FieldScene scene;
    scene.StartQuietRun();
    ASSERT_EQ(scene.spawns.size(), 16u) << "the protect ring";
    scene.spawns.clear();
    // A rotation other than 0 shows that the observer is given the player's current value. It also
    // moves the range to be avoided: a barrier drawn at 190 ends up at 160.
    scene.player().rotation = 200;
    scene.balls->CreateBarrier();
    ASSERT_EQ(scene.spawns.size(), 1u);
    const auto& s = scene.spawns[0];
    EXPECT_EQ(s.templatePath, "Ball/Barrier_Block");
    EXPECT_EQ(s.id, "barrier_01");
    EXPECT_FLOAT_EQ(s.height, 20.0f);
    EXPECT_FLOAT_EQ(s.playerRotation, 200.0f);
    EXPECT_FALSE(s.rotation >= 185 && s.rotation <= 215);
}

}  // namespace
}  // namespace spinhole
