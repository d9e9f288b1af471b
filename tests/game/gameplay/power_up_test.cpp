// Power-ups: the pickup's guard and event, the whirlpool's lock and sum, the burst, the
// magnet's lifetime and its buffer of 20, the reward phase's glow and music, and the shield
// and whirlpool effects' own timing.
#include <gtest/gtest.h>

#include "field_test_scene.h"
#include "game/content/effect_templates.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/magnet_comp.h"
#include "game/gameplay/prop_burst_item.h"
#include "game/gameplay/prop_invincibility_vfx.h"
#include "game/gameplay/prop_whirlpool_vfx.h"
#include "game/gameplay/score_ball.h"

namespace spinhole {
namespace {

using testing::BallTable;
using testing::FieldScene;

// The effect templates are registered before the run starts. The run is a quiet one, with the ball
// kept alive and the spawner disabled, so the scores and child counts below come from what a test
// places itself.
struct PowerUpTest : ::testing::Test {
    FieldScene scene;
    void SetUp() override {
        RegisterEffectTemplates(scene.engine);
        scene.StartQuietRun();
    }
    GameControl& control() { return scene.control(); }
    // Replaces the table's score of 10 with the test's own number and counts the barrier by hand,
    // since curBarrierCount is checked later.
    BarrierBase* Barrier(float r, float h, int score) {
        auto* barrier = scene.Spawn<BarrierBase>("barrier_01", r, h);
        barrier->score = score;
        barrier->AddBarrierCount();
        return barrier;
    }
};

TEST_F(PowerUpTest, PickupOutsidePlayDoesNothingAndAnUnknownIdOnlyReports) {
    testing::EventRecorder recorder(*scene.run->events);
    control().PickProp("prop_08", {1, 0, 2});
    ASSERT_EQ(recorder.Types(), std::vector<GameEventType>{GameEventType::OnPickProp});
    EXPECT_EQ(PayloadText(recorder.emissions[0].payload, 0), "prop_08");
    EXPECT_EQ(PayloadPosition(recorder.emissions[0].payload, 1), glm::vec3(1, 0, 2));

    control().EndGame();
    // Drops whatever EndGame itself emitted, so the empty list below speaks for the refused pickup
    // alone.
    recorder.Clear();
    control().PickProp("prop_04", {1, 0, 2});
    EXPECT_TRUE(recorder.emissions.empty());
}

TEST_F(PowerUpTest, WhirlpoolHoldsThePlayerThenCollectsTheLiveBarriersInReach) {
    control().AddRound();  // round 2
    // Rotation is in degrees, with 0 on +z and 90 on +x, and height is the distance from the
    // centre. So a stands on the pickup point (10, 0, 0), b about 2.8 from it, c about 4.5 and the
    // dead one about 1.4, while the last stands 30 away on the other side.
    BarrierBase* a = Barrier(90, 10, 5);
    BarrierBase* b = Barrier(100, 12, 5);
    BarrierBase* c = Barrier(80, 14, 10);
    BarrierBase* dead = Barrier(95, 11, 50);
    dead->ItemDead(false, false);
    BarrierBase* far = Barrier(270, 20, 50);
    scene.Run(1.0f);  // grown in: their boxes have their size

    // Built after the setup, so the events of the added round and of the spawning are not in its
    // list.
    testing::EventRecorder recorder(*scene.run->events);
    const glm::vec3 pickup{10, 0, 0};
    control().PickProp("prop_01", pickup);
    EXPECT_TRUE(control().lockScoreBallAndPlayerMove());
    EXPECT_NE(scene.run->pools->FindPool("Prop_Whirlpool_Vfx"), nullptr);
    // The two runs close in on the 0.3 s hold: 35 frames end just before it, and 2 more reach 37
    // frames, about 0.308 s.
    scene.Run(0.29f);
    EXPECT_EQ(recorder.Count(GameEventType::AddScore), 0);
    scene.Run(0.02f);
    EXPECT_FALSE(control().lockScoreBallAndPlayerMove());
    ASSERT_EQ(recorder.Count(GameEventType::AddScore), 1) << "one sum for all";
    // Letting in either barrier worth 50 would add another 100 in round 2, so a wrong catch shows
    // in the sum.
    EXPECT_EQ(control().gameData().score, 40) << "(5 + 5 + 10) x round 2";
    for (BarrierBase* caught : {a, b, c}) {
        EXPECT_TRUE(caught->isActiveWhirlpool);
        EXPECT_EQ(caught->movePos, pickup);
        EXPECT_FLOAT_EQ(caught->moveSpeed, 50.0f);
    }
    EXPECT_FALSE(dead->isActiveWhirlpool) << "an already dead barrier is neither scored nor moved";
    EXPECT_FALSE(far->isActiveWhirlpool);
    // Five were counted in; the dead one and the three caught ones have left the count.
    EXPECT_EQ(scene.balls->curBarrierCount, 1);

    scene.Run(0.5f);
    EXPECT_FALSE(a->gameObject()->activeSelf()) << "removed at the pickup point";
    EXPECT_EQ(scene.run->pools->FindPool("Prop_Whirlpool_Vfx")->waitingCount(), 1u)
        << "the effect went back after 0.6 s";
}

// The run of 0.5 s outlasts the 0.3 s hold, so the collecting step has had its turn. With no
// barrier caught it must emit no AddScore at all, not one of zero.
TEST_F(PowerUpTest, WhirlpoolWithNothingInReachAddsNothing) {
    testing::EventRecorder recorder(*scene.run->events);
    control().PickProp("prop_01", {-10, 0, 0});
    scene.Run(0.5f);
    EXPECT_EQ(recorder.Count(GameEventType::AddScore), 0);
    EXPECT_EQ(control().gameData().score, 0);
}

TEST_F(PowerUpTest, PauseDuringTheWhirlpoolKeepsTheLockUntilTheResume) {
    control().PickProp("prop_01", {-10, 0, 0});
    scene.Run(0.1f);
    control().PauseGame();
    scene.Run(0.5f);
    // By now 0.6 s have passed since the pickup, twice the normal hold, so it is the pause that
    // keeps the lock. No frame runs between the resume and the next check: ResumeGame has to
    // release the lock itself.
    EXPECT_TRUE(control().lockScoreBallAndPlayerMove()) << "the run stays frozen";
    control().ResumeGame();
    EXPECT_FALSE(control().lockScoreBallAndPlayerMove());
}

TEST_F(PowerUpTest, BurstFragmentsLiveOutTheirTimeWithoutTouchingTheField) {
    control().PickProp("prop_02", {0, 0, -10});
    EXPECT_EQ(scene.balls->propContent->childCount(), 12);
    EXPECT_NE(scene.run->pools->FindPool("Prop_Burst_Vfx"), nullptr);
    const int scoreBalls = scene.balls->scoreBallContent->childCount();
    control().PauseGame();  // fragments ignore the pause
    scene.Run(1.0f);
    auto* first = scene.balls->propContent->GetChild(0)->gameObject();
    // The first fragment flies along +z at 20 a second, from -10 through the centre to +10,
    // although the run is paused.
    EXPECT_NEAR(first->transform()->position().z, -10.0f + 20.0f, 1e-3f);
    control().ResumeGame();
    scene.Run(4.1f);
    // After 5.1 s the fragments have left the container, not merely been switched off, as inactive
    // children would still be counted.
    EXPECT_EQ(scene.balls->propContent->childCount(), 0);
    EXPECT_EQ(scene.balls->scoreBallContent->childCount(), scoreBalls);
    EXPECT_EQ(control().gameData().score, 0);
}

TEST_F(PowerUpTest, SecondMagnetRenewsTheOneAndOnlyMagnet) {
    eng::GameObject* ballGo = scene.player().gameObject();
    control().PickProp("prop_03", glm::vec3(0.0f));
    MagnetComp* magnet = ballGo->GetComponent<MagnetComp>();
    ASSERT_NE(magnet, nullptr);
    ASSERT_TRUE(magnet->effectGo);
    // Kept as a plain pointer because the magnet that holds the effect is gone by the last check,
    // while the pooled effect object can still be asked whether it is active.
    eng::GameObject* effect = magnet->effectGo.get();
    EXPECT_EQ(effect->transform()->parent(), ballGo->transform());

    scene.Run(3.0f);
    control().PickProp("prop_03", glm::vec3(0.0f));
    EXPECT_EQ(ballGo->GetComponent<MagnetComp>(), magnet);
    EXPECT_EQ(magnet->effectGo.get(), effect) << "one effect";
    // This is 6.9 s after the first pickup, so without the renewal the magnet would have ended
    // long before.
    scene.Run(3.9f);
    EXPECT_TRUE(eng::IsLive(magnet));
    scene.Run(0.2f);
    EXPECT_EQ(ballGo->GetComponent<MagnetComp>(), nullptr) << "4 s after the second pickup";
    EXPECT_FALSE(effect->activeSelf()) << "its effect back in the pool";
}

TEST_F(PowerUpTest, MagnetPullsAtMostTwentyScoreBallsAFrame) {
    // 25 score balls around a magnet, all within its radius.
    std::vector<ScoreBall*> near;
    // The rotations run from -5 to 4.6 degrees in steps of 0.4. At height 27 that puts the
    // outermost ball about 3.9 from the holder at (0, 0, 30), well under the radius of 10, so it
    // is the buffer and not the distance that limits the catch.
    for (int i = 0; i < 25; ++i)
        near.push_back(scene.Spawn<ScoreBall>("score_01", -5.0f + 0.4f * static_cast<float>(i), 27,
                                              scene.balls->scoreBallContent));
    scene.Run(1.0f);  // grown in
    eng::GameObject* holder = scene.engine.CreateGameObject("MagnetHolder");
    holder->transform()->SetPosition({0, 0, 30});
    auto* magnet = holder->AddComponent<MagnetComp>();
    magnet->InitRadiusAndSpeed(10, 10);
    magnet->InitDeadTime(4, nullptr);
    // Exactly one frame, because the limit holds per frame and another one could lock some of the
    // five left over.
    scene.Step();
    int locked = 0;
    for (ScoreBall* ball : near) locked += ball->isLockMove;
    EXPECT_EQ(locked, 20);
}

TEST_F(PowerUpTest, RewardTwiceKeepsOnePhaseThatEndsOnce) {
    scene.balls->CreateBarrier();
    control().PickProp("prop_05", glm::vec3(0.0f));
    EXPECT_TRUE(scene.balls->isInReward);
    EXPECT_EQ(control().curBgmEnum(), BgmEnum::Reward);
    scene.Run(3.0f);
    control().PickProp("prop_05", glm::vec3(0.0f));
    scene.Run(4.9f);
    EXPECT_TRUE(scene.balls->isInReward);
    // Taken after both pickups have changed the music, so the one entry added later is the return
    // to normal. The last 5 s would show a second ending that came late.
    const size_t music = scene.run->audio->music.size();
    scene.Run(0.2f);
    EXPECT_FALSE(scene.balls->isInReward) << "5 s after the second pickup";
    EXPECT_EQ(control().curBgmEnum(), BgmEnum::Normal);
    EXPECT_EQ(scene.run->audio->music.size(), music + 1) << "the music changed back once";
    scene.Run(5.0f);
    EXPECT_EQ(scene.run->audio->music.size(), music + 1);
}

// No frame runs between a pickup and its check, so the values are those the pickup set, before
// movement or countdown can change them.
TEST_F(PowerUpTest, JumpCircleAndInvincibilityGoToThePlayerBall) {
    scene.player().height = 20;
    control().PickProp("prop_04", glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(scene.player().velocity, 60.0f);
    control().PickProp("prop_06", glm::vec3(0.0f));
    EXPECT_TRUE(scene.player().isActiveCircle);
    EXPECT_FLOAT_EQ(scene.player().rotationSpeed.curSpeed, 360.0f);
    control().PickProp("prop_07", glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(scene.player().invincibilityRemainTime, 4.0f);
}

TEST_F(PowerUpTest, ShieldBlinksFromOneSecondBeforeItsEndAndGoesBackAtTheEnd) {
    // Undoes the quiet run's protection, so that the shield is tested on a ball that can die.
    control().debugMode = false;
    scene.player().height = 200;  // far from the dead distance for the whole test
    control().PickProp("prop_07", glm::vec3(0.0f));
    PropInvincibilityVFX* shield = scene.player().invincibilityEffect.get();
    ASSERT_NE(shield, nullptr);
    ASSERT_NE(shield->curMaterial, nullptr);
    // The checks fall at about 2.95, 3.05, 3.2 and 4.05 s, on either side of the blink's start at
    // 3 s and of the shield's end at 4 s.
    scene.Run(2.95f);
    EXPECT_FALSE(shield->isInBlink);
    scene.Run(0.1f);
    EXPECT_TRUE(shield->isInBlink);
    EXPECT_TRUE(shield->blinkSeq.IsActive());
    scene.Run(0.15f);
    EXPECT_GT(shield->curMaterial->GetFloat("flash"), 0.0f);
    scene.Run(0.85f);
    EXPECT_FALSE(shield->gameObject()->activeSelf()) << "back in its pool after 4 s";
    EXPECT_FALSE(shield->blinkSeq.IsActive()) << "the blink stops with it";
    EXPECT_EQ(shield->curMaterial->GetFloat("flash"), 0.0f)
        << "and the pooled shield rests unflashed";
    EXPECT_FALSE(shield->isInBlink);
}

TEST_F(PowerUpTest, ShieldCountsOnWhilePausedAndAReArmKeepsARunningBlink) {
    control().PickProp("prop_07", glm::vec3(0.0f));
    PropInvincibilityVFX* shield = scene.player().invincibilityEffect.get();
    ASSERT_NE(shield, nullptr);
    control().PauseGame();
    scene.Run(3.1f);
    EXPECT_TRUE(shield->isInBlink) << "its own countdown ignores the pause";
    // Arming again clears the flag but leaves the running sequence alone, so the flag and the
    // sequence can differ for a while.
    shield->InitTime(4);
    EXPECT_FALSE(shield->isInBlink);
    EXPECT_TRUE(shield->blinkSeq.IsActive());
}

}  // namespace
}  // namespace spinhole
