/*
 * Checks a queue through which other threads hand actions to the main thread, where a frame runs
 * them in the order they were queued. The dispatcher that drains the queue is a component in the
 * engine's world, so CreateIns needs a live engine, and the dispatcher goes when that engine goes.
 * Step advances one frame and so triggers one drain. The actions run inside Step on the test's own
 * thread, which is why the lists they fill need no lock.
 */
#include "game/foundation/thread_util.h"

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace spinhole {
namespace {

class ThreadUtilTest : public ::testing::Test {
protected:
    // The engine member is already built at this point, so the dispatcher has a world to live in
    // before a test queues its first action.
    void SetUp() override { ThreadUtil::CreateIns(); }
    void Step() { engine.Frame(1.0f / 120); }
    // Skips objects that are no longer alive, since a destroyed duplicate can stay among the roots
    // until a frame removes it.
    int CountDispatcherObjects() const {
        int n = 0;
        for (const eng::GameObject* root : engine.roots())
            if (root->IsAlive() && root->name() == "ThreadUtil") ++n;
        return n;
    }

    eng::Engine engine;
    std::vector<std::string> ran;  // main thread only
};

TEST_F(ThreadUtilTest, QueuedActionsRunAtTheNextFrameInQueuingOrder) {
    // Three actions from two threads, one after the other, between two frames.
    std::thread([&] { ThreadUtil::RunInMainThread([&] { ran.push_back("a"); }); }).join();
    // Joining each thread before the next one starts fixes the queuing order; without it a, b and
    // c could arrive in a different order on each run.
    std::thread([&] { ThreadUtil::RunInMainThread([&] { ran.push_back("b"); }); }).join();
    std::thread([&] { ThreadUtil::RunInMainThread([&] { ran.push_back("c"); }); }).join();
    EXPECT_TRUE(ran.empty());
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    Step();
    EXPECT_EQ(ran.size(), 3u);  // each runs once
}

TEST_F(ThreadUtilTest, ActionQueuedByAnActionWaitsForTheNextFrame) {
    ThreadUtil::RunInMainThread([&] {
        ran.push_back("first");
        // Queued while the batch is being drained, so it belongs to the next batch. An action that
        // keeps queuing itself thus cannot hold a frame forever.
        ThreadUtil::RunInMainThread([&] { ran.push_back("second"); });
    });
    Step();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ThreadUtilTest, ThrowingActionIsLoggedAndTheBatchGoesOn) {
    eng::TestLogSink log;
    ThreadUtil::RunInMainThread([&] { ran.push_back("before"); });
    ThreadUtil::RunInMainThread([] { throw std::runtime_error("ad SDK answer malformed"); });
    ThreadUtil::RunInMainThread([&] { ran.push_back("after"); });
    ThreadUtil::RunInMainThread({});  // an empty action is not queued
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
    // The whole log is compared, so the throw gives exactly one line and the empty action gives
    // none.
    EXPECT_EQ(log.lines(),
              (std::vector<eng::TestLogSink::Line>{
                  {eng::LogLevel::Error,
                   "ThreadUtil: a main-thread action failed: ad SDK answer malformed"}}));
}

TEST_F(ThreadUtilTest, ProducersOnManyThreadsLoseNothingAndKeepTheirOrder) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 2000;
    std::vector<std::vector<int>> received(kProducers);  // written by actions: main thread
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        // The producer number is captured by value because the loop variable changes while the
        // thread runs. What is captured by reference outlives the threads, which are joined below.
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
                ThreadUtil::RunInMainThread([&received, p, i] { received[p].push_back(i); });
            // Raised only after the thread's last action is queued, so once the count is complete
            // nothing more can arrive.
            finished.fetch_add(1);
        });
    }
    // Frames run while the producers are still queuing.
    while (finished.load() < kProducers) Step();
    // The last frame of the loop may have drained before the final actions came in. One more frame
    // after the joins picks up whatever is left.
    for (auto& t : producers) t.join();
    Step();

    // Order is promised within one producer only; how the producers interleave is left open.
    for (int p = 0; p < kProducers; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(received[p].size(), static_cast<size_t>(kPerProducer));
        for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(received[p][i], i);
    }
}

// Stress: 8 producers queue 100,000 actions each while frames drain; every 1,000th action
// throws. None is lost, each producer's order holds, every throw is logged once with its own
// message, and the rest of its batch still runs.
TEST_F(ThreadUtilTest, EightProducersOfAHundredThousandActionsWithThrowingOnesMixedIn) {
    constexpr int kProducers = 8;
    constexpr int kPerProducer = 100000;
    constexpr int kThrowEvery = 1000;
    eng::TestLogSink log;  // the actions, and so the log lines, run on this thread
    std::vector<std::vector<int>> received(kProducers);
    for (auto& r : received) r.reserve(kPerProducer);
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                // True for 999, 1999 and so on up to 99999, which makes 100 throwing actions per
                // producer.
                if (i % kThrowEvery == kThrowEvery - 1)
                    ThreadUtil::RunInMainThread([p, i] {
                        throw std::runtime_error(std::to_string(p) + "/" + std::to_string(i));
                    });
                else
                    ThreadUtil::RunInMainThread([&received, p, i] { received[p].push_back(i); });
            }
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kProducers) Step();  // drains run while producers queue
    for (auto& t : producers) t.join();
    Step();

    for (int p = 0; p < kProducers; ++p) {
        SCOPED_TRACE(p);
        // 100,000 less the 100 that throw leaves 99,900 recorded numbers.
        ASSERT_EQ(received[p].size(),
                  static_cast<size_t>(kPerProducer - kPerProducer / kThrowEvery));
        int expected = 0;
        for (int got : received[p]) {
            // Steps over the number that threw: after 998 the expected value becomes 999, is
            // raised to 1000, and the next recorded number has to be 1000.
            if (expected % kThrowEvery == kThrowEvery - 1) ++expected;  // the throwing one
            ASSERT_EQ(got, expected);
            ++expected;
        }
    }
    // 8 producers with 100 throws each give 800 error lines.
    ASSERT_EQ(log.Count(eng::LogLevel::Error), kProducers * (kPerProducer / kThrowEvery));
    std::set<std::string> messages;
    // Each message carries its producer and index, so 800 different texts in 800 lines prove that
    // no throw was logged twice in place of another.
    for (const auto& line : log.lines()) messages.insert(line.text);
    EXPECT_EQ(messages.size(), static_cast<size_t>(kProducers * (kPerProducer / kThrowEvery)));
    EXPECT_TRUE(messages.contains("ThreadUtil: a main-thread action failed: 7/99999"));
}

TEST_F(ThreadUtilTest, OneDispatcherThatSurvivesSceneLoads) {
    ThreadUtil* first = ThreadUtil::instance();
    // A second call finds the dispatcher in place and must neither replace it nor add an object.
    ThreadUtil::CreateIns();
    EXPECT_EQ(ThreadUtil::instance(), first);
    EXPECT_EQ(CountDispatcherObjects(), 1);

    // A scene that brings its own dispatcher: the newcomer removes itself.
    engine.scenes().Register("Start", [](eng::Engine& e) {
        e.CreateGameObject("ThreadUtil")->AddComponent<ThreadUtil>();
    });
    int queuedDuringLoad = 0;
    // Queues from inside the scene's builder, so the action has to survive the change of scene and
    // still run within the same Step.
    engine.scenes().Register(
        "Game", [&](eng::Engine&) { ThreadUtil::RunInMainThread([&] { ++queuedDuringLoad; }); });
    engine.scenes().LoadScene("Start");
    Step();
    EXPECT_EQ(ThreadUtil::instance(), first);
    EXPECT_EQ(CountDispatcherObjects(), 1);

    engine.scenes().LoadScene("Game");
    Step();
    EXPECT_EQ(queuedDuringLoad, 1);
    EXPECT_EQ(ThreadUtil::instance(), first);
}

// An action may refer to things that end with its world, so a later engine must not run it. The
// counter lives outside both engines, which makes a leftover action visible as 1.
TEST(ThreadUtilShutdownTest, ActionsLeftAtShutdownAreDroppedWithTheirWorld) {
    int ran = 0;
    {
        eng::Engine engine;
        ThreadUtil::CreateIns();
        ThreadUtil::RunInMainThread([&] { ++ran; });
    }
    EXPECT_EQ(ThreadUtil::instance(), nullptr);
    eng::Engine engine;
    ThreadUtil::CreateIns();
    engine.Frame(1.0f / 120);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace spinhole
