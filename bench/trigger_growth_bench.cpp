// How the trigger pass grows with the field: N colliders at the density of a full field (300
// on a disc of radius 50: two thirds score balls, a quarter barrier boxes in pairs, the rest
// rigidbody movers), with 20 movers and with N/15 of them, for N from 100 to 10,000. Every
// object circles the centre between passes (the movers fast), so the pass renews what moved;
// only the pass itself is measured.
//
// Prints nanoseconds per collider for each field (manual time around Physics::Step alone).
// For exact instructions per collider (scripts/trigger-growth runs this for every field):
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
//       bench/trigger_growth_bench --colliders 1000 --movers 66 --passes 20
// which collects inside the measured passes only and prints the count to divide by.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <valgrind/callgrind.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/foundation/game_layers.h"

namespace {

constexpr int kWarmUpPasses = 10;
constexpr int64_t kColliderCounts[] = {100, 300, 1000, 3000, 10000};
constexpr int64_t kFewMovers = 20;

struct ContactCounter : eng::Component {
    void OnTriggerEnter(eng::Collider*) override { ++entries; }
    static inline uint64_t entries = 0;
};

// Deterministic spread without the shared random source: a full mix of the index and the
// salt, so that neighbouring indices (the movers come last) land far apart.
float Spread(int i, int salt) {
    uint64_t h =
        (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(salt);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9u;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebu;
    h ^= h >> 31;
    return static_cast<float>(h >> 40) / static_cast<float>(1 << 24);
}

// A top-level object circling the centre by a fixed turn per pass.
struct Orbiter {
    eng::Transform* transform;
    float distance;
    float sin, cos;          // of the angle around the centre
    float turnSin, turnCos;  // of the turn per pass
    void Step() {
        const float s = sin * turnCos + cos * turnSin;
        cos = cos * turnCos - sin * turnSin;
        sin = s;
        transform->SetPosition({distance * sin, 0, distance * cos});
    }
};

class GrowthField {
public:
    GrowthField(int colliders, int movers) {
        const int scoreBall = spinhole::GameLayer("ScoreBall");
        const int barrier = spinhole::GameLayer("Barrier");
        const int player = spinhole::GameLayer("Player");
        const float radius = 50.0f * std::sqrt(static_cast<float>(colliders) / 300.0f);
        const int passive = colliders - movers;
        const int boxes = (passive / 4) & ~1;  // in pairs
        const int balls = passive - boxes;
        int made = 0;
        for (int i = 0; made < colliders; ++i) {
            const float distance = 4 + (radius - 5) * std::sqrt(Spread(i, 1));
            const float angle = 6.2832f * Spread(i, 2);
            auto* go = engine_.CreateGameObject("item");
            float speed = 0.05f + 0.1f * Spread(i, 3);
            if (made < balls) {
                go->SetLayer(scoreBall);
                go->AddComponent<eng::SphereCollider>(0.6f + 0.6f * Spread(i, 4));
                go->AddComponent<ContactCounter>();
                ++made;
            } else if (made < balls + boxes) {
                go->transform()->SetEulerAngles({0, 57.3f * angle, 0});
                for (const float z : {0.0f, 1.0f}) {  // life box, then dead box
                    auto* box = engine_.CreateGameObject("box", go->transform());
                    box->SetLayer(barrier);
                    box->transform()->SetLocalPosition({0, 0, z});
                    box->AddComponent<eng::BoxCollider>(glm::vec3(2, 1, 0.8f));
                    box->AddComponent<ContactCounter>();
                    ++made;
                }
            } else {
                go->SetLayer(player);
                go->AddComponent<eng::Rigidbody>();
                go->AddComponent<eng::SphereCollider>(0.5f);
                go->AddComponent<ContactCounter>();
                speed = (1.0f + Spread(i, 5)) * 50.0f / radius;  // the same pace on any field
                ++made;
            }
            const float turn = speed / 60.0f;
            orbiters_.push_back({go->transform(), distance, std::sin(angle), std::cos(angle),
                                 std::sin(turn), std::cos(turn)});
            orbiters_.back().Step();
        }
        for (int i = 0; i < kWarmUpPasses; ++i) Pass();
    }
    void Move() {
        for (Orbiter& o : orbiters_) o.Step();
    }
    void Pass() {
        Move();
        physics().Step();
    }
    eng::Physics& physics() { return engine_.physics(); }

private:
    eng::Engine engine_;
    std::vector<Orbiter> orbiters_;
};

int Movers(int64_t colliders, int64_t movers) {
    return static_cast<int>(movers > 0 ? movers : colliders / 15);
}

// Args: colliders, movers (0: a fifteenth of the colliders).
void BM_TriggerPassGrowth(benchmark::State& state) {
    const auto colliders = static_cast<int>(state.range(0));
    const int movers = Movers(state.range(0), state.range(1));
    GrowthField field(colliders, movers);
    using Clock = std::chrono::steady_clock;
    const uint64_t entriesBefore = ContactCounter::entries;
    int64_t passes = 0;
    double seconds = 0;
    for (auto _ : state) {
        field.Move();
        const auto start = Clock::now();
        field.physics().Step();
        const double pass = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(pass);
        seconds += pass;
        ++passes;
    }
    state.SetLabel(std::to_string(movers) + " movers");
    state.counters["ns_per_collider"] =
        1e9 * seconds / static_cast<double>(std::max<int64_t>(passes, 1) * colliders);
    state.counters["contacts"] = static_cast<double>(field.physics().contacts().size());
    state.counters["entries_per_pass"] =
        static_cast<double>(ContactCounter::entries - entriesBefore) /
        static_cast<double>(std::max<int64_t>(passes, 1));
}

void GrowthSeries(benchmark::internal::Benchmark* b) {
    for (const int64_t movers : {kFewMovers, int64_t{0}})
        for (const int64_t colliders : kColliderCounts) b->Args({colliders, movers});
}
BENCHMARK(BM_TriggerPassGrowth)
    ->Apply(GrowthSeries)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// `passes` passes of one field, collecting instructions inside Physics::Step only.
int RunPasses(int colliders, int movers, int passes) {
    if (colliders < 1 || movers < 0 || movers > colliders || passes < 1) {
        std::fprintf(stderr, "trigger_growth_bench: bad field or pass count\n");
        return 2;
    }
    GrowthField field(colliders, movers);
    CALLGRIND_START_INSTRUMENTATION;  // no-ops outside valgrind
    for (int i = 0; i < passes; ++i) {
        field.Move();
        CALLGRIND_TOGGLE_COLLECT;
        field.physics().Step();
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%d colliders, %d movers, %d passes, %zu contacts\n", colliders, movers, passes,
                field.physics().contacts().size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int colliders = 0, movers = -1, passes = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--colliders") == 0) colliders = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--movers") == 0) movers = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--passes") == 0) passes = std::atoi(argv[i + 1]);
    }
    if (colliders != 0 || passes != 0)
        return RunPasses(colliders, movers < 0 ? Movers(colliders, 0) : movers, passes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
