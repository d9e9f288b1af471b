// The listener worker's list of due calls: a call that waits while others come due before
// and after it keeps what it captured and runs once, at its own frame.
#include "sdk/ad_common/listener_worker.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace sdk {
namespace {

struct Posting {
    const char* name;
    int delayFrames;
};

struct DueCase {
    const char* name;
    std::vector<Posting> postings;
    // What has run after each pump, in order.
    std::vector<std::vector<std::string>> afterPump;
    friend void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }
};

class ListenerWorkerDueList : public ::testing::TestWithParam<DueCase> {};

TEST_P(ListenerWorkerDueList, WaitingCallsKeepTheirCaptureAndRunOnceAtTheirFrame) {
    for (auto make : {&MakePumpedListenerWorker, &MakeListenerWorker}) {
        std::unique_ptr<ListenerWorker> worker = make();
        eng::TestLogSink log;
        std::vector<std::string> ran;
        for (const Posting& p : GetParam().postings) {
            // A capture that owns memory, as the SDKs' calls do: an emptied call loses it.
            auto name = std::make_shared<std::string>(p.name);
            worker->Post(p.delayFrames, [&ran, name] { ran.push_back(*name); });
        }
        for (size_t pump = 0; pump < GetParam().afterPump.size(); ++pump) {
            worker->Pump();
            EXPECT_EQ(ran, GetParam().afterPump[pump]) << "after pump " << pump + 1;
        }
        EXPECT_EQ(worker->pending(), 0);
        EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "sdk: a listener call failed"))
            << "a waiting call was emptied on the way";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ListenerWorkerDueList,
    ::testing::Values(
        // The first entry waits while nothing is due: it is kept in place, pump after pump.
        DueCase{"OneCallWaitsThreeFrames", {{"a", 3}}, {{}, {}, {}, {"a"}}},
        // Waiting entries ahead of and behind a due one.
        DueCase{
            "WaitingAroundADueCall",
            {{"late", 2}, {"now", 0}, {"later", 3}, {"next", 1}},
            {{"now"}, {"now", "next"}, {"now", "next", "late"}, {"now", "next", "late", "later"}}},
        // A long queue of waiting calls ahead of the first that comes due.
        DueCase{"ManyWaitBeforeTheFirstDue",
                {{"w1", 2}, {"w2", 2}, {"w3", 2}, {"d", 0}, {"w4", 1}},
                {{"d"}, {"d", "w4"}, {"d", "w4", "w1", "w2", "w3"}}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace sdk
