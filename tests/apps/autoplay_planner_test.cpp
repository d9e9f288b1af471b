// The planning bot: its copy of the ball's motion and of the field's parts against the game
// itself, its choice of plan, its reaction delay and its reproducibility.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/sim/autoplay_field.h"
#include "apps/sim/autoplay_model.h"
#include "apps/sim/autoplay_planner.h"
#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"
#include "game/foundation/csv_manager.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "tests/apps/passed_tutorial.h"

namespace spinhole::sim {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 120.0f;

// The game scene with a run in play, the spawner stopped and the field empty but for what a
// test places; the ball is invincible unless a test says otherwise.
struct QuietRun {
    fs::path dataDir;
    Simulator sim;
    explicit QuietRun(bool invincible = true) : dataDir(DataDir()), sim(Options(dataDir)) {
        sim.Begin();
        for (int i = 0; i < 10 && !InPlay(); ++i) sim.Step();
        EXPECT_TRUE(InPlay());
        control().debugMode = invincible;
        BallManager& balls = *BallManager::instance();
        balls.SetEnabled(false);
        for (eng::Transform* content : {balls.scoreBallContent, balls.barrierContent})
            for (eng::Transform* child : content->children())
                if (auto* ball = child->gameObject()->GetComponent<BallBase>())
                    ball->ItemDead(true, true);
        sim.Step();
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) sim.Step();
    }
    ~QuietRun() { fs::remove_all(dataDir); }
    // A folder of its own in which the tutorial is passed (its pauses would hold the ball).
    static fs::path DataDir() {
        static int made = 0;
        const fs::path dir =
            fs::temp_directory_path() /
            ("spinhole-quiet-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        fs::remove_all(dir);
        WritePassedTutorial(dir.string());
        return dir;
    }
    static SimOptions Options(const fs::path& dataDir) {
        SimOptions o;
        o.scene = "Game";
        o.seed = 3;
        o.dataDir = dataDir.string();
        return o;
    }
    static bool InPlay() {
        return GameControl::HasInstance() && GameControl::instance()->IsInGame();
    }
    GameControl& control() { return *GameControl::instance(); }
    PlayerBall& ball() { return *control().playerBall(); }
    template <class T>
    T* Spawn(const char* id, float rotation, float height) {
        const TBallConfig* row = CSVManager::instance().GetCSVLine<TBallConfig>("BallConfig", id);
        EXPECT_NE(row, nullptr) << id;
        BallManager& balls = *BallManager::instance();
        eng::Transform* parent = std::string_view(id).starts_with("score") ? balls.scoreBallContent
                                                                           : balls.barrierContent;
        return balls.InstantiateBallAndInit<T>(*row, parent, rotation, height);
    }
};

// Every barrier template, a score ball and a power-up ball, grown in: wherever the ball's
// sphere stands, the model's parts touch it exactly where the engine's colliders do.
TEST(AutoplayModel, PartsTouchWhereTheEnginesCollidersDo) {
    QuietRun run;
    struct Placed {
        const char* id;
        float rotation;
    };
    const Placed placed[] = {{"barrier_01", 20},  {"barrier_02", 70},  {"barrier_07", 120},
                             {"barrier_05", 170}, {"barrier_08", 220}, {"score_02", 270},
                             {"prop_07", 320}};
    constexpr float kHeight = 22.0f;
    std::vector<BallBase*> balls;
    for (const Placed& p : placed) balls.push_back(run.Spawn<BallBase>(p.id, p.rotation, kHeight));
    run.Steps(130);  // grown in
    const float radius = FieldReader::ReadRules(run.ball()).radius;
    ASSERT_FLOAT_EQ(radius, 0.7f);

    FieldReader reader;
    reader.seeWholeField = true;
    FieldSnapshot field;
    reader.ReadField(run.sim.now(), field);
    ASSERT_EQ(field.owners, static_cast<int>(std::size(placed)));

    int compared = 0;
    for (BallBase* ball : balls) {
        SCOPED_TRACE(ball->ballId);
        std::vector<eng::Collider*> colliders;
        ball->gameObject()->GetComponentsInChildren(colliders);
        ASSERT_FALSE(colliders.empty());
        const glm::vec3 c = ball->transform()->position();
        for (float dx = -4; dx <= 4; dx += 0.125f)
            for (float dz = -4; dz <= 4; dz += 0.125f) {
                const glm::vec3 p{c.x + dx, 0, c.z + dz};
                // Points on a surface (touching at one radius, not at a slightly smaller one)
                // are left out: rounding may put them either way.
                auto engineTouch = [&](float r, bool deadly) {
                    for (eng::Collider* col : colliders) {
                        const bool isDead = col->gameObject()->name().starts_with("Dead");
                        if (isDead == deadly &&
                            eng::Overlaps(eng::WorldShape::Sphere(p, r), col->worldShape()))
                            return true;
                    }
                    return false;
                };
                for (bool deadly : {false, true}) {
                    const bool touches = engineTouch(radius, deadly);
                    if (touches != engineTouch(radius - 0.01f, deadly)) continue;
                    if (touches != engineTouch(radius + 0.01f, deadly)) continue;
                    bool model = false;
                    for (const FieldPart& part : field.parts)
                        if ((part.effect == PartEffect::Deadly) == deadly &&
                            Touches(part, 0, p.x, p.z, radius))
                            model = true;
                    ++compared;
                    ASSERT_EQ(model, touches)
                        << "at " << dx << ", " << dz << (deadly ? " deadly" : "");
                }
            }
    }
    EXPECT_GT(compared, 10000);
}

// The reader knows what has been on the screen: a barrier on the far side of the field is
// unknown until the camera has shown it, and stays known once out of sight again.
TEST(AutoplayField, KnowsWhatTheScreenHasShown) {
    QuietRun run;
    PlayerBall& ball = run.ball();
    const float start = ball.rotation;
    run.Spawn<BallBase>("barrier_01", std::fmod(start + 180.0f, 360.0f), 20);
    run.Steps(130);
    FieldReader reader;
    FieldSnapshot field;
    auto look = [&](float rotation) {
        ball.rotation = rotation;
        ball.height = 24;
        ball.velocity = 0;
        run.Steps(2);  // the ball is drawn there and the camera follows
        reader.ReadField(run.sim.now(), field);
        return field.owners;
    };
    EXPECT_EQ(look(start), 0) << "on the far side, off the screen";
    EXPECT_EQ(look(std::fmod(start + 180.0f, 360.0f)), 1) << "under the camera";
    EXPECT_EQ(look(start), 1) << "remembered where it was seen";
}

// A spinning barrier and a drifting score ball, one second on: the model's parts are where
// the game has moved them.
TEST(AutoplayModel, MovingPartsGoWhereTheGameMovesThem) {
    QuietRun run;
    auto* stick = run.Spawn<BallBase>("barrier_05", 40, 25);
    auto* score = run.Spawn<BallBase>("score_01", 200, 25);
    run.Steps(130);
    FieldReader reader;
    reader.seeWholeField = true;
    FieldSnapshot before;
    reader.ReadField(run.sim.now(), before);
    constexpr int kFrames = 120;
    run.Steps(kFrames);
    FieldSnapshot after;
    reader.ReadField(run.sim.now(), after);
    ASSERT_EQ(before.parts.size(), after.parts.size());
    ASSERT_GT(before.parts.size(), 3u);
    for (size_t i = 0; i < before.parts.size(); ++i) {
        // Each part one second on, as the model moves it, touches a ball at the part's
        // actual centre; one moved back a ball's width would not.
        const FieldPart& p = before.parts[i];
        const FieldPart& now = after.parts[i];
        EXPECT_TRUE(Touches(p, kFrames * kDt, now.cx, now.cz, 0.01f)) << i;
        const bool moved = std::hypot(now.cx - p.cx, now.cz - p.cz) > 0.1f;
        EXPECT_EQ(moved, p.vx != 0 || (p.spin != 0 && std::hypot(p.cx - p.px, p.cz - p.pz) > 0.1f))
            << i;
    }
    (void)stick;
    (void)score;
}

// The ball's distance and turning under a touch pattern: the model follows the game frame
// by frame, including when the finger's change takes effect.
TEST(AutoplayModel, TheBallMovesAsTheGameMovesIt) {
    QuietRun run;
    PlayerBall& ball = run.ball();
    FieldReader reader;
    BallState seen;
    reader.WatchBall(ball, kDt, seen);
    run.sim.Step();
    reader.WatchBall(ball, kDt, seen);  // two looks give its speeds

    // Hold for 0.3 s, let go for 0.2 s, hold for 0.3 s.
    constexpr int kSteps = 96;
    std::vector<uint8_t> touch(kSteps);
    for (int k = 0; k < kSteps; ++k) touch[static_cast<size_t>(k)] = k < 36 || k >= 60;
    const BallRules rules = FieldReader::ReadRules(ball);
    FieldSnapshot empty;
    const PlanOutcome predicted = PlayOut(rules, seen, empty, touch.data(), kSteps, kDt);

    const float rotation0 = ball.rotation;
    eng::Engine& engine = run.sim.engine();
    for (int k = 0; k < kSteps; ++k) {
        if (k == 0 || touch[static_cast<size_t>(k)] != touch[static_cast<size_t>(k - 1)]) {
            if (touch[static_cast<size_t>(k)])
                engine.input().QueuePointerDown({540, 700});
            else
                engine.input().QueuePointerUp({540, 700});
        }
        run.sim.Step();
    }
    EXPECT_FALSE(predicted.died);
    EXPECT_NEAR(predicted.end.height, ball.height, 1e-3f);
    EXPECT_NEAR(predicted.turned, std::fmod(ball.rotation - rotation0 + 360.0f, 360.0f), 1e-2f);
    EXPECT_NEAR(predicted.end.turnSpeed, ball.rotationSpeed.curSpeed, 1e-3f);
    EXPECT_GT(predicted.turned, 20.0f);
}

// A ball turning at full speed at distance 20, a part a little ahead on its way: the planner
// lets go before a deadly one and keeps the finger down for a score ball.
TEST(AutoplayPlanner, LetsGoBeforeADeadlyPartAndHoldsForAScoreBall) {
    BallRules rules;
    BallState ball;
    ball.height = 20;
    ball.velocity = 0;
    ball.turnSpeed = rules.maxRotationSpeed;
    const std::vector<TouchPlan> plans = {{0, 1e9f}, {0, 0}, {0.3f, 1e9f}};
    struct Case {
        const char* name;
        PartEffect effect;
        float aheadDegrees;
        bool wantsHold;
    };
    const Case cases[] = {
        {"deadly box just ahead", PartEffect::Deadly, 25, false},
        {"deadly box farther on", PartEffect::Deadly, 60, false},
        {"score ball just ahead", PartEffect::Bounce, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldSnapshot field;
        FieldPart part;
        const float r = c.aheadDegrees * 0.017453292f;
        // Where the held ball will be: its distance falls a little on the way.
        const float t = c.aheadDegrees / rules.maxRotationSpeed;
        const float h = 20 - 0.25f * rules.gravity * t * t;
        part.cx = h * std::sin(r);
        part.cz = h * std::cos(r);
        part.effect = c.effect;
        part.box = c.effect == PartEffect::Deadly;
        part.hx = part.hz = part.box ? 1.0f : 0;
        part.radius = part.box ? 0 : 0.5f;
        part.points = 1;
        field.parts.push_back(part);
        field.owners = 1;
        field.Prepare(ball.rotation, 1.0f, rules.radius);
        AutoplayPlanner planner(PlannerOptions{.reactionSeconds = 0});
        const int chosen = planner.Choose(rules, ball, field, plans, kDt);
        EXPECT_EQ(plans[static_cast<size_t>(chosen)].Touching(0), c.wantsHold);
    }
}

// The finger follows a decision only after the reaction time, counted in frames of play.
TEST(AutoplayPlanner, TheFingerMovesOnlyAfterTheReactionTime) {
    for (float reaction : {0.0f, 0.15f, 0.3f}) {
        SCOPED_TRACE(reaction);
        QuietRun run;
        AutoplayPlanner planner(PlannerOptions{.reactionSeconds = reaction});
        const int frames = static_cast<int>(std::lround(reaction / kDt));
        // An empty field and the ball at rest: turning is all there is to gain, so the
        // first decision is to hold.
        for (int k = 0; k < frames; ++k) {
            ASSERT_FALSE(planner.WantsTouch(run.sim.engine())) << "frame " << k;
            run.sim.Step();
        }
        EXPECT_TRUE(planner.WantsTouch(run.sim.engine()));
        EXPECT_GE(planner.decisions(), 1u);
    }
}

TEST(AutoplayPlanner, TheSimulatorChoosesTheBotAndItsReaction) {
    struct Case {
        std::vector<std::string> args;
        bool ok, autoplay, weak;
        float reaction;
    };
    const Case cases[] = {
        {{"--autoplay"}, true, true, false, 0.15f},
        {{"--autoplay=planner", "--reaction", "0.3"}, true, true, false, 0.3f},
        {{"--autoplay=weak"}, true, true, true, 0.15f},
        {{"--reaction", "0"}, true, false, false, 0.0f},
        {{"--reaction", "-0.1"}, false, false, false, 0},
        {{"--reaction", "2"}, false, false, false, 0},
        {{"--reaction"}, false, false, false, 0},
        {{"--autoplay=strong"}, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        SimOptions o;
        std::string error;
        ASSERT_EQ(ParseSimArguments(c.args, o, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(o.autoplay, c.autoplay);
        EXPECT_EQ(o.weakBot, c.weak);
        EXPECT_FLOAT_EQ(o.reactionSeconds, c.reaction);
    }
}

TEST(AutoplayPlanner, SameSeedGivesTheSameTrace) {
    const fs::path dir =
        fs::temp_directory_path() / ("spinhole-planner-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        SimOptions o;
        o.seed = 11;
        o.seconds = 30;
        o.autoplay = true;
        o.scene = "Start";
        o.traceFile = (dir / ("trace" + std::to_string(i) + ".jsonl")).string();
        Simulator(o).Run();
        traces[i] = eng::ReadTextFile(o.traceFile).value_or("");
    }
    EXPECT_GT(traces[0].size(), 1000u);
    EXPECT_EQ(traces[0], traces[1]);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace spinhole::sim
