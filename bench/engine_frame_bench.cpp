// A headless field at full load, stepped by the engine frame: 500 scene objects that each
// move a little every frame, 300 of them carrying trigger colliders on a disc of radius 50
// (score balls, barriers with a life box and a dead box, and a few rigidbody movers: the
// player ball and burst fragments), a magnet querying the score balls every frame, 100
// endless tweens and 50 timed routines.
//
// Prints the time per frame and the heap allocations per frame once warm (expected 0), and
// the trigger pass alone with the grid against the pass over every pair.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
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

// Circles the centre at its own distance and speed, breathing in and out a little.
struct Orbit : eng::Component {
    Orbit(float distance, float angle, float speed)
        : distance_(distance), angle_(angle), speed_(speed) {}
    void Update() override {
        angle_ += speed_ * eng::Time::deltaTime();
        phase_ += eng::Time::deltaTime();
        const float d = distance_ + 0.5f * std::sin(phase_);
        transform()->SetPosition({d * std::sin(angle_), 0, d * std::cos(angle_)});
    }
    float distance_, angle_, speed_, phase_ = 0;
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

void BuildField(eng::Engine& engine) {
    const int scoreBall = eng::Layers::NameToLayer("ScoreBall");
    const int barrier = eng::Layers::NameToLayer("Barrier");
    const int player = eng::Layers::NameToLayer("Player");
    int colliderObjects = 0;
    for (int i = 0; i < kObjects; ++i) {
        const float distance = 4 + (kFieldRadius - 5) * std::sqrt(Spread(i, 1));
        const float angle = 6.2832f * Spread(i, 2);
        auto* go = engine.CreateGameObject("item");
        go->transform()->SetPosition({distance * std::sin(angle), 0, distance * std::cos(angle)});
        float speed = 0.05f + 0.1f * Spread(i, 3);
        if (colliderObjects < kScoreBalls) {
            go->SetLayer(scoreBall);
            go->AddComponent<eng::SphereCollider>(0.6f + 0.6f * Spread(i, 4));
            go->AddComponent<ContactCounter>();
            ++colliderObjects;
        } else if (colliderObjects < kScoreBalls + 2 * kBarriers) {
            go->transform()->SetEulerAngles({0, glm::degrees(angle), 0});
            for (const float z : {0.0f, 1.0f}) {  // life box, then dead box
                auto* box =
                    engine.CreateGameObject(z == 0 ? "LifeBox" : "DeadBox", go->transform());
                box->SetLayer(barrier);
                box->transform()->SetLocalPosition({0, 0, z});
                box->AddComponent<eng::BoxCollider>(glm::vec3(2, 1, 0.8f));
                box->AddComponent<ContactCounter>();
                ++colliderObjects;
            }
        } else if (colliderObjects < kScoreBalls + 2 * kBarriers + kMovers) {
            go->SetLayer(player);
            go->AddComponent<eng::Rigidbody>();
            go->AddComponent<eng::SphereCollider>(0.5f);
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
        BuildField(engine);
        for (int i = 0; i < 240; ++i) engine.Frame(kFrame);  // warm-up: every buffer at size
    }
    eng::Engine engine;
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

}  // namespace

BENCHMARK_MAIN();
