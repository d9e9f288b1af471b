// Delayed calls by name and timed routines, stepped on a fixed clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// Frames advance game time in tenths, so a delay of 0.25 falls between the second and third frames
// and does not hang on rounding at a frame edge.
constexpr float kStep = 0.1f;

struct Host : eng::Component {};

struct SchedulerTest : testing::Test {
    eng::Engine engine;
    // The initialiser uses engine, so engine must stay declared above it.
    Host* host = engine.CreateGameObject("host")->AddComponent<Host>();
    std::vector<std::string> calls;
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
};

TEST_F(SchedulerTest, DelayedCallRunsOnceAtItsTime) {
    // Due at 0.25: the frame ending at 0.2 is too early, so the call runs in the one ending at
    // 0.3, late by part of a frame.
    host->Invoke("AddLevel", 0.25f, [&] { calls.push_back("AddLevel"); });
    EXPECT_TRUE(host->IsInvoking("AddLevel"));
    Step(2);  // t = 0.2
    EXPECT_TRUE(calls.empty());
    Step();  // t = 0.3
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(host->IsInvoking("AddLevel"));
    Step(5);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SchedulerTest, ZeroDelayRunsAtTheNextDuePointNotInsideTheCaller) {
    host->Invoke("PrestartGame", 0.0f, [&] {
        calls.push_back("PrestartGame");
        // Scheduled while the scheduler is running calls. If a zero delay joined the pass in
        // progress, a call that kept rescheduling itself could hold up the frame without end.
        host->Invoke("StartGame", 0.0f, [&] { calls.push_back("StartGame"); });
        calls.push_back("after scheduling");
    });
    EXPECT_TRUE(calls.empty());
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"PrestartGame", "after scheduling"}))
        << "a call scheduled by a running call waits for the next pass";
    Step();
    EXPECT_EQ(calls.back(), "StartGame");
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsPeriodUntilCancelled) {
    // The first delay and the period are separate: the call is due at 0.2, then at 0.5, 0.8 and so
    // on.
    host->InvokeRepeating("AddLevel", 0.2f, 0.3f, [&] { calls.push_back("tick"); });
    Step(2);  // 0.2: first
    EXPECT_EQ(calls.size(), 1u);
    Step(3);  // 0.5: second
    EXPECT_EQ(calls.size(), 2u);
    host->CancelInvoke("AddLevel");
    EXPECT_FALSE(host->IsInvoking("AddLevel"));
    // Ten more frames reach 1.5, past the times 0.8, 1.1 and 1.4 at which it would have run again.
    Step(10);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SchedulerTest, CancelByNameLeavesOtherNamesAndCancelInsideACall) {
    // All three calls fall due in the same frame and run in the order they were scheduled. A
    // cancels B after the pass has begun, so a call's cancelled state has to be honoured right up
    // to the moment it would run.
    host->Invoke("A", 0.1f, [&] {
        calls.push_back("A");
        host->CancelInvoke("B");
    });
    host->Invoke("B", 0.1f, [&] { calls.push_back("B"); });
    host->Invoke("C", 0.1f, [&] { calls.push_back("C"); });
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));

    // Names match whole: a prefix, or a name never used, cancels nothing.
    host->Invoke("CancelLockMoveSchedule", 0.1f, [&] { calls.push_back("long"); });
    host->CancelInvoke("CancelLockMove");
    host->CancelInvoke("NeverUsed");
    EXPECT_FALSE(host->IsInvoking("NeverUsed"));
    // The reverse of the prefix case: a longer name must not match a shorter one that is
    // scheduled.
    EXPECT_FALSE(host->IsInvoking("CancelLockMoveScheduleX"));
    EXPECT_TRUE(host->IsInvoking("CancelLockMoveSchedule"));
    Step();
    EXPECT_EQ(calls.back(), "long");
}

TEST_F(SchedulerTest, CallsOfADestroyedOwnerNeverRun) {
    host->Invoke("A", 0.1f, [&] { calls.push_back("A"); });
    // Destroyed before the call is due; the three frames that follow go well past 0.1.
    engine.Destroy(host->gameObject());
    Step(3);
    EXPECT_TRUE(calls.empty());
}

// The routine keeps a copy of the pointer, not of the vector, so the vector must outlive every
// resumption.
eng::Routine Countdown(std::vector<std::string>* out) {
    out->push_back("3");
    co_await eng::WaitForSeconds{0.25f};
    out->push_back("2");
    co_await eng::NextFrame{};
    out->push_back("1");
}

TEST_F(SchedulerTest, RoutineRunsAtOnceThenWaitsGameTimeAndFrames) {
    eng::RoutineId id = host->StartCoroutine(Countdown(&calls));
    EXPECT_EQ(calls, (std::vector<std::string>{"3"})) << "runs up to its first wait at once";
    // The wait ends at 0.25, so the routine sleeps through 0.1 and 0.2, resumes at 0.3, and
    // finishes one frame later, at 0.4.
    Step(2);  // 0.2
    EXPECT_EQ(calls.size(), 1u);
    Step();  // 0.3
    EXPECT_EQ(calls.back(), "2");
    Step();
    EXPECT_EQ(calls.back(), "1");
    EXPECT_FALSE(host->IsCoroutineRunning(id));
}

TEST_F(SchedulerTest, RoutinesStopOneByOneAllAtOnceOrWithTheirOwner) {
    // The counter comes in as a parameter, which the coroutine copies into its own state. A
    // capture would live in the lambda object instead and be lost if that went first.
    auto loop = [](int* n) -> eng::Routine {
        for (;;) {
            ++*n;
            co_await eng::NextFrame{};
        }
    };
    int a = 0, b = 0, c = 0;
    auto id = host->StartCoroutine(loop(&a));
    host->StartCoroutine(loop(&b));
    Step();
    host->StopCoroutine(id);
    Step();
    // Starting counts once and each frame once more: a has its start and one frame before the
    // stop, b its start and two frames.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->StopAllCoroutines();
    Step();
    EXPECT_EQ(b, 3);
    host->StartCoroutine(loop(&c));
    engine.Destroy(host->gameObject());
    Step(2);
    // Only the run up to the first wait counted; the owner was destroyed before a frame could
    // resume it.
    EXPECT_EQ(c, 1);
    // Stopped routines must also leave the scheduler, not just stay suspended in it.
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, RoutineMayStopItselfAndStartAnother) {
    struct Self : eng::Component {
        std::vector<std::string>* out = nullptr;
        eng::Routine First() {
            out->push_back("first");
            co_await eng::NextFrame{};
            StopAllCoroutines();  // stops this very routine
            // Started after the stop, so it is not stopped with the others. It runs to its end
            // inside this call, which puts "second" ahead of the line pushed next.
            StartCoroutine(Second());
            out->push_back("unreached?");
        }
        eng::Routine Second() {
            out->push_back("second");
            co_return;
        }
    };
    auto* self = host->gameObject()->AddComponent<Self>();
    // Must be set before First starts, because the routine writes through it at once.
    self->out = &calls;
    self->StartCoroutine(self->First());
    Step(3);
    // The body continues to its next suspension point after stopping itself (like any
    // function); it is then discarded.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "unreached?"}));
}

TEST_F(SchedulerTest, RoutineOnInactiveObjectIsRefusedWithAWarning) {
    eng::TestLogSink sink;
    host->gameObject()->SetActive(false);
    // The returned id tests false and the body has not run at all, not even up to its first wait.
    EXPECT_FALSE(host->StartCoroutine(Countdown(&calls)));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sink.Count(eng::LogLevel::Warning), 1);
}

}  // namespace
