// The background worker in both forms: jobs run in posting order, Wait returns once the ones
// posted have run, and a job's captures go on the thread that ran it. The threaded form never
// holds the poster up; the pumped form runs nothing until it is pumped or waited for.
#include "engine/platform/os/background_worker.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace eng::os {
namespace {

// Notes the thread that lets go of it: where a job's captures are destroyed.
struct DestroyedOn {
    std::thread::id* where;
    ~DestroyedOn() { *where = std::this_thread::get_id(); }
};

struct Form {
    const char* name;
    std::unique_ptr<BackgroundWorker> (*make)();
    bool ownThread;
};

class BackgroundWorkerForms : public ::testing::TestWithParam<Form> {};

TEST_P(BackgroundWorkerForms, JobsRunInOrderAndWaitSeesThemDoneWithTheirCaptures) {
    std::unique_ptr<BackgroundWorker> worker = GetParam().make();
    EXPECT_EQ(worker->ownThread(), GetParam().ownThread);
    std::vector<int> ran;  // written by the jobs, read after Wait
    std::thread::id ranOn, capturesGoneOn;
    for (int i = 0; i < 100; ++i) worker->Post([&ran, i] { ran.push_back(i); });
    auto held = std::make_shared<DestroyedOn>(DestroyedOn{&capturesGoneOn});
    worker->Post([&ranOn, held = std::move(held)] { ranOn = std::this_thread::get_id(); });
    worker->Wait();

    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(ranOn == std::this_thread::get_id(), !GetParam().ownThread);
    EXPECT_EQ(capturesGoneOn, ranOn) << "the captures go where the job ran, before Wait returns";
}

TEST_P(BackgroundWorkerForms, TheWorkersEndRunsWhatIsStillQueued) {
    int ran = 0;
    {
        std::unique_ptr<BackgroundWorker> worker = GetParam().make();
        for (int i = 0; i < 5; ++i) worker->Post([&ran] { ++ran; });
    }
    EXPECT_EQ(ran, 5);
}

INSTANTIATE_TEST_SUITE_P(Os, BackgroundWorkerForms,
                         ::testing::Values(Form{"Threaded", &MakeBackgroundWorker, true},
                                           Form{"Pumped", &MakePumpedWorker, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BackgroundWorkerThreaded, PostingNeverWaitsForTheJobsBefore) {
    std::unique_ptr<BackgroundWorker> worker = MakeBackgroundWorker();
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    worker->Post([&] {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered; });
    }
    // The first job sits on the worker's thread: these posts come back all the same.
    bool second = false;
    worker->Post([&second] { second = true; });
    worker->Pump();
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    worker->Wait();
    EXPECT_TRUE(second);
}

TEST(BackgroundWorkerPumped, NothingRunsBeforeThePumpOrTheWait) {
    std::unique_ptr<BackgroundWorker> worker = MakePumpedWorker();
    std::vector<std::string> ran;
    worker->Post([&ran] { ran.push_back("a"); });
    EXPECT_TRUE(ran.empty());
    worker->Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    worker->Pump();  // nothing posted: nothing runs again
    worker->Post([&ran] { ran.push_back("b"); });
    worker->Wait();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace eng::os
