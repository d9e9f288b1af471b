// The analytics stand-in's cost on the main thread: one custom event with the run map while
// the worker writes to a real file, and the same while the disk never answers (the queue
// fills, then every event is a counted drop); and the worker's side, a 32-line batch
// appended to the file. Prints ns per call, heap allocations per call and the share of
// events dropped.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include <unistd.h>

#include "sdk/analytics/event_file.h"
#include "sdk/analytics/local_analytics.h"
#include "support/alloc_counter.h"

namespace {

using namespace spinhole;
namespace fs = std::filesystem;

const sdk::EventParams kRunMap = {
    {"score", "300-350"}, {"round", "10"}, {"level", "2"}, {"hasRelife", "False"}};

struct TempDir {
    fs::path path =
        fs::temp_directory_path() / ("spinhole-analytics-bench-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// A disk that never finishes a write until the benchmark ends.
class StuckSink : public sdk::EventSink {
public:
    void Append(const std::vector<std::string>&) override {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return done_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        done_ = true;
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
};

void Report(benchmark::State& state, uint64_t allocations, const sdk::EventWriterStats& stats) {
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    const double sent = static_cast<double>(stats.accepted + stats.dropped);
    state.counters["dropped"] = sent > 0 ? static_cast<double>(stats.dropped) / sent : 0.0;
}

void BM_CustomEventWithTheWorkerWriting(benchmark::State& state) {
    TempDir dir;
    sdk::LocalAnalyticsOptions options;
    options.dataDir = dir.path.string();
    options.writer = sdk::EventWriterKind::Background;
    options.fileSizeCap = 64u << 20;
    sdk::LocalAnalytics analytics(options);
    analytics.Start("bench", "local");
    bench::AllocationScope scope;
    for (auto _ : state) analytics.CustomEvent("游戏结束", &kRunMap);
    const uint64_t allocations = scope.count();
    analytics.End();
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    const auto stats = analytics.writerStats();
    const double sent = static_cast<double>(stats.accepted + stats.dropped);
    state.counters["dropped"] = sent > 0 ? static_cast<double>(stats.dropped) / sent : 0.0;
}
BENCHMARK(BM_CustomEventWithTheWorkerWriting);

void BM_CustomEventWhileTheDiskIsStuck(benchmark::State& state) {
    StuckSink sink;
    sdk::LocalAnalyticsOptions options;
    options.writer = sdk::EventWriterKind::Background;
    options.sink = &sink;
    sdk::LocalAnalytics analytics(options);
    analytics.Start("bench", "local");
    bench::AllocationScope scope;
    for (auto _ : state) analytics.CustomEvent("游戏结束", &kRunMap);
    Report(state, scope.count(), analytics.writerStats());
    sink.Release();
    analytics.End();
}
BENCHMARK(BM_CustomEventWhileTheDiskIsStuck);

void BM_AppendBatchToFile(benchmark::State& state) {
    TempDir dir;
    sdk::EventFile file((dir.path / "analytics.jsonl").string(), 1u << 20);
    const std::vector<std::string> batch(
        32, R"({"time":"2026-05-01T12:00:00.250Z","deviceId":"0123456789abcdef0123456789abcdef",)"
            R"("eventId":"游戏结束","params":{"score":"300-350","round":"10","level":"2",)"
            R"("hasRelife":"False"}})");
    for (auto _ : state) file.Append(batch);
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_AppendBatchToFile);

}  // namespace

BENCHMARK_MAIN();
