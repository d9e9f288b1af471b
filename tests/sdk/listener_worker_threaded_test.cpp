// The stand-in SDKs' listener worker: calls run at their frame, in posting order, on the
// worker's own thread (or the caller's, pumped form), and Pump returns only once they ran.
#include "sdk/ad_common/listener_worker.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace sdk {
namespace {

// One form of the worker under test. ownThread is the expectation the first test checks: whether
// calls run away from the thread that pumps.
struct Flavour {
    const char* name;
    std::unique_ptr<ListenerWorker> (*make)();
    bool ownThread;
};

class ListenerWorkerThreaded : public ::testing::TestWithParam<Flavour> {};

TEST_P(ListenerWorkerThreaded, DueCallsRunAtTheirFrameInPostingOrderAndPumpWaitsForThem) {
    std::unique_ptr<ListenerWorker> worker = GetParam().make();
    eng::TestLogSink log;
    std::vector<std::string> ran;  // written by the worker while the main thread waits
    std::vector<bool> onMain;
    const auto main = std::this_thread::get_id();
    // Builds a listener that holds its own copy of the name, since the parameter is gone by the
    // time the worker runs it; the vectors and the main thread's id are reached by reference.
    auto call = [&](std::string name) {
        return [&, name] {
            eng::Log::Info("listener " + name);
            ran.push_back(name);
            onMain.push_back(std::this_thread::get_id() == main);
        };
    };
    // Posted first but due last, so posting order alone cannot give the expected result: the first
    // Pump runs both calls of delay 0, the second the call of delay 1, the third this one.
    worker->Post(2, call("late"));
    worker->Post(0, call("first"));
    worker->Post(0, call("second"));
    worker->Post(1, call("next"));
    EXPECT_EQ(worker->pending(), 4);

    worker->Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // Looked up straight after Pump, so a line logged on the worker's thread has to have reached
    // the sink by the time Pump returns.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "listener second")) << "its log line too";
    worker->Pump();
    EXPECT_EQ(ran.back(), "next");
    worker->Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "next", "late"}));
    EXPECT_EQ(worker->pending(), 0);
    worker->Pump();  // nothing due: nothing runs
    EXPECT_EQ(ran.size(), 4u);
    for (bool main_thread : onMain) EXPECT_EQ(main_thread, !GetParam().ownThread);
}

TEST_P(ListenerWorkerThreaded, AThrowingListenerIsLoggedAndTheBatchGoesOn) {
    std::unique_ptr<ListenerWorker> worker = GetParam().make();
    eng::TestLogSink log;
    int after = 0;
    // Both calls are due in the same Pump with the throwing one ahead, so the counter reaches 1
    // only if the exception is caught per call.
    worker->Post(0, [] { throw std::runtime_error("bad ad"); });
    worker->Post(0, [&] { ++after; });
    worker->Pump();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "sdk: a listener call failed: bad ad"));
}

INSTANTIATE_TEST_SUITE_P(Forms, ListenerWorkerThreaded,
                         ::testing::Values(Flavour{"threaded", &MakeListenerWorker, true},
                                           Flavour{"pumped", &MakePumpedListenerWorker, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace sdk
