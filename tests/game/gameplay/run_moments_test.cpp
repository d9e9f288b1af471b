// The drawn moments of a run: the new best (once per run, only with a best to beat, kept
// across a continue) and the death (the killer marked, moving barriers and the camera's view
// drawn slowing to a stop while they go on moving, a drawn shake that reduced motion leaves
// out, all undone by a continue).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/barrier_stick.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/death_moment.h"
#include "game/gameplay/new_best_watch.h"
#include "run_test_scene.h"

namespace spinhole {
namespace {

using testing::RunScene;

struct Moments {
    eng::Engine engine;
    RunScene scene{engine};
    testing::RecordingPlayerManager* records = scene.records;
    NewBestWatch* watch = nullptr;
    DeathMoment* moment = nullptr;
    eng::Camera* camera = nullptr;
    BarrierStick* stick = nullptr;
    eng::MeshRenderer* stickMesh = nullptr;
    std::vector<std::string> shown;  // the screen observer's ("show", name) notes

    explicit Moments(int32_t best) {
        {
            eng::Engine::ConstructionScope scope(engine);
            records->SetBest(best);
            watch = engine.CreateGameObject("Watch")->AddComponent<NewBestWatch>();
            camera = engine.CreateGameObject("Lens")->AddComponent<eng::Camera>();
            eng::GameObject* barriers = engine.CreateGameObject("Barriers");
            eng::GameObject* stickGo = engine.CreateGameObject("Stick", barriers->transform());
            stickGo->transform()->SetPosition({10, 0, 0});
            stick = stickGo->AddComponent<BarrierStick>();
            stick->selfRotateSpeed = 90.0f;
            eng::GameObject* block = engine.CreateGameObject("DeadBox0", stickGo->transform());
            block->transform()->SetLocalPosition({3, 0, 0});
            stickMesh = block->AddComponent<eng::MeshRenderer>();
            moment = engine.CreateGameObject("Moment")->AddComponent<DeathMoment>();
            moment->camera = camera;
            moment->barriers = barriers->transform();
        }
        UIManager::SetScreenObserver([this](std::string_view op, std::string_view name) {
            if (op == "show") shown.emplace_back(name);
        });
        scene.StartRun();
    }
    ~Moments() {
        UIManager::SetScreenObserver(nullptr);
        CameraControl::shakeSuppressed() = false;
    }
    int Sounds() const {
        int n = 0;
        for (const std::string& path : scene.audio->effects) n += path == NewBestWatch::kSound;
        return n;
    }
};

TEST(NewBestTest, ShowsOnceWhenTheScorePassesABestItHadToBeat) {
    struct Case {
        const char* name;
        int32_t best;
        std::vector<int32_t> scores;  // added one by one (round 1: as given)
        std::vector<int> shownAfter;  // moments shown after each score
    };
    const Case cases[] = {
        {"no best yet", 0, {10, 20}, {0, 0}},
        {"equal is not past", 30, {30, 1}, {0, 1}},
        {"once, then never again", 40, {30, 20, 50}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        Moments m(c.best);
        for (size_t i = 0; i < c.scores.size(); ++i) {
            m.scene.control->AddScore(c.scores[i], glm::vec3(0.0f));
            EXPECT_EQ(static_cast<int>(m.shown.size()), c.shownAfter[i]) << c.name << " #" << i;
            EXPECT_EQ(m.Sounds(), c.shownAfter[i]) << c.name << " #" << i;
        }
        EXPECT_EQ(m.watch->passed(), c.shownAfter.back() > 0) << c.name;
        EXPECT_EQ(m.watch->previousBest(), c.best) << c.name;
        for (const std::string& name : m.shown) EXPECT_EQ(name, NewBestWatch::kMomentName);
    }
}

TEST(NewBestTest, AContinueKeepsTheRunAndTheBestItStartedWith) {
    Moments m(40);
    m.scene.control->AddScore(50, glm::vec3(0.0f));
    ASSERT_EQ(m.shown.size(), 1u);
    m.scene.control->EndGame();
    m.records->SetBest(50);  // the records now hold this run
    m.scene.control->RelifeGame();
    m.scene.control->AddScore(10, glm::vec3(0.0f));
    EXPECT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.watch->previousBest(), 40);
    EXPECT_TRUE(m.watch->passed());
}

// The ball falls into the hole: it ends the run by itself, with nothing touched.
void DieInTheHole(Moments& m) {
    for (int i = 0; i < 2000 && m.scene.control->IsInGame(); ++i) m.scene.Step();
    ASSERT_FALSE(m.scene.control->IsInGame());
}

float Turn(const glm::mat4& m) {
    return glm::degrees(std::atan2(-m[0][2], m[0][0]));
}

TEST(DeathMomentTest, BarriersMoveOnWhileTheyAreDrawnSlowingToAStop) {
    Moments m(0);
    DieInTheHole(m);
    EXPECT_EQ(m.moment->cause(), DeathMoment::Cause::Hole);
    ASSERT_TRUE(m.moment->playing());
    eng::Transform* top = m.stick->transform();
    const float liveAtDeath = Turn(top->localToWorldMatrix());
    m.scene.Run(0.25f);
    // The live barrier turned a quarter second at full speed (90 degrees a second) ...
    EXPECT_NEAR(std::remainder(Turn(top->localToWorldMatrix()) - liveAtDeath, 360.0f), 22.5f, 0.5f);
    // ... while its drawn block has turned less, and stops once the moment is over.
    const float drawnMid = Turn(m.stickMesh->drawnMatrix());
    EXPECT_GT(std::remainder(drawnMid - liveAtDeath, 360.0f), 1.0f);
    EXPECT_LT(std::remainder(drawnMid - liveAtDeath, 360.0f), 15.0f);
    m.scene.Run(0.3f);
    const glm::mat4 stopped = m.stickMesh->drawnMatrix();
    m.scene.Run(0.5f);
    const glm::mat4 later = m.stickMesh->drawnMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(later[c][r], stopped[c][r], 1e-4f);
    EXPECT_NE(later, m.stickMesh->transform()->localToWorldMatrix());

    // A continue draws the live field again.
    m.scene.control->RelifeGame();
    EXPECT_FALSE(m.moment->playing());
    EXPECT_FALSE(m.stickMesh->hasDrawnCorrection());
}

TEST(DeathMomentTest, TheDrawnShakeFadesAndReducedMotionLeavesItOut) {
    for (bool reduced : {false, true}) {
        Moments m(0);
        CameraControl::shakeSuppressed() = reduced;
        const glm::vec3 placed = m.camera->transform()->position();
        DieInTheHole(m);
        m.scene.Run(0.05f);
        EXPECT_EQ(glm::length(m.camera->drawnOffset) > 0.05f, !reduced) << reduced;
        EXPECT_LE(glm::length(m.camera->drawnOffset), DeathMoment::kShakeReach);
        EXPECT_EQ(m.camera->transform()->position(), placed) << "the camera itself never moves";
        m.scene.Run(DeathMoment::kShakeSeconds);
        EXPECT_EQ(m.camera->drawnOffset, glm::vec3(0.0f)) << reduced;
    }
}

TEST(DeathMomentTest, TheDrawnViewStopsWhileTheCameraMovesOn) {
    Moments m(0);
    DieInTheHole(m);
    m.scene.Run(DeathMoment::kSeconds);
    ASSERT_TRUE(m.camera->drawnHeld);
    const glm::mat4 heldView = m.camera->drawnViewMatrix();
    const float heldLens = m.camera->drawnFieldOfView;
    // The camera goes on being placed and zoomed; the picture stays where it stopped.
    m.camera->transform()->SetPosition({5, 40, -3});
    m.camera->fieldOfView += 10.0f;
    m.scene.Step(10);
    EXPECT_EQ(m.camera->drawnViewMatrix(), heldView);
    EXPECT_EQ(m.camera->drawnFieldOfView, heldLens);
    EXPECT_NE(m.camera->viewMatrix(), heldView);
    m.scene.control->RelifeGame();
    EXPECT_FALSE(m.camera->drawnHeld);
    EXPECT_EQ(m.camera->drawnViewMatrix(), m.camera->viewMatrix());
}

TEST(DeathMomentTest, APictureSpeedThatOnlyFallsFromOneToZeroOverTheMoment) {
    EXPECT_EQ(DeathMoment::PictureSpeed(0.0f), 1.0f);
    EXPECT_EQ(DeathMoment::PictureSpeed(DeathMoment::kSeconds), 0.0f);
    float last = 1.0f;
    for (float t = 0.01f; t < DeathMoment::kSeconds + 0.1f; t += 0.01f) {
        const float s = DeathMoment::PictureSpeed(t);
        EXPECT_LE(s, last) << t;
        last = s;
    }
}

TEST(DeathMomentTest, ABlockDeathMarksTheBlockThatWasMet) {
    Moments m(0);
    m.moment->KilledByBlock(m.stickMesh->gameObject());
    m.scene.control->EndGame();
    EXPECT_EQ(m.moment->cause(), DeathMoment::Cause::Block);
    m.scene.Run(0.03f);
    ASSERT_TRUE(m.stickMesh->hasMaterialInstance());
    EXPECT_GT(m.stickMesh->renderMaterial().GetFloat("flash"), 0.3f);
    m.scene.control->RelifeGame();
    EXPECT_EQ(m.stickMesh->renderMaterial().GetFloat("flash"), 0.0f);
}

}  // namespace
}  // namespace spinhole
