#pragma once
// The run scene of run_test_scene.h plus the spawner, its three containers, the ball
// templates and a "BallConfig" table given as text, for the field-ball, spawner, barrier and
// power-up tests. The config cache is cleared before and after, so each scene sees its table.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "game/content/ball_templates.h"
#include "game/foundation/csv_manager.h"
#include "game/gameplay/ball_manager.h"
#include "run_test_scene.h"

namespace spinhole::testing {

inline constexpr std::string_view kBallTableHeader =
    "id,itemtype,prefab_name,description,movableMin,movableMax,rotatableMin,rotatableMax,"
    "rangeMin,rangeMax,duration,level_limits,level_limits_end,score,weight,scale_min,scale_max\n"
    "types\n"
    "descriptions\n";

// One row per kind the code names, with fixed values (no random spread) where it matters.
inline constexpr std::string_view kFieldTestRows =
    "score_00,score,Score_Ball_Protect,,1,1,0,0,3,3,0,1,0,1,0,0,0\n"
    "score_01,score,Score_Ball_White,,2,2,0,0,10,10,0,1,0,10,1,0,0\n"
    "barrier_01,barrier,Barrier_Block,,0,0,0,0,20,20,0,1,0,10,1,0,0\n"
    "barrier_02,barrier,Barrier_BallBox,,0,0,0,0,20,20,0,1,0,5,0,0,0\n"
    "barrier_03,barrier,Barrier_Spike,,6,6,0,0,0,0,0,1,2,2,0,0,0\n"
    "barrier_04,barrier,Barrier_Spike_Big,,9,9,0,0,0,0,0,1,0,4,0,0,0\n"
    "barrier_05,barrier,Barrier_Stick,,0,0,90,90,20,20,0,1,0,5,0,0,0\n"
    "prop_01,prop,Prop_Whirlpool,,0,0,0,0,0,0,0,1,0,0,1,0,0\n"
    "prop_02,prop,Prop_Burst,,0,0,0,0,0,0,0,1,0,0,1,0,0\n"
    "prop_03,prop,Prop_Magnet,,0,0,0,0,0,0,0,1,0,0,1,0,0\n"
    "prop_04,prop,Prop_Jump,,0,0,0,0,0,0,0,1,0,0,1,0,0\n"
    "prop_05,prop,Prop_Reward,,0,0,0,0,0,0,0,1,0,0,1,0,0\n"
    "prop_06,prop,Prop_Circle,,0,0,90,90,0,0,0,1,0,0,1,0,0\n"
    "prop_07,prop,Prop_Invincibility,,0,0,0,0,0,0,0,1,0,0,1,0,0\n";

inline std::string BallTable(std::string_view rows = kFieldTestRows) {
    return std::string(kBallTableHeader) + std::string(rows);
}

struct SpawnRecord {
    std::string templatePath, id;
    float rotation, height, playerRotation;
};

struct FieldScene {
    eng::Engine engine;
    std::unique_ptr<RunScene> run;
    BallManager* balls = nullptr;
    std::vector<SpawnRecord> spawns;

    explicit FieldScene(const std::string& table = BallTable()) {
        engine.assets().RegisterText("Config/BallConfig", table);
        RegisterBallTemplates(engine);
        BallManager::SetSpawnObserver(
            [this](const std::string& path, const std::string& id, float r, float h, float player) {
                spawns.push_back({path, id, r, h, player});
            });
        run = std::make_unique<RunScene>(engine);
        eng::Engine::ConstructionScope scope(engine);
        eng::GameObject* spawner = engine.CreateGameObject("BallManager");
        balls = spawner->AddComponent<BallManager>();
        auto content = [&](const char* name) {
            return engine.CreateGameObject(name, spawner->transform())->transform();
        };
        balls->scoreBallContent = content("ScoreBalls");
        balls->barrierContent = content("Barriers");
        balls->propContent = content("Props");
        balls->ballEmissionColor = {0.2f, 0.4f, 0.6f, 1.0f};
    }
    ~FieldScene() {
        BallManager::SetSpawnObserver(nullptr);
        engine.DestroyAll();
    }
    FieldScene(const FieldScene&) = delete;
    FieldScene& operator=(const FieldScene&) = delete;

    GameControl& control() { return *run->control; }
    PlayerBall& player() { return *run->ball; }
    void Step(int frames = 1) { run->Step(frames); }
    void Run(float seconds) { run->Run(seconds); }
    void StartRun() { run->StartRun(); }
    // A run in which the player ball cannot die and the spawner's timers stay still, so that
    // a test sees only the balls it makes.
    void StartQuietRun() {
        control().debugMode = true;
        StartRun();
        balls->SetEnabled(false);  // still handles the run's events
    }

    // Gives the player ball a trigger body on the "Player" layer, as the game scene does.
    eng::Collider* MakePlayerTouchable(float radius = 0.7f) {
        eng::GameObject* go = run->ball->gameObject();
        go->SetLayer(eng::Layers::NameToLayer("Player"));
        go->AddComponent<eng::Rigidbody>();
        auto* collider = go->AddComponent<eng::SphereCollider>(radius);
        return collider;
    }

    const TBallConfig& Row(std::string_view id) {
        const TBallConfig* row = CSVManager::instance().GetCSVLine<TBallConfig>("BallConfig", id);
        EXPECT_NE(row, nullptr) << id;
        return *row;
    }
    template <class T>
    T* Spawn(std::string_view id, float r, float h, eng::Transform* parent = nullptr) {
        return balls->InstantiateBallAndInit<T>(Row(id), parent ? parent : balls->barrierContent, r,
                                                h);
    }

    int ActiveChildren(eng::Transform* content) const {
        int n = 0;
        for (eng::Transform* child : content->children()) n += child->gameObject()->activeSelf();
        return n;
    }
};

}  // namespace spinhole::testing
