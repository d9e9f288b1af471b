/*
 * Pins down how named pools create instances from a template, take them back and limit how many
 * wait for reuse. Most tests go through the manager, which finds a pool by name; some use a pool
 * directly to reach its stack. A counter in the template's builder tells a new instance from a
 * reused one, and running a frame lets pending destroys finish.
 */
#include "game/foundation/game_object_pool_mgr.h"

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace spinhole {
namespace {

class GameObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder runs once for each instance made from the template, so built counts
        // creations and not fetches.
        engine.assets().RegisterTemplate("Ball/Score", [this](eng::GameObject&) { ++built; });
        // Leaves built alone, so a pool that took this template by mistake would show up in the
        // count.
        engine.assets().RegisterTemplate("Ball/Other", [](eng::GameObject&) {});
        pools = engine.CreateGameObject("Pools")->AddComponent<GameObjectPoolMgr>();
        container = engine.CreateGameObject("Container")->transform();
    }
    void Step() { engine.Frame(1.0f / 120); }

    eng::Engine engine;
    GameObjectPoolMgr* pools = nullptr;
    eng::Transform* container = nullptr;
    int built = 0;
};

TEST_F(GameObjectPoolTest, FetchCreatesUnderTheParentThenReusesTheLastHandedBack) {
    GameObjectPool* pool = pools->NewGameObjectPool("Score", container, "Ball/Score", 0);
    eng::GameObject* a = pools->GetGameObject("Score");
    eng::GameObject* b = pools->GetGameObject("Score");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Score");
    EXPECT_EQ(a->transform()->parent(), container);
    EXPECT_EQ(built, 2);

    pools->PutGameObject("Score", a);
    pools->PutGameObject("Score", b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(pool->waitingCount(), 2u);

    // Reuse is last in, first out: a went back before b, so b comes out first and a second. built
    // stays at 2 because neither fetch creates anything.
    EXPECT_EQ(pools->GetGameObject("Score"), b);
    EXPECT_FALSE(b->activeSelf());  // the caller activates it
    EXPECT_EQ(pools->GetGameObject("Score"), a);
    EXPECT_EQ(built, 2);
}

TEST_F(GameObjectPoolTest, CapacityBoundsTheWaitingInstances) {
    // Three instances are fetched and handed back for each row. Capacity 2 keeps two and destroys
    // the third; capacity 1 keeps one and destroys two; 0 means no limit, so all three wait.
    const struct {
        int32_t capacity;
        size_t waiting;
        int destroyed;
    } cases[] = {{2, 2, 1}, {0, 3, 0}, {1, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        GameObjectPool pool("Ball/Score", nullptr, c.capacity);
        eng::GameObject* fetched[3];
        // All three are fetched before the first goes back; otherwise the pool would hand out the
        // same instance again.
        for (auto& go : fetched) go = pool.GetGameObject();
        for (auto* go : fetched) pool.PutGameObject(go);
        EXPECT_EQ(pool.waitingCount(), c.waiting);
        int destroyed = 0;
        for (auto* go : fetched) destroyed += go->IsAlive() ? 0 : 1;
        EXPECT_EQ(destroyed, c.destroyed);
        EXPECT_TRUE(fetched[0]->IsAlive());  // the first ones back are kept
        // The engine holds the instances, so they are cleared before the local pool goes out of
        // scope and would otherwise stay on into the next row.
        pool.Clear();
        Step();
    }
}

TEST_F(GameObjectPoolTest, TheFirstCreationOfANameFixesItsSettings) {
    pools->NewGameObjectPool("Score", container, "Ball/Score", 1);
    eng::TestLogSink log;
    // The parent, path and capacity all differ from the first call. The existing pool comes back
    // unchanged, and the warning is the only sign that the new settings were dropped.
    GameObjectPool* again = pools->NewGameObjectPool("Score", nullptr, "Ball/Other", 7);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "已存在同名的 PrefabName 对象池 Score"));
    EXPECT_EQ(again->prefabPath(), "Ball/Score");
    EXPECT_EQ(again->maxCount(), 1);

    log.Clear();
    eng::GameObject* go = pools->InitAndGetGameObject("Score", nullptr, "Ball/Other", 7);
    // The null parent passed above is ignored for a known name; the instance goes under the
    // container given at the first creation.
    EXPECT_EQ(go->transform()->parent(), container);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(log.lines().empty());  // InitAndGet does not try to make it again

    // A new name is made from the arguments.
    eng::GameObject* other = pools->InitAndGetGameObject("Other", nullptr, "Ball/Other", 0);
    EXPECT_EQ(other->transform()->parent(), nullptr);
    EXPECT_NE(pools->FindPool("Other"), nullptr);
}

TEST_F(GameObjectPoolTest, UnknownNamesMakeNoPool) {
    EXPECT_EQ(pools->GetGameObject("Score"), nullptr);
    EXPECT_EQ(pools->FindPool("Score"), nullptr);
    // Filling an unknown name in advance does nothing and, like a fetch, does not create the pool.
    pools->PreInitGameObject("Score", 3);
    EXPECT_EQ(built, 0);

    eng::GameObject* stray = engine.CreateGameObject("Stray");
    pools->PutGameObject("score", stray);  // names are case-sensitive: no such pool
    // An instance that no pool takes is destroyed instead of being left in the scene. It counts as
    // dead at once, without a frame in between.
    EXPECT_FALSE(stray->IsAlive());
}

TEST_F(GameObjectPoolTest, PreInitFillsUpToTheCapacityOnly) {
    pools->NewGameObjectPool("Limited", nullptr, "Ball/Score", 3);
    pools->NewGameObjectPool("Unlimited", nullptr, "Ball/Score", 0);
    pools->PreInitGameObject("Limited", 5);
    pools->PreInitGameObject("Unlimited", 5);
    EXPECT_EQ(pools->FindPool("Limited")->waitingCount(), 3u);
    // With capacity 0 there is no size to fill up to, so the request for 5 creates nothing. The 3
    // built in total all belong to the limited pool.
    EXPECT_EQ(pools->FindPool("Unlimited")->waitingCount(), 0u);
    EXPECT_EQ(built, 3);
}

TEST_F(GameObjectPoolTest, InstancesDestroyedWhileWaitingArePassedOver) {
    GameObjectPool* pool = pools->NewGameObjectPool("Score", nullptr, "Ball/Score", 2);
    eng::GameObject* keep = pool->GetGameObject();
    // Fetched while keep is still out, so the two are separate instances and together reach the
    // capacity of 2.
    eng::GameObject* lost = pool->GetGameObject();
    pool->PutGameObject(keep);
    pool->PutGameObject(lost);
    engine.Destroy(lost);  // e.g. went with a destroyed parent
    Step();

    // A full stack with a dead entry still takes a hand-back.
    eng::GameObject* third = pool->NewGameObject();
    // The stack holds keep and the dead lost, two entries for a capacity of 2. If the dead one
    // counted, third would be destroyed as surplus.
    pool->PutGameObject(third);
    EXPECT_TRUE(third->IsAlive());

    EXPECT_EQ(pool->GetGameObject(), third);
    pool->PutGameObject(third);
    engine.Destroy(third);
    // No frame has run since the destroy, so the pool has to ask whether the entry is alive and
    // cannot rely on it having been removed.
    EXPECT_EQ(pool->GetGameObject(), keep);  // the dead top is skipped
    pool->PutGameObject(keep);
    pool->Clear();
    EXPECT_FALSE(keep->IsAlive());
    EXPECT_EQ(pool->waitingCount(), 0u);
}

TEST_F(GameObjectPoolTest, DestroyingTheManagerClearsEveryPool) {
    pools->NewGameObjectPool("Score", nullptr, "Ball/Score", 0);
    eng::GameObject* waiting = pools->GetGameObject("Score");
    eng::GameObject* handedOut = pools->GetGameObject("Score");
    pools->PutGameObject("Score", waiting);

    engine.Destroy(pools->gameObject());
    Step();
    EXPECT_FALSE(GameObjectPoolMgr::HasInstance());
    // Both instances have the name "Score", so finding the one handed out shows that the waiting
    // one went with the manager.
    EXPECT_EQ(engine.Find("Score"), handedOut);  // the caller's instance is the caller's

    // The next scene's manager starts with an empty registry.
    auto* next = engine.CreateGameObject("Pools")->AddComponent<GameObjectPoolMgr>();
    EXPECT_EQ(next->FindPool("Score"), nullptr);
}

TEST_F(GameObjectPoolTest, MissingTemplateGivesNullAndOneError) {
    eng::TestLogSink log;
    pools->NewGameObjectPool("Ghost", nullptr, "Ball/Ghost", 3);
    EXPECT_EQ(pools->GetGameObject("Ghost"), nullptr);
    EXPECT_EQ(pools->GetGameObject("Ghost"), nullptr);
    pools->PreInitGameObject("Ghost", 3);
    // Two fetches and a request for three more all fail on the same path, but the error is logged
    // once and not for each attempt.
    EXPECT_EQ(log.lines(), (std::vector<eng::TestLogSink::Line>{
                               {eng::LogLevel::Error, "object pool: no template at Ball/Ghost"}}));
}

TEST_F(GameObjectPoolTest, ReloadsATemplateThatWasUnloadedAndOutlivesItsParent) {
    GameObjectPool* pool = pools->NewGameObjectPool("Score", container, "Ball/Score", 0);
    EXPECT_NE(pool->GetPrefab(), nullptr);
    engine.assets().Unload("Ball/Score");
    // Adds 10 where the first builder adds 1, so the value tells which one ran: 10 means the new
    // builder ran once and the old one never did.
    engine.assets().RegisterTemplate("Ball/Score", [this](eng::GameObject&) { built += 10; });
    pool->GetGameObject();
    EXPECT_EQ(built, 10);

    engine.Destroy(container->gameObject());
    Step();
    // The container is gone, so the pool must notice the dead parent and create the instance at
    // the top level instead of failing.
    eng::GameObject* orphan = pool->GetGameObject();
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->transform()->parent(), nullptr);
    EXPECT_TRUE(orphan->IsAlive());
}

}  // namespace
}  // namespace spinhole
