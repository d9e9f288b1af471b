// Field balls: initialisation and size, the grow-in, death into the pool, the glow, balls
// placed by hand; score balls' drift, count and contact; power-up balls' spin, pulse and cell.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "field_test_scene.h"
#include "game/content/effect_templates.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/score_ball.h"

namespace spinhole {
namespace {

using testing::BallTable;
using testing::FieldScene;

// Rows with fixed sizes for the size rule.
constexpr std::string_view kSizeRows =
    "score_01,score,Score_Ball_White,,2,2,0,0,10,10,0,1,0,10,1,0,2\n"
    "score_02,score,Score_Ball_Blue,,2,2,0,0,10,10,0,1,0,10,1,0.5,0.5\n"
    "barrier_01,barrier,Barrier_Block,,0,0,0,0,20,20,0,1,0,10,1,1,1\n"
    "prop_06,prop,Prop_Circle,,0,0,0,0,0,0,0,1,0,0,1,0,0\n"
    "prop_03,prop,Prop_Magnet,,0,0,30,60,0,0,0,1,0,0,1,0,0\n";

// Five spawns of four shapes of row check one rule: scaleEndNum is fixed when the ball is
// initialised, and the transform then grows towards it from zero. A barrier multiplies its row
// scale by its height on the field, so the same row gives two sizes.
TEST(BallBaseTest, SizeFollowsTheRowAndBarriersGrowWithTheirHeight) {
    FieldScene scene(BallTable(kSizeRows));
    const struct {
        std::string_view id;
        float height, size;
    } cases[] = {
        {"score_01", 10, 1.0f},    // scale_min 0: size 1 whatever scale_max is
        {"score_02", 10, 0.5f},    // fixed bounds
        {"barrier_01", 20, 1.8f},  // 1 x 20 x 0.09
        {"barrier_01", 40, 3.0f},  // 3.6, capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.height));
        // Asked for as the common base type, so score and barrier rows go through the same call.
        // With no parent given, the balls land in the barrier container.
        BallBase* ball = scene.Spawn<BallBase>(c.id, 45, c.height);
        ASSERT_NE(ball, nullptr);
        EXPECT_FLOAT_EQ(ball->scaleEndNum, c.size);
        EXPECT_EQ(ball->transform()->localScale(), glm::vec3(0.0f)) << "grows in from 0";
        // scaleEnd tells the rest of the ball's code that the grow-in is over. It must be false
        // right after the spawn and true once the tween has finished, here within one second.
        EXPECT_FALSE(ball->scaleEnd);
        scene.Run(1.0f);
        EXPECT_NEAR(ball->transform()->localScale().x, c.size, 1e-4f);
        EXPECT_TRUE(ball->scaleEnd);
        EXPECT_FALSE(ball->scaleTween.IsActive());
    }
}

// The ball is killed first because a successful Init clears isDead. If the empty id were let
// through, the flag would come back false; staying dead with the old id shows that Init returned
// before touching anything.
TEST(BallBaseTest, InitWithTheEmptyIdChangesNothing) {
    FieldScene scene;
    BallBase* ball = scene.Spawn<BallBase>("score_01", 30, 10);
    ball->ItemDead(false, false);
    ball->Init("");
    EXPECT_EQ(ball->ballId, "score_01");
    EXPECT_TRUE(ball->isDead);
}

// Rotation 90 and height 10 give x = 10 sin 90 = 10 and z = 10 cos 90 = 0. The second half goes
// the other way, from a world position back to the pair.
TEST(BallBaseTest, PlacementProjectsOntoTheFieldAndReadsBack) {
    FieldScene scene;
    BallBase* ball = scene.Spawn<BallBase>("score_01", 90, 10);
    EXPECT_NEAR(ball->transform()->position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(ball->transform()->position().z, 0.0f, 1e-4f);
    // The point (0, 4, -5) lies straight behind the centre, so it reads as rotation 180 and height
    // 5. The y of 4 adds nothing to the height and is reset to 0.
    ball->transform()->SetPosition({0, 4, -5});
    ball->TransformToRotationHeight();
    EXPECT_NEAR(ball->GetRotation(), 180.0f, 1e-3f);
    EXPECT_NEAR(ball->GetHeight(), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 0.0f) << "back on the field plane";
}

// The first flag of ItemDead hands the object back, the second repeats the death of a ball already
// dead. Each call below differs from the last in one flag, so the effect of each can be told
// apart.
TEST(BallBaseTest, DeathMarksOnceAndGoesBackToThePoolOfItsPrefab) {
    FieldScene scene;
    BallBase* ball = scene.Spawn<BallBase>("barrier_01", 30, 20);
    eng::GameObject* go = ball->gameObject();

    ball->ItemDead(false, false);  // dead, but left in the scene
    EXPECT_TRUE(ball->isDead);
    EXPECT_TRUE(go->activeSelf());

    ball->ItemDead(true, false);  // already dead: nothing
    EXPECT_TRUE(go->activeSelf());

    ball->ItemDead(true, true);  // forced: handed back
    EXPECT_FALSE(go->activeSelf());
    // The pool is found under the prefab name from the ball's row, not under the ball id. One
    // waiting object means the forced death returned it exactly once.
    EXPECT_EQ(scene.run->pools->FindPool("Barrier_Block")->waitingCount(), 1u);
    // Comparing pointers proves reuse rather than a fresh instance. The spawn must also initialise
    // the ball again, or it would come back still marked dead.
    EXPECT_EQ(scene.Spawn<BallBase>("barrier_01", 60, 20), ball) << "the pool gives it back";
    EXPECT_FALSE(ball->isDead);
}

// The component is added to a bare object and never initialised, so there is no prefab name to
// choose a pool by. Its death then destroys the object instead of deactivating it.
TEST(BallBaseTest, BallWithoutARowIsDestroyedAtItsDeath) {
    FieldScene scene;
    eng::GameObject* go = scene.engine.CreateGameObject("Loose");
    auto* ball = go->AddComponent<BallBase>();
    ball->ItemDead(true, false);
    EXPECT_FALSE(go->IsAlive());
}

// Both balls come from the same prefab and would share a material if the glow were written to the
// shared one. The red of 3 also differs from the emission colour the scene gives the spawner, so
// the two cannot match by chance.
TEST(BallBaseTest, GlowChangesOnlyTheBallsOwnMaterial) {
    FieldScene scene;
    BallBase* a = scene.Spawn<BallBase>("score_01", 30, 10);
    BallBase* b = scene.Spawn<BallBase>("score_01", 60, 10);
    a->RefreshEmissionColor({3, 0, 0, 1});
    EXPECT_EQ(a->meshRenderer->renderMaterial().GetColor("_EmissionColor"),
              (eng::Color{3, 0, 0, 1}));
    EXPECT_NE(b->meshRenderer->renderMaterial().GetColor("_EmissionColor"),
              (eng::Color{3, 0, 0, 1}));
}

// This ball bypasses the spawner's InstantiateBallAndInit: it is made straight from the template,
// with only a position and an id. The first frame has to derive the rest.
TEST(BallBaseTest, BallPlacedByHandInitialisesFromItsPositionWhenItStarts) {
    FieldScene scene;
    const eng::Template* source = eng::Resources::Load<eng::Template>("Ball/Score_Ball_White");
    eng::GameObject* go = scene.engine.Instantiate(*source, scene.balls->scoreBallContent);
    go->transform()->SetPosition({0, 0, 12});
    auto* ball = go->GetComponent<ScoreBall>();
    // The id has to be set before the step, because the ball looks up its row when it starts. The
    // position (0, 0, 12) then reads back as rotation 0 and height 12, and the score of 10 comes
    // from the row.
    ball->ballId = "score_01";
    scene.Step();
    EXPECT_TRUE(ball->hasInit);
    EXPECT_NEAR(ball->height, 12.0f, 1e-4f);
    EXPECT_NEAR(ball->rotation, 0.0f, 1e-3f);
    EXPECT_EQ(ball->score, 10);
}

// ---- Score balls ----

struct ScoreBallTest : ::testing::Test {
    FieldScene scene;
    // With the spawner's timers stopped, only these tests change scoreBallCount, so exact counts
    // can be expected.
    void SetUp() override { scene.StartQuietRun(); }
    ScoreBall* Spawn(float r, float h) {
        return scene.Spawn<ScoreBall>("score_01", r, h, scene.balls->scoreBallContent);
    }
};

// Follows one ball through its whole life: grow-in, drift inwards, crossing the centre, leaving
// the counted area and going back to the pool. The steps share one clock, so changing one Run
// shifts all the later checks.
TEST_F(ScoreBallTest, DriftsThroughTheCentreStopsCountingAtThreeAndLeavesAtFifty) {
    ScoreBall* ball = Spawn(90, 10);  // speed 2
    EXPECT_EQ(scene.balls->scoreBallCount, 1);
    scene.Run(1.0f);  // the first grow-in: no drift yet
    EXPECT_NEAR(ball->height, 10.0f, 1e-4f);

    // At speed 2 this covers 9.8 of the 10 units, just short of the centre. The next 0.2 s carries
    // the ball across.
    scene.Run(4.9f);
    EXPECT_FALSE(ball->isMoveCentrifugal);
    scene.Run(0.2f);
    EXPECT_TRUE(ball->isMoveCentrifugal) << "at the centre after 5 s of drift";
    // Crossing turns the rotation by half a circle, 90 + 180 = 270, so the height can grow again
    // from zero instead of going negative.
    EXPECT_NEAR(ball->rotation, 270.0f, 1e-3f);
    EXPECT_LT(ball->transform()->position().x, 0.0f);

    scene.Run(1.4f);  // height about 2.6 on the far side
    EXPECT_EQ(scene.balls->scoreBallCount, 1);
    scene.Run(0.3f);
    EXPECT_EQ(scene.balls->scoreBallCount, 0) << "past checkScoreBallHeight";
    EXPECT_FALSE(ball->inScoreBallStatisticalArea);

    scene.Run(23.0f);  // height 48.6
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    scene.Run(1.0f);
    EXPECT_FALSE(ball->gameObject()->activeSelf()) << "handed back at 50";
    EXPECT_TRUE(ball->isDead);
    // The ball left the count when it left the counted area. Its death must see
    // inScoreBallStatisticalArea already false, otherwise the count would drop to -1.
    EXPECT_EQ(scene.balls->scoreBallCount, 0) << "decremented once only";
}

TEST_F(ScoreBallTest, ContactScoresBouncesBreaksAndCountsDownOnce) {
    // The effect templates must be registered before the contact, since the breaking effect is
    // fetched through a pool that is expected to exist afterwards.
    RegisterEffectTemplates(scene.engine);
    testing::EventRecorder recorder(*scene.run->events);
    ScoreBall* ball = Spawn(90, 10);
    scene.control().AddRound();  // round 2

    ball->OnTriggerEnter(nullptr);
    // The row's 10 points are multiplied by round 2.
    EXPECT_EQ(scene.control().gameData().score, 20);
    EXPECT_EQ(recorder.Count(GameEventType::OnCollider), 1);
    EXPECT_EQ(scene.balls->scoreBallCount, 0);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    ASSERT_NE(scene.run->pools->FindPool("White_Broken"), nullptr) << "the breaking effect";

    // A second trigger and a plain ItemDead both stop at the dead flag, so neither the score nor
    // the count moves twice.
    ball->OnTriggerEnter(nullptr);  // dead: nothing more
    ball->ItemDead(true, false);
    EXPECT_EQ(scene.control().gameData().score, 20);
    EXPECT_EQ(scene.balls->scoreBallCount, 0);
}

// The count is checked after the spawn and after the death. A ball skipped at only one of the two
// would leave it at 1 or -1.
TEST_F(ScoreBallTest, ProtectBallsNeverTouchTheCount) {
    ScoreBall* ball = scene.Spawn<ScoreBall>("score_00", 0, 3, scene.balls->scoreBallContent);
    EXPECT_EQ(scene.balls->scoreBallCount, 0);
    ball->OnTriggerEnter(nullptr);
    EXPECT_EQ(scene.balls->scoreBallCount, 0);
}

TEST_F(ScoreBallTest, StandsStillWhileLockedPausedOrBeforeTheRun) {
    ScoreBall* ball = Spawn(90, 10);
    scene.Run(1.0f);

    // The lock outlasts the first 0.4 s. Of the next 0.6 s, 0.1 s is still locked and 0.5 s drifts
    // at speed 2, which brings the height from 10 to 9.
    ball->LockMove(0.5f);
    scene.Run(0.4f);
    EXPECT_NEAR(ball->height, 10.0f, 1e-4f);
    scene.Run(0.6f);
    EXPECT_NEAR(ball->height, 10.0f - 2 * 0.5f, 0.05f) << "drifts again after the lock";

    // A lock of 0 stays until a later LockMove with a duration replaces it, as the 0.1 s one does
    // here.
    ball->LockMove(0);  // no end of its own
    scene.Run(2.0f);
    EXPECT_TRUE(ball->isLockMove);
    ball->LockMove(0.1f);
    scene.Run(0.2f);
    EXPECT_FALSE(ball->isLockMove);

    const float h = ball->height;
    scene.control().PauseGame();
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(ball->height, h);
    scene.control().ResumeGame();
    scene.Run(0.5f);
    EXPECT_LT(ball->height, h);
}

// While locked, a ball can be moved in the world without its rotation and height following.
// Unlocking has to read them back, or the next drift would jump it to its old place.
TEST_F(ScoreBallTest, UnlockResumesFromWhereTheMagnetLeftIt) {
    ScoreBall* ball = Spawn(0, 10);
    scene.Run(1.0f);
    // The lock covers the 0.1 s of pulling and another 0.1 s. The ball is pulled 2 units sideways,
    // then drifts inwards by about 0.2, which the tolerance of the distance check allows for.
    ball->LockMove(0.2f);
    for (int i = 0; i < 12; ++i) {  // 0.1 s towards (10, 0, 10) at speed 20
        ball->MoveToPos({10, 0, 10}, 20);
        scene.Step();
    }
    scene.Run(0.2f);
    EXPECT_FALSE(ball->isLockMove);
    EXPECT_NEAR(glm::length(ball->transform()->position() - glm::vec3(0, 0, 10)), 2.0f, 0.1f);
    EXPECT_GT(ball->rotation, 0.0f) << "its field place was read back from the world";
}

// ---- Power-up balls ----

TEST(PropBallTest, SpinKeepsTheTemplateSpeedWithoutBoundsAndPulsesAfterTheGrowIn) {
    FieldScene scene(BallTable(kSizeRows));
    // Both rotation bounds of this row are 0, which leaves the template's speed in place. The
    // other row draws a speed between 30 and 60, so only its limits can be checked.
    PropBall* plain = scene.Spawn<PropBall>("prop_06", 10, 10, scene.balls->propContent);
    PropBall* ranged = scene.Spawn<PropBall>("prop_03", 20, 10, scene.balls->propContent);
    EXPECT_FLOAT_EQ(plain->rotationSpeed, 135.0f) << "the template's spin";
    EXPECT_GE(ranged->rotationSpeed, 30.0f);
    EXPECT_LE(ranged->rotationSpeed, 60.0f);

    scene.Run(1.0f);
    EXPECT_TRUE(plain->scaleAnim.IsActive());
    // The pulse swells to 1.2 in 0.3 s and returns to 1 in the next 0.3 s, starting only when the
    // grow-in is done.
    scene.Run(0.3f);
    EXPECT_NEAR(plain->transform()->localScale().x, 1.2f, 0.03f);
    scene.Run(0.3f);
    EXPECT_NEAR(plain->transform()->localScale().x, 1.0f, 0.03f);
    // The spin runs from the spawn on, grow-in included: 135 degrees a second for 1.6 s makes 216.
    EXPECT_NEAR(plain->transform()->eulerAngles().y, std::fmod(135.0f * 1.6f, 360.0f), 1.0f);
}

TEST(PropBallTest, DeathFreesItsCellOnceAndStopsThePulse) {
    FieldScene scene;
    scene.StartQuietRun();  // prestart lays out the cell counts
    PropBall* prop = scene.Spawn<PropBall>("prop_01", 10, 7, scene.balls->propContent);
    // The cell is given explicitly and need not match the place: rotation 10 and height 7 would
    // map to cell (0, 1). The ball remembers the cell it was given, and its death frees that one.
    prop->InitRHCell({2, 0});
    EXPECT_EQ(scene.balls->propCellCountList[2][0], 1);
    // Lets the grow-in finish so that the pulse is running. Without this the check that it stopped
    // would prove nothing.
    scene.Run(1.0f);
    prop->ItemDead(true, false);
    EXPECT_EQ(scene.balls->propCellCountList[2][0], 0);
    EXPECT_FALSE(prop->scaleAnim.IsActive());

    // Reused without a cell (as the tutorial ball is), its death frees nothing.
    PropBall* again = scene.Spawn<PropBall>("prop_01", 10, 7, scene.balls->propContent);
    // The reuse matters: only the same object could still carry the old cell, and freeing it a
    // second time would take the count to -1.
    ASSERT_EQ(again, prop);
    EXPECT_TRUE(again->rhCell.IsNone());
    again->ItemDead(true, false);
    EXPECT_EQ(scene.balls->propCellCountList[2][0], 0);
}

TEST(PropBallTest, PickupAppliesThePowerUpBouncesAndDies) {
    FieldScene scene;
    scene.StartQuietRun();
    // The recorder is attached after the run has started, so the start events stay out of the
    // expected list.
    testing::EventRecorder recorder(*scene.run->events);
    PropBall* prop = scene.Spawn<PropBall>("prop_04", 10, 7, scene.balls->propContent);
    prop->OnTriggerEnter(nullptr);
    ASSERT_EQ(recorder.Types(),
              (std::vector<GameEventType>{GameEventType::OnPickProp, GameEventType::OnCollider}))
        << "the power-up is applied and reported, then the contact bounces";
    EXPECT_EQ(PayloadText(recorder.emissions[0].payload, 0), "prop_04");
    EXPECT_FLOAT_EQ(scene.player().velocity, 30.0f) << "the contact's bounce replaced the jump's";
    EXPECT_TRUE(prop->isDead);
    // The ball is dead, so a second touch reports neither a pickup nor a bounce.
    prop->OnTriggerEnter(nullptr);
    EXPECT_EQ(recorder.emissions.size(), 2u);
}

}  // namespace
}  // namespace spinhole
