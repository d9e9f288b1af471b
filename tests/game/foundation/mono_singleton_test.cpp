#include "game/foundation/mono_singleton.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace spinhole {
namespace {

class CountingManager : public MonoSingleton<CountingManager> {
public:
    inline static int inits = 0;
    inline static int destroys = 0;

protected:
    void OnInit() override { ++inits; }
    void OnDestroyIns() override { ++destroys; }
};

class Companion : public eng::Component {};

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountingManager::inits = 0;
        CountingManager::destroys = 0;
    }
    eng::Engine engine;
};

TEST_F(MonoSingletonTest, SecondInstanceRemovesItsWholeObjectAndFirstStays) {
    eng::GameObject* first = engine.CreateGameObject("First");
    auto* live = first->AddComponent<CountingManager>();

    eng::GameObject* second = nullptr;
    Companion* companion = nullptr;
    {
        // Built as a scene would be: both components exist before either wakes.
        eng::Engine::ConstructionScope scope(engine);
        second = engine.CreateGameObject("Second");
        companion = second->AddComponent<Companion>();
        second->AddComponent<CountingManager>();
    }
    EXPECT_EQ(CountingManager::instance(), live);
    EXPECT_EQ(CountingManager::inits, 1);
    EXPECT_FALSE(second->IsAlive());
    EXPECT_FALSE(companion->IsAlive());  // the whole object goes, not only the duplicate

    engine.Frame(1.0f / 120);
    EXPECT_EQ(engine.Find("Second"), nullptr);
    EXPECT_EQ(CountingManager::instance(), live);
    EXPECT_TRUE(CountingManager::HasInstance());
    // The destroyed duplicate did not run the end hook.
    EXPECT_EQ(CountingManager::destroys, 0);
}

TEST_F(MonoSingletonTest, DestroyingTheLiveInstanceEmptiesTheSlot) {
    eng::GameObject* object = engine.CreateGameObject("Manager");
    object->AddComponent<CountingManager>();

    engine.Destroy(object);
    EXPECT_FALSE(CountingManager::HasInstance());  // at once, before the frame ends
    engine.Frame(1.0f / 120);
    EXPECT_EQ(CountingManager::instance(), nullptr);
    EXPECT_EQ(CountingManager::destroys, 1);

    // A new instance may take the empty slot.
    auto* next = engine.CreateGameObject("Next")->AddComponent<CountingManager>();
    EXPECT_EQ(CountingManager::instance(), next);
    EXPECT_EQ(CountingManager::inits, 2);
}

TEST_F(MonoSingletonTest, InstanceReplacedWhileDyingStillTearsDown) {
    eng::GameObject* old = engine.CreateGameObject("Old");
    old->AddComponent<CountingManager>();
    engine.Destroy(old);
    // Created within the same frame: the dying one no longer counts as live.
    auto* next = engine.CreateGameObject("Next")->AddComponent<CountingManager>();
    EXPECT_EQ(CountingManager::instance(), next);

    engine.Frame(1.0f / 120);
    EXPECT_EQ(CountingManager::destroys, 1);  // the old one's end hook ran
    EXPECT_EQ(CountingManager::instance(), next);
    EXPECT_EQ(CountingManager::inits, 2);
}

TEST_F(MonoSingletonTest, EngineShutdownRunsTheEndHook) {
    {
        eng::Engine::ConstructionScope scope(engine);
        engine.CreateGameObject("Manager")->AddComponent<CountingManager>();
    }
    engine.DestroyAll();
    EXPECT_EQ(CountingManager::instance(), nullptr);
    EXPECT_EQ(CountingManager::destroys, 1);
}

TEST_F(MonoSingletonTest, InactiveObjectTakesTheSlotOnlyWhenActivated) {
    auto* live = engine.CreateGameObject("Live")->AddComponent<CountingManager>();
    eng::GameObject* sleeper = engine.CreateGameObject("Sleeper");
    sleeper->SetActive(false);
    sleeper->AddComponent<CountingManager>();
    EXPECT_TRUE(sleeper->IsAlive());  // not awake yet, so not judged yet

    sleeper->SetActive(true);
    EXPECT_FALSE(sleeper->IsAlive());
    EXPECT_EQ(CountingManager::instance(), live);
}

}  // namespace
}  // namespace spinhole
