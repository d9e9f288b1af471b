// Floating score and combo texts, effects and their way back to the pools.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "game/gameplay/multiple_hit_const.h"
#include "game/gameplay/prop_invincibility_vfx.h"
#include "run_test_scene.h"

namespace spinhole {
namespace {

using testing::RunScene;

// A one-shot effect: 0.2 s of emission, particles living 0.1 s.
void RegisterEffect(eng::Engine& engine, const std::string& name, const std::string& poolName,
                    bool shield = false) {
    // The settings are captured by value because the template keeps this function and runs it
    // later, when RegisterEffect has long returned.
    engine.assets().RegisterTemplate("VFX/" + name, [poolName, shield](eng::GameObject& root) {
        eng::ParticleSettings settings;
        settings.duration = 0.2f;
        // A looping shield goes on emitting past its 0.2 s duration, so the end of its particles
        // cannot bring it back; its return has to come from the invincibility timer.
        settings.looping = shield;
        settings.rateOverTime = 50;
        settings.startLifetime = 0.1f;
        root.AddComponent<eng::ParticleSystem>(settings);
        // The pool that the effect returns to is named apart from the template, so a test can
        // point an effect at a pool that does not exist.
        root.AddComponent<ParticleAnim>()->prefabName = poolName;
        if (shield) root.AddComponent<PropInvincibilityVFX>();
    });
}

struct ScoreFeedbackTest : ::testing::Test {
    eng::Engine engine;
    RunScene scene{engine};

    void SetUp() override {
        // The clip length of 1 s is what the waits below are built around: items still show after
        // 0.9 s and are gone after 1.1 s.
        testing::RegisterAddScoreItemTemplate(engine, 1.0f);
        scene.StartRun();
        scene.control->debugMode = true;
    }
    // Gathers the active items among the engine's root objects, in root order, which the tests
    // rely on when they index the result. Items waiting in the pool are inactive and so left out.
    // Collect the list again after running frames, since it is a snapshot.
    std::vector<AddScoreItem*> ShownItems() {
        std::vector<AddScoreItem*> out;
        for (eng::GameObject* root : engine.roots())
            if (auto* item = root->GetComponent<AddScoreItem>(); item && root->activeInHierarchy())
                out.push_back(item);
        return out;
    }
};

TEST(MultipleHitConstTest, ComboTexts) {
    eng::Engine engine;  // the texts are the running engine's
    // Counts below 2 have no text, and from 4 upwards they share one; 7 stands for the counts past
    // the last distinct text.
    const std::pair<int, const char*> cases[] = {{0, ""},       {1, ""},       {2, "二连击"},
                                                 {3, "三连击"}, {4, "超击击"}, {7, "超击击"}};
    for (auto [count, text] : cases) EXPECT_EQ(MultipleHitConst::GetHitText(count), text);
}

TEST_F(ScoreFeedbackTest, ScoreAndComboTextsFloatAboveThePointAndGoBackToThePool) {
    const glm::vec3 pos{12, 0, -4};
    scene.control->AddScore(30, pos);
    scene.control->ShowMultipleHit(2, pos);
    scene.control->ShowMultipleHit(7, pos);
    std::vector<AddScoreItem*> items = ShownItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->scoreText->text, "+30");
    // The score is raised by 6 and the combo by 5 above the point, so the two do not cover each
    // other when one hit shows both.
    EXPECT_EQ(items[0]->transform()->position(), glm::vec3(12, 6, -4));
    EXPECT_EQ(items[1]->scoreText->text, "二连击");
    EXPECT_EQ(items[1]->transform()->position(), glm::vec3(12, 5, -4));
    EXPECT_EQ(items[2]->scoreText->text, "超击击");

    scene.Run(0.9f);
    EXPECT_EQ(ShownItems().size(), 3u);
    scene.Run(0.2f);
    EXPECT_TRUE(ShownItems().empty()) << "the clip has ended";
    GameObjectPool* pool = scene.pools->FindPool("AddScoreItem");
    ASSERT_NE(pool, nullptr);
    // Three items were out at once, and the same three now wait for reuse.
    EXPECT_EQ(pool->waitingCount(), 3u);

    // The next text reuses an idle item, its text back at the item's origin.
    scene.control->ShowMultipleHit(1, {0, 0, 0});
    // A count of 1 has an empty text, yet it still takes an item: 3 waiting become 2.
    EXPECT_EQ(pool->waitingCount(), 2u);
    items = ShownItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->scoreText->text, "");
    EXPECT_EQ(items[0]->scoreText->transform()->localPosition(), glm::vec3(0.0f));
}

TEST_F(ScoreFeedbackTest, TextPoolKeepsAtMostTenIdleItems) {
    // The twelve are shown without a frame between them, so none can be reused and twelve separate
    // items come back together, two more than the pool keeps.
    for (int i = 0; i < 12; ++i) scene.control->ShowMultipleHit(2, {});
    scene.Run(1.1f);
    EXPECT_EQ(scene.pools->FindPool("AddScoreItem")->waitingCount(), 10u);
}

TEST_F(ScoreFeedbackTest, OneShotEffectIsShownTurnedAndReturnsWhenItsParticlesStop) {
    RegisterEffect(engine, "Role_Die", "Role_Die");
    const glm::vec3 p{3, 0, 4};
    eng::GameObject* go = scene.effects->ShowVFXEffect("Role_Die", p, nullptr, 90, 1, 0);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform()->parent(), scene.effects->transform());
    EXPECT_EQ(go->transform()->position(), p);
    EXPECT_NEAR(go->transform()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1.0f));

    // The last particle is gone by about 0.2 + 0.1 = 0.3 s, so 0.5 s leaves room for the return.
    scene.Run(0.5f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(go->IsAlive());
    EXPECT_EQ(scene.effects->ShowVFXEffect("Role_Die", p), go) << "reused from the pool";
}

TEST_F(ScoreFeedbackTest, EffectNamingNoPoolIsDestroyedWhenItStops) {
    RegisterEffect(engine, "Stray", "NoSuchPool");
    eng::GameObject* go = scene.effects->ShowVFXEffect("Stray", {});
    ASSERT_NE(go, nullptr);
    // The plain pointer dangles once the effect is destroyed, so the check goes through a Ref,
    // which then turns false.
    eng::Ref<eng::GameObject> ref(go);
    scene.Run(0.5f);
    EXPECT_FALSE(ref);
}

TEST_F(ScoreFeedbackTest, MissingEffectTemplateGivesNothing) {
    EXPECT_EQ(scene.effects->ShowVFXEffect("Nothing", {}), nullptr);
}

TEST_F(ScoreFeedbackTest, PlayerDeathShowsItsEffectAtTheBall) {
    RegisterEffect(engine, "Role_Die", "Role_Die");
    scene.ball->rotation = 45;
    scene.ball->RefreshView();
    // Taken before EndGame, so the effect is compared with where the ball stood when the run
    // ended.
    const glm::vec3 at = scene.ball->transform()->position();
    scene.control->EndGame();
    GameObjectPool* pool = scene.pools->FindPool("Role_Die");
    ASSERT_NE(pool, nullptr);
    eng::GameObject* shown = nullptr;
    // The effect is reached through its parent because EndGame hands back no pointer; inactive
    // children are passed over, as they may be idle copies.
    for (eng::Transform* child : scene.effects->transform()->children())
        if (child->gameObject()->activeSelf()) shown = child->gameObject();
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(glm::distance(shown->transform()->position(), at), 0.0f, 1e-4f);
    EXPECT_NEAR(shown->transform()->eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(ScoreFeedbackTest, ShieldEffectFollowsTheTimedInvincibilityAndGoesBack) {
    RegisterEffect(engine, "Prop_Invincibility_Vfx", "Prop_Invincibility_Vfx", /*shield=*/true);
    scene.ball->ActiveInvincibility(4);
    PropInvincibilityVFX* shield = scene.ball->invincibilityEffect.get();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->transform()->parent(), scene.ball->transform());
    EXPECT_EQ(shield->remainTime, 4.0f);

    scene.Run(2);
    scene.ball->ActiveInvincibility(4);  // renewed: the same shield, rearmed
    EXPECT_EQ(scene.ball->invincibilityEffect.get(), shield);
    // The renewal at 2 s moves the end from 4 s to 2 + 4 = 6 s. The checks at 5.9 s and 6.1 s lie
    // on either side of it, and the first would fail if the old time still ran.
    scene.Run(3.9f);
    EXPECT_TRUE(shield->gameObject()->activeSelf());
    scene.Run(0.2f);
    EXPECT_FALSE(shield->gameObject()->activeSelf());
    // The ball lets go of the shield while the object itself lives on in the pool, which is why
    // the plain pointer can still be read.
    EXPECT_FALSE(scene.ball->invincibilityEffect);
    EXPECT_EQ(scene.pools->FindPool("Prop_Invincibility_Vfx")->waitingCount(), 1u);
}

}  // namespace
}  // namespace spinhole
