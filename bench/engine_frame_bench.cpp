// A headless field at full load, stepped by the engine frame: 500 scene objects that each
// move a little every frame, 300 of them carrying trigger colliders on a disc of radius 50
// (score balls, barriers with a life box and a dead box, and a few rigidbody movers: the
// player ball and burst fragments), a magnet querying the score balls every frame, 100
// endless tweens and 50 timed routines.
//
// Prints the time per frame and the heap allocations per frame once warm (expected 0), and
// the trigger pass alone with the grid against the pass over every pair. Where Box2D is
// installed, the same colliders (as they stand after the warm-up) also become sensor
// fixtures of a Box2D world, stepped once per iteration, and the end of the run prints how
// many times faster the engine frame and the trigger pass are than that step.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if SPINHOLE_HAS_BOX2D
#include <box2d/box2d.h>
#endif

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "game/foundation/game_layers.h"
#include "support/alloc_counter.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kFieldRadius = 50.0f;
constexpr int kObjects = 500;
constexpr int kScoreBalls = 200;
constexpr int kBarriers = 40;  // two boxes each
constexpr int kMovers = 20;    // with a rigidbody
constexpr int kTweens = 100;
constexpr int kRoutines = 50;

// Circles the centre at its own distance and speed, breathing in and out a little. Both
// turns are rotations by a fixed step, worked out again only when the step changes, as a
// game would move a field object: the frame then weighs the engine's work rather than three
// calls into the maths library per object (a quarter of the frame when it made them).
struct Orbit : eng::Component {
    Orbit(float distance, float angle, float speed)
        : distance_(distance), direction_{std::sin(angle), std::cos(angle)}, speed_(speed) {}
    void Update() override {
        const float dt = eng::Time::deltaTime();
        if (dt != step_) {
            step_ = dt;
            turn_ = {std::sin(speed_ * dt), std::cos(speed_ * dt)};
            breathTurn_ = {std::sin(dt), std::cos(dt)};
        }
        direction_ = Turned(direction_, turn_);
        breath_ = Turned(breath_, breathTurn_);
        const float d = distance_ + 0.5f * breath_.x;
        transform()->SetPosition({d * direction_.x, 0, d * direction_.y});
    }
    // (sin a, cos a) turned by (sin b, cos b): (sin(a + b), cos(a + b)).
    static glm::vec2 Turned(const glm::vec2& a, const glm::vec2& b) {
        return {a.x * b.y + a.y * b.x, a.y * b.y - a.x * b.x};
    }
    float distance_;
    glm::vec2 direction_;  // (sin, cos) of the angle around the centre
    glm::vec2 breath_{0.0f, 1.0f};
    float speed_;
    float step_ = 0;
    glm::vec2 turn_{0.0f, 1.0f}, breathTurn_{0.0f, 1.0f};
};

struct ContactCounter : eng::Component {
    void OnTriggerEnter(eng::Collider*) override { ++entries; }
    static inline uint64_t entries = 0;
};

// Pulls nothing: only the per-frame sphere query of the magnet, into its 20 slots.
struct MagnetQuery : eng::Component {
    void Update() override {
        found = eng::Physics::OverlapSphereNonAlloc(transform()->position(), 10, slots, 20, mask);
    }
    eng::Collider* slots[20] = {};
    eng::LayerMask mask = eng::LayerMask::GetMask({"ScoreBall"});
    int found = 0;
};

eng::Routine Ticker(int* ticks) {
    for (;;) {
        co_await eng::WaitForSeconds{0.1f};
        ++*ticks;
        co_await eng::NextFrame{};
    }
}

struct RoutineHost : eng::Component {
    void Start() override { StartCoroutine(Ticker(&ticks)); }
    int ticks = 0;
};

// Deterministic spread without the shared random source (the scene must not depend on it).
float Spread(int i, int salt) {
    const uint32_t h = static_cast<uint32_t>(i * 2654435761u) ^ static_cast<uint32_t>(salt * 40503);
    return static_cast<float>((h >> 8) & 0xffff) / 65535.0f;
}

// The colliders of the field, for the Box2D copy.
struct FieldCollider {
    eng::Collider* collider;
    bool mover;
};

void BuildField(eng::Engine& engine, std::vector<FieldCollider>& colliders) {
    // The game's layers (the magnet's query below asks for score balls by name).
    const int scoreBall = spinhole::GameLayer("ScoreBall");
    const int barrier = spinhole::GameLayer("Barrier");
    const int player = spinhole::GameLayer("Player");
    int colliderObjects = 0;
    for (int i = 0; i < kObjects; ++i) {
        const float distance = 4 + (kFieldRadius - 5) * std::sqrt(Spread(i, 1));
        const float angle = 6.2832f * Spread(i, 2);
        auto* go = engine.CreateGameObject("item");
        go->transform()->SetPosition({distance * std::sin(angle), 0, distance * std::cos(angle)});
        float speed = 0.05f + 0.1f * Spread(i, 3);
        if (colliderObjects < kScoreBalls) {
            go->SetLayer(scoreBall);
            colliders.push_back(
                {go->AddComponent<eng::SphereCollider>(0.6f + 0.6f * Spread(i, 4)), false});
            go->AddComponent<ContactCounter>();
            ++colliderObjects;
        } else if (colliderObjects < kScoreBalls + 2 * kBarriers) {
            go->transform()->SetEulerAngles({0, glm::degrees(angle), 0});
            for (const float z : {0.0f, 1.0f}) {  // life box, then dead box
                auto* box =
                    engine.CreateGameObject(z == 0 ? "LifeBox" : "DeadBox", go->transform());
                box->SetLayer(barrier);
                box->transform()->SetLocalPosition({0, 0, z});
                colliders.push_back(
                    {box->AddComponent<eng::BoxCollider>(glm::vec3(2, 1, 0.8f)), false});
                box->AddComponent<ContactCounter>();
                ++colliderObjects;
            }
        } else if (colliderObjects < kScoreBalls + 2 * kBarriers + kMovers) {
            go->SetLayer(player);
            go->AddComponent<eng::Rigidbody>();
            colliders.push_back({go->AddComponent<eng::SphereCollider>(0.5f), true});
            go->AddComponent<ContactCounter>();
            if (colliderObjects == kScoreBalls + 2 * kBarriers) go->AddComponent<MagnetQuery>();
            speed = 1.0f + Spread(i, 5);  // movers sweep through the field
            ++colliderObjects;
        } else if (i < kObjects - kRoutines) {
            if (engine.tweens().ActiveCount() < kTweens)
                eng::Tweens::Scale(go->transform(), 1.3f, 0.4f + Spread(i, 6))
                    .SetLoops(-1, eng::LoopType::Yoyo);
        } else {
            go->AddComponent<RoutineHost>();
        }
        go->AddComponent<Orbit>(distance, angle, speed);
    }
}

struct Field {
    Field() {
        BuildField(engine, colliders);
        for (int i = 0; i < 240; ++i) engine.Frame(kFrame);  // warm-up: every buffer at size
    }
    eng::Engine engine;
    std::vector<FieldCollider> colliders;
};

void BM_EngineFrame(benchmark::State& state) {
    Field field;
    eng::Engine& engine = field.engine;
    uint64_t allocations = 0;
    int64_t frames = 0;
    const uint64_t entriesBefore = ContactCounter::entries;
    for (auto _ : state) {
        bench::AllocationScope scope;
        engine.Frame(kFrame);
        allocations += scope.count();
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["entries_per_frame"] =
        static_cast<double>(ContactCounter::entries - entriesBefore) / n;
    state.counters["colliders"] = static_cast<double>(engine.physics().colliderCount());
    state.counters["tweens"] = engine.tweens().ActiveCount();
    state.counters["routines"] = static_cast<double>(engine.scheduler().routineCount());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The trigger pass alone over the same colliders (placed as after the warm-up).
void BM_TriggerPass(benchmark::State& state) {
    Field field;
    eng::Physics& physics = field.engine.physics();
    physics.SetBroadphase(state.range(0) == 0 ? eng::Broadphase::Grid : eng::Broadphase::AllPairs);
    physics.Step();
    uint64_t allocations = 0;
    int64_t passes = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        physics.Step();
        allocations += scope.count();
        ++passes;
    }
    state.SetLabel(state.range(0) == 0 ? "grid" : "all pairs");
    state.counters["allocs_per_pass"] =
        static_cast<double>(allocations) / static_cast<double>(passes);
    state.counters["contacts"] = static_cast<double>(physics.contacts().size());
}
BENCHMARK(BM_TriggerPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if SPINHOLE_HAS_BOX2D
// The same colliders as sensor fixtures of a Box2D world on the x-z plane: spheres as
// circles, boxes as turned boxes. The movers are dynamic bodies (Box2D only pairs a dynamic
// body with others, as the engine only pairs a rigidbody with others); the rest are
// kinematic. Every body moves at the speed of its orbit, turning back every second, so the
// broad phase has as much to follow as the engine's trigger pass.
struct BeginCounter : b2ContactListener {
    void BeginContact(b2Contact*) override { ++begins; }
    uint64_t begins = 0;
};

struct Box2DField {
    explicit Box2DField(const Field& field) : world(b2Vec2(0, 0)) {
        world.SetContactListener(&listener);
        for (const FieldCollider& fc : field.colliders) {
            const eng::WorldShape& shape = fc.collider->worldShape();
            b2BodyDef def;
            def.type = fc.mover ? b2_dynamicBody : b2_kinematicBody;
            def.position.Set(shape.center.x, shape.center.z);
            def.angle = std::atan2(shape.axes[0].z, shape.axes[0].x);
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fixture;
            fixture.isSensor = true;
            fixture.density = 1.0f;
            b2CircleShape circle;
            b2PolygonShape box;
            if (shape.kind == eng::WorldShape::Kind::Sphere) {
                circle.m_radius = shape.radius;
                fixture.shape = &circle;
            } else {
                box.SetAsBox(shape.halfExtents.x, shape.halfExtents.z);
                fixture.shape = &box;
            }
            body->CreateFixture(&fixture);
            // Tangential speed of the orbit the engine's object follows.
            const float distance =
                std::sqrt(shape.center.x * shape.center.x + shape.center.z * shape.center.z);
            const float speed = (fc.mover ? 1.5f : 0.1f) * distance;
            const b2Vec2 tangent(shape.center.z / std::max(distance, 1e-3f),
                                 -shape.center.x / std::max(distance, 1e-3f));
            body->SetLinearVelocity(speed * tangent);
            bodies.push_back(body);
        }
        world.Step(kFrame, 8, 3);
    }
    void Step() {
        if (++steps % 60 == 0)
            for (b2Body* body : bodies) body->SetLinearVelocity(-body->GetLinearVelocity());
        world.Step(kFrame, 8, 3);
    }
    b2World world;
    BeginCounter listener;
    std::vector<b2Body*> bodies;
    uint64_t steps = 0;
};

void BM_Box2DStep(benchmark::State& state) {
    Field field;
    Box2DField box2d(field);
    for (auto _ : state) box2d.Step();
    state.counters["bodies"] = static_cast<double>(box2d.world.GetBodyCount());
    state.counters["begins_per_step"] =
        static_cast<double>(box2d.listener.begins) / static_cast<double>(box2d.steps);
}
BENCHMARK(BM_Box2DStep)->Unit(benchmark::kMicrosecond);

// The engine frame and the Box2D step in turn, a few of each per iteration, so that a host
// whose speed drifts (a shared machine) slows both alike: the ratio of the two sums is the
// figure to quote. Each side steps its own copy of the field, as in the runs above.
void BM_FrameAgainstStep(benchmark::State& state) {
    Field field;
    Box2DField box2d(field);  // a copy of the field as it stands after the warm-up
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 8;
    Clock::duration frames{}, steps{};
    int64_t batches = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) field.engine.Frame(kFrame);
        const auto framesDone = Clock::now();
        for (int i = 0; i < kBatch; ++i) box2d.Step();
        steps += Clock::now() - framesDone;
        frames += framesDone - start;
        ++batches;
    }
    const double n = static_cast<double>(batches * kBatch);
    const auto micros = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    state.counters["frame_us"] = micros(frames) / n;
    state.counters["step_us"] = micros(steps) / n;
    state.counters["ratio"] = micros(steps) / std::max(micros(frames), 1e-9);
}
BENCHMARK(BM_FrameAgainstStep)->Unit(benchmark::kMicrosecond);
#endif

// The console output, and the time per iteration of each run kept for the comparison.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.iterations > 0) {
                perIteration_[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
                for (const auto& [key, counter] : run.counters)
                    counters_[run.benchmark_name() + "." + key] = counter.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double PerIteration(const std::string& name) const { return Find(perIteration_, name); }
    double Counter(const std::string& name) const { return Find(counters_, name); }

private:
    static double Find(const std::map<std::string, double>& values, const std::string& name) {
        auto it = values.find(name);
        return it == values.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> perIteration_;
    std::map<std::string, double> counters_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
#if SPINHOLE_HAS_BOX2D
    const double step = reporter.PerIteration("BM_Box2DStep");
    const std::pair<const char*, const char*> ours[] = {
        {"engine frame", "BM_EngineFrame"},
        {"trigger pass (grid)", "BM_TriggerPass/0"},
    };
    for (const auto& [what, name] : ours) {
        const double t = reporter.PerIteration(name);
        if (step > 0 && t > 0)
            std::printf("%-20s %8.2f us, %6.1f times faster than one b2World::Step (%.2f us)\n",
                        what, t * 1e6, step / t, step * 1e6);
    }
    if (const double ratio = reporter.Counter("BM_FrameAgainstStep.ratio"); ratio > 0)
        std::printf("in turn: engine frame %.2f us, b2World::Step %.2f us: %.1f times faster\n",
                    reporter.Counter("BM_FrameAgainstStep.frame_us"),
                    reporter.Counter("BM_FrameAgainstStep.step_us"), ratio);
#else
    std::printf("Box2D not found at build time: no comparison\n");
#endif
    return 0;
}
