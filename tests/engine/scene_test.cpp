// Scene loading: at once and without blocking, with objects that survive loads.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace {

constexpr float kStep = 1.0f / 120.0f;

// Reports its own destruction through a pointer to an int that the fixture owns, so the count can
// still be read after the component is gone.
struct Counter : eng::Component {
    explicit Counter(int* destroyed) : destroyed_(destroyed) {}
    void OnDestroy() override { ++*destroyed_; }
    int* destroyed_;
};

struct SceneTest : testing::Test {
    // Declared before engine, so it is destroyed after it: a destroy hook that runs while the
    // engine is torn down still has a live int to add to.
    int destroyed = 0;
    eng::Engine engine;
    void SetUp() override {
        engine.scenes().Register("Start", [this](eng::Engine& e) {
            e.CreateGameObject("menu")->AddComponent<Counter>(&destroyed);
        });
        engine.scenes().Register("Game", [this](eng::Engine& e) {
            auto* field = e.CreateGameObject("field");
            // The counter sits on a child of field, so the count rises only if removing the scene
            // reaches below its root objects.
            e.CreateGameObject("ball", field->transform())->AddComponent<Counter>(&destroyed);
        });
    }
};

TEST_F(SceneTest, LoadAtOnceReplacesTheOldSceneButKeepsSurvivors) {
    ASSERT_TRUE(engine.scenes().LoadScene("Start"));
    auto* audio = engine.CreateGameObject("AudioManager");
    auto* child = engine.CreateGameObject("AudioSource", audio->transform());
    engine.DontDestroyOnLoad(child);  // marks the whole tree by its root
    // A Ref turns false once its object is destroyed, where a raw pointer could not be tested
    // after the load.
    eng::Ref<eng::GameObject> menu(engine.Find("menu"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(engine.scenes().LoadScene("Game"));
    EXPECT_FALSE(menu);
    // One, not two: menu's counter was destroyed, while the new scene's ball holds a live one.
    EXPECT_EQ(destroyed, 1) << "the old scene's destroy hooks ran during the load";
    EXPECT_NE(engine.Find("ball"), nullptr);
    EXPECT_EQ(engine.Find("AudioSource"), child);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    // A full frame after the load shows that the survivors are not swept up by late cleanup
    // either.
    engine.Frame(kStep);
    EXPECT_EQ(engine.Find("AudioManager"), audio);
}

TEST_F(SceneTest, LoadWithoutBlockingCompletesOnALaterFrame) {
    engine.scenes().LoadScene("Start");
    auto op = engine.scenes().LoadSceneAsync("Game");
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(engine.Find("menu"), nullptr) << "nothing changes until the next frame";
    engine.Frame(kStep);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.Find("menu"), nullptr);
    EXPECT_NE(engine.Find("ball"), nullptr);
}

TEST_F(SceneTest, UnknownSceneLogsAndChangesNothing) {
    eng::TestLogSink sink;
    engine.scenes().LoadScene("Start");
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    auto op = engine.scenes().LoadSceneAsync("Nowhere");
    // A failed request still returns an operation, already done, so a caller that waits on isDone
    // does not wait for ever.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(sink.Contains(eng::LogLevel::Error, "scene not found: Nowhere"));
    EXPECT_NE(engine.Find("menu"), nullptr);
}

TEST_F(SceneTest, ReloadingTheSameSceneRebuildsItFresh) {
    engine.scenes().LoadScene("Game");
    eng::Ref<eng::GameObject> first(engine.Find("ball"));
    engine.scenes().LoadScene("Game");
    EXPECT_FALSE(first);
    EXPECT_NE(engine.Find("ball"), nullptr);
    // The first ball adds the one; its replacement is a new object and is still alive.
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
