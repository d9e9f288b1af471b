// Barriers: the life box and the dead box (through the template's relays and the trigger
// pass), the barrier that ended the run, the whirlpool's pull, spikes' flight, the spinning
// and outward-facing kinds, the cap count, and the black hole's round text.
#include "game/gameplay/barrier_base.h"

#include <gtest/gtest.h>

#include "field_test_scene.h"
#include "game/content/effect_templates.h"
#include "game/gameplay/barrier_ball_and_box.h"
#include "game/gameplay/barrier_spikes.h"
#include "game/gameplay/barrier_stick.h"
#include "game/gameplay/black_hole.h"
#include "game/gameplay/trigger_event.h"

namespace spinhole {
namespace {

using testing::FieldScene;

// Shared setup for the barrier tests: a quiet run with a player ball that has a collider. Some
// tests move the ball and let the trigger pass find the contact, others call the box handlers
// directly to control which collider is reported.
struct BarrierTest : ::testing::Test {
    FieldScene scene;
    eng::Collider* playerBody = nullptr;

    void SetUp() override {
        RegisterEffectTemplates(scene.engine);
        playerBody = scene.MakePlayerTouchable(0.3f);
        scene.StartQuietRun();
        // Cleared after the start, so each test begins with debug mode off whatever the start has
        // set.
        scene.control().debugMode = false;
    }
    // The spawn helper does not count the barrier, so the count is raised by hand. Without that,
    // the checks that a death takes the barrier off the count would have nothing to take back.
    BarrierBase* SpawnCounted(std::string_view id, float r, float h) {
        auto* barrier = scene.Spawn<BarrierBase>(id, r, h);
        barrier->AddBarrierCount();
        return barrier;
    }
    // The collider of the barrier's life box or dead box.
    static eng::Collider* Box(BarrierBase* barrier, bool deadly) {
        // Looks through direct children by name prefix and returns the first match, or null if
        // there is none. The tests use the result at once, so the barrier they pass must have the
        // box they ask for.
        for (eng::Transform* child : barrier->transform()->children())
            if (child->gameObject()->name().starts_with(deadly ? "DeadBox" : "LifeBox"))
                return child->gameObject()->GetComponent<eng::Collider>();
        return nullptr;
    }
    // Puts the player ball on a world point (its field place follows) and runs the trigger pass.
    void MovePlayerTo(const glm::vec3& p) {
        scene.player().transform()->SetPosition(p);
        // Works from the transform, so it has to follow SetPosition. The single step then runs the
        // trigger pass with the ball at its new place.
        scene.player().TransformToRotationHeight();
        scene.Step();
    }
};

TEST_F(BarrierTest, LifeBoxScoresOnceBouncesTheBallAndBreaksTheBarrier) {
    testing::EventRecorder recorder(*scene.run->events);
    scene.control().AddRound();  // round 2
    // Worth 10, off the ball's path, its caps along z.
    BarrierBase* barrier = SpawnCounted("barrier_01", 90, 20);
    // Debug mode is on only for the second in which the barrier grows, and off again before the
    // contact under test.
    scene.control().debugMode = true;
    scene.Run(1.0f);  // grown in
    scene.control().debugMode = false;
    // A negative velocity heads for the hole, so a positive one after the contact proves that the
    // bounce turned it round.
    scene.player().velocity = -10;
    recorder.Clear();
    MovePlayerTo(Box(barrier, false)->transform()->position() + glm::vec3(0, 0, 0.3f));
    // The barrier's 10 points are multiplied by round 2. One AddScore event shows that the contact
    // was scored a single time.
    EXPECT_EQ(scene.control().gameData().score, 20);
    EXPECT_EQ(recorder.Count(GameEventType::AddScore), 1);
    EXPECT_EQ(recorder.Count(GameEventType::OnCollider), 1);
    EXPECT_GT(scene.player().velocity, 0.0f) << "bounced outwards";
    EXPECT_FALSE(barrier->gameObject()->activeSelf());
    EXPECT_EQ(scene.balls->curBarrierCount, 0);
    EXPECT_NE(scene.run->pools->FindPool("Black_Broken"), nullptr) << "the black breaking effect";
}

TEST_F(BarrierTest, BarrierStillGrowingInBreaksWhenBothBoxesAreTouchedAtOnce) {
    BarrierBase* barrier = SpawnCounted("barrier_01", 0, 20);
    // No time has passed since the spawn, so the barrier is still small and its centre touches
    // both boxes together. The life box has to win: the run goes on and the 10 points are given.
    MovePlayerTo(barrier->transform()->position());
    EXPECT_EQ(scene.control().gameData().gameState, GameState::InPlaying);
    EXPECT_FALSE(barrier->gameObject()->activeSelf());
    EXPECT_EQ(scene.control().gameData().score, 10);
}

TEST_F(BarrierTest, LifeBoxBreaksForAnyColliderButBouncesOnlyThePlayer) {
    BarrierBase* barrier = SpawnCounted("barrier_01", 0, 20);
    eng::GameObject* stranger = scene.engine.CreateGameObject("Stranger");
    auto* body = stranger->AddComponent<eng::SphereCollider>();
    testing::EventRecorder recorder(*scene.run->events);
    // The stranger has no player tag. The barrier still dies and scores, but no OnCollider event
    // is sent because nothing bounces.
    barrier->OnLifeBoxColliderTrigger(body);
    EXPECT_EQ(scene.control().gameData().score, 10);
    EXPECT_EQ(recorder.Count(GameEventType::OnCollider), 0);
    EXPECT_TRUE(barrier->isDead);
}

TEST_F(BarrierTest, DeadBoxIgnoresOthersBreaksForTheInvincibleAndKillsTheVulnerable) {
    eng::GameObject* stranger = scene.engine.CreateGameObject("Stranger");
    auto* body = stranger->AddComponent<eng::SphereCollider>();
    BarrierBase* barrier = SpawnCounted("barrier_01", 90, 20);
    barrier->OnDeadBoxColliderTrigger(body);
    EXPECT_FALSE(barrier->isDead) << "only the player ball's tag counts";

    // While invincibility time is left, the dead box acts like a life box: the barrier breaks,
    // scores 10 and leaves the count. The time goes back to 0 afterwards so that the next contact
    // can end the run.
    scene.player().invincibilityRemainTime = 2;
    barrier->OnDeadBoxColliderTrigger(playerBody);
    EXPECT_EQ(scene.control().gameData().score, 10);
    EXPECT_FALSE(barrier->gameObject()->activeSelf());
    EXPECT_EQ(scene.balls->curBarrierCount, 0);
    scene.player().invincibilityRemainTime = 0;

    // A vulnerable ball through the trigger pass: the run ends, the barrier stays, dead.
    BarrierBase* killer = SpawnCounted("barrier_01", 90, 20);
    scene.control().debugMode = true;
    scene.Run(1.0f);  // grown in
    scene.control().debugMode = false;
    MovePlayerTo(Box(killer, true)->transform()->position());
    EXPECT_EQ(scene.control().gameData().gameState, GameState::End);
    EXPECT_TRUE(killer->isDead);
    EXPECT_TRUE(killer->gameObject()->activeSelf());
    EXPECT_EQ(scene.control().gameData().score, 10);
    // The count drops at the moment of the fatal contact, although the barrier itself stays
    // visible until the continue.
    EXPECT_EQ(scene.balls->curBarrierCount, 0);
    killer->OnLifeBoxColliderTrigger(playerBody);
    EXPECT_EQ(scene.control().gameData().score, 10) << "a dead barrier ignores both boxes";

    // The continue removes it, and its forced second death does not lower the count again.
    BarrierBase* other = SpawnCounted("barrier_01", 200, 20);
    scene.control().RelifeGame();
    EXPECT_FALSE(killer->gameObject()->activeSelf());
    EXPECT_TRUE(other->gameObject()->activeSelf());
    EXPECT_EQ(scene.balls->curBarrierCount, 1);
}

TEST_F(BarrierTest, FragmentBreaksABarrierWithoutScoreAndDiesWithIt) {
    BarrierBase* barrier = SpawnCounted("barrier_01", 0, 20);
    // The burst starts 3 units short of the barrier, at z = 17. At speed 20 the fragment heading 0
    // covers those 3 units in 0.15 s, well within the run of 0.25 s.
    scene.balls->CreatePropBurstParts(barrier->transform()->position() + glm::vec3(0, 0, -3));
    scene.Run(0.25f);  // the fragment heading 0 flies 5 units along +z
    EXPECT_FALSE(barrier->gameObject()->activeSelf());
    EXPECT_EQ(scene.control().gameData().score, 0);
    EXPECT_EQ(scene.balls->curBarrierCount, 0);
    // Of the twelve fragments the one that hit is gone from the parent, and the other eleven fly
    // on.
    EXPECT_EQ(scene.balls->propContent->childCount(), 11) << "the fragment went with it";
}

TEST_F(BarrierTest, WhirlpoolPullsTheDeadBarrierToItsCentreUnlessBarriersAreLocked) {
    BarrierBase* barrier = SpawnCounted("barrier_01", 90, 20);
    barrier->ActiveWhirlpool();
    // The barrier stands at x = 20, so the target is 10 units away, or 0.2 s at speed 50. It is
    // dead and off the count from this call on, which is why neither box reacts while it is being
    // pulled.
    barrier->MoveToPos({10, 0, 0}, 50);
    EXPECT_TRUE(barrier->isDead);
    EXPECT_TRUE(barrier->isActiveWhirlpool);
    EXPECT_EQ(scene.balls->curBarrierCount, 0);
    barrier->OnLifeBoxColliderTrigger(playerBody);
    barrier->OnDeadBoxColliderTrigger(playerBody);
    EXPECT_EQ(scene.control().gameData().gameState, GameState::InPlaying);

    scene.control().PauseGame();  // locks the barriers
    scene.Run(0.5f);
    EXPECT_NEAR(barrier->transform()->position().x, 20.0f, 1e-4f);
    scene.control().ResumeGame();
    scene.Run(0.1f);
    // After 0.1 s at speed 50 it has covered 5 of the 10 units. The next 0.11 s take it past the
    // 0.2 s it needs to arrive.
    EXPECT_NEAR(barrier->transform()->position().x, 15.0f, 0.05f);
    EXPECT_TRUE(barrier->gameObject()->activeSelf());
    scene.Run(0.11f);
    EXPECT_FALSE(barrier->gameObject()->activeSelf()) << "pooled within 0.1 of the centre";
    // Going back to the pool is not a second death for the count, which was already lowered when
    // the pull began.
    EXPECT_EQ(scene.balls->curBarrierCount, 0);
}

TEST_F(BarrierTest, SpikesFlyOutAndAreRecycledOnLeavingTheSquare) {
    // The first point is about 42 units from the centre and still kept, so the limit is a square
    // and not a circle. The edge itself is outside: exactly 30 on one axis is enough to be
    // recycled.
    const struct {
        glm::vec3 at;
        bool recycled;
    } cases[] = {
        {{29.9f, 0, 29.9f}, false},
        {{30, 0, 0}, true},
        {{0, 0, -30}, true},
    };
    for (const auto& c : cases) {
        eng::GameObject* go = scene.balls->InstantiateBallGameObject(scene.Row("barrier_03"),
                                                                     scene.balls->barrierContent);
        auto* spike = go->GetComponent<BarrierSpikes>();
        spike->Init("barrier_03");
        spike->InitMoveAngle(45, 0);  // standing still, to test the square alone
        go->transform()->SetPosition(c.at);
        scene.Step();
        EXPECT_EQ(go->activeSelf(), !c.recycled) << c.at.x << ", " << c.at.z;
        // A spike that stayed inside is removed by hand so that it does not live on into the next
        // case.
        if (!c.recycled) spike->ItemDead(true, false);
    }
    EXPECT_EQ(scene.balls->curBarrierCount, 0);
}

TEST_F(BarrierTest, SpikesHoldStillWhileBarriersAreLocked) {
    eng::GameObject* go = scene.balls->InstantiateBallGameObject(scene.Row("barrier_03"),
                                                                 scene.balls->barrierContent);
    auto* spike = go->GetComponent<BarrierSpikes>();
    spike->Init("barrier_03");
    // Angle 90 points along +x. One second at speed 6 should give x = 6, and the paused second
    // before it should add nothing.
    spike->InitMoveAngle(90, 6);
    go->transform()->SetPosition(glm::vec3(0.0f));
    scene.control().PauseGame();
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 0.0f);
    scene.control().ResumeGame();
    scene.Run(1.0f);
    EXPECT_NEAR(go->transform()->position().x, 6.0f, 1e-3f);
}

TEST_F(BarrierTest, StickSpinsEvenWhileLockedAndBallAndBoxFacesOutwards) {
    auto* stick = scene.Spawn<BarrierStick>("barrier_05", 30, 20);
    EXPECT_FLOAT_EQ(stick->selfRotateSpeed, 90.0f);
    EXPECT_FLOAT_EQ(stick->transform()->eulerAngles().y, 0.0f);
    scene.control().PauseGame();
    scene.Run(0.5f);
    // Half a second at 90 degrees per second gives 45, although the pause has locked the barriers.
    // The lock stops travel, not this spin.
    EXPECT_NEAR(stick->transform()->eulerAngles().y, 45.0f, 0.5f);
    scene.control().ResumeGame();

    auto* facing = scene.Spawn<BarrierBallAndBox>("barrier_02", 120, 20);
    // The field's centre is the origin, so the normalised position is the outward direction. A dot
    // product of 1 means that the barrier's forward axis points the same way.
    const glm::vec3 outward = glm::normalize(facing->transform()->position());
    EXPECT_NEAR(glm::dot(facing->transform()->forward(), outward), 1.0f, 1e-4f);
}

TEST(BlackHoleTest, ShowsTheRoundAfterEveryRound) {
    FieldScene scene;
    eng::GameObject* hole = scene.engine.CreateGameObject("BlackHole");
    auto* text =
        scene.engine.CreateGameObject("Round", hole->transform())->AddComponent<eng::WorldText>();
    // The text is attached before the run starts, so the start can already write "x1". Two more
    // rounds then give "x3".
    hole->AddComponent<BlackHole>()->round = text;
    scene.StartQuietRun();
    EXPECT_EQ(text->text, "x1");
    scene.control().AddRound();
    scene.control().AddRound();
    EXPECT_EQ(text->text, "x3");
}

}  // namespace
}  // namespace spinhole
