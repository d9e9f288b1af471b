// A second fatal signal while the crash report is being written: on the writing thread or on
// another, sent or a real fault, in each part of the report. The report stays whole and is
// written once, and the process dies with the first signal.
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "tests/sdk/crash_child.h"

#include "sdk/crash/crash_report_writer.h"

namespace spinhole::sdk {
namespace {

using namespace crash_test;

enum class Second {
    SentToTheWritingThread,   // raise() inside the report
    FaultOnTheWritingThread,  // a real memory fault inside the report
    SentToTheProcess,         // kill(): any thread may take it
    SentToAnotherThread,      // pthread_kill() to a thread that sleeps
    FaultOnAnotherThread,     // another thread touches a bad page
};

// What the child's report hook does, set before the fork; read in the signal handler.
struct SecondSignalPlan {
    const char* part = "";
    Second second = Second::SentToTheWritingThread;
    int signal = SIGSEGV;
    volatile int* faulting = nullptr;
    pthread_t other{};
    std::atomic<bool> otherGo{false};
    std::atomic<bool> fired{false};
};
SecondSignalPlan plan;

// Runs on another thread of the child until told to fault (or signalled).
void OtherThread() {
    while (!plan.otherGo.load()) {
        timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
    }
    *plan.faulting = 1;
}

// The hook: in the chosen part, sends the second signal; when another thread takes it, waits
// until that thread's handler has held it back, so the rest of the report is written with the
// second signal pending.
void SendSecondSignal(const char* part) {
    if (std::strcmp(part, plan.part) != 0 || plan.fired.exchange(true)) return;
    const uint32_t before = crash_report::heldBackSignals();
    switch (plan.second) {
        case Second::SentToTheWritingThread:
            ::raise(plan.signal);
            break;
        case Second::FaultOnTheWritingThread:
            *plan.faulting = 1;
            break;
        case Second::SentToTheProcess:
            ::kill(::getpid(), plan.signal);
            break;
        case Second::SentToAnotherThread:
            ::pthread_kill(plan.other, plan.signal);
            break;
        case Second::FaultOnAnotherThread:
            plan.otherGo.store(true);
            break;
    }
    while (crash_report::heldBackSignals() == before) {
        timespec pause{0, 100'000};
        ::nanosleep(&pause, nullptr);
    }
}

TEST(CrashReportSecondSignal, NeitherCutsNorRepeatsTheReportAndTheFirstSignalEndsTheProcess) {
    struct Case {
        Ending first;
        int firstSignal;
        Second second;
        int secondSignal;
        const char* part;
    };
    const Case cases[] = {
        {Ending::Abort, SIGABRT, Second::SentToTheWritingThread, SIGSEGV, "reason"},
        {Ending::Abort, SIGABRT, Second::SentToTheWritingThread, SIGABRT, "backtrace"},
        {Ending::MemoryFault, SIGSEGV, Second::SentToTheWritingThread, SIGBUS, "header"},
        {Ending::MemoryFault, SIGSEGV, Second::FaultOnTheWritingThread, SIGSEGV, "reason"},
        {Ending::Abort, SIGABRT, Second::FaultOnTheWritingThread, SIGSEGV, "backtrace"},
        {Ending::Abort, SIGABRT, Second::SentToTheProcess, SIGSEGV, "counts"},
        {Ending::MemoryFault, SIGSEGV, Second::SentToAnotherThread, SIGBUS, "reason"},
        {Ending::Fpe, SIGFPE, Second::SentToAnotherThread, SIGABRT, "backtrace"},
        {Ending::MemoryFault, SIGSEGV, Second::FaultOnAnotherThread, SIGSEGV, "backtrace"},
        {Ending::Terminate, SIGABRT, Second::FaultOnAnotherThread, SIGSEGV, "error lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("second signal in the part ") + c.part + ", case " +
                     std::to_string(&c - cases));
        // Under ThreadSanitizer a signal on the writing thread only arrives once the report
        // is over: it cannot come during it.
        const bool onTheWritingThread = c.second == Second::SentToTheWritingThread ||
                                        c.second == Second::FaultOnTheWritingThread;
        if (SPINHOLE_TEST_THREAD_SANITIZED && onTheWritingThread) continue;
        TempDir dir;
        const pid_t child = StartChild(dir.path.string(), c.first, [&c] {
            plan.part = c.part;
            plan.second = c.second;
            plan.signal = c.secondSignal;
            plan.faulting = FaultingAddress();
            static std::thread other(OtherThread);
            plan.other = other.native_handle();
            crash_report::SetPartWrittenHook(SendSecondSignal);
        });
        const int status = WaitFor(child);
        EXPECT_TRUE(DiedAsBy(status, c.firstSignal)) << "status " << status;
        const std::string report = Read(PendingFileOf(dir.path, child));
        EXPECT_TRUE(IsWholeReport(report));
        const bool cutInside = c.second == Second::FaultOnTheWritingThread;
        EXPECT_EQ(Occurrences(report, "(cut short here by SIGSEGV)\n"), cutInside ? 1u : 0u)
            << report;
        if (cutInside) {
            // Only what followed the fault in its part is missing: the hook runs at the end.
            EXPECT_NE(report.find(std::string("\n") + (std::strcmp(c.part, "reason") == 0
                                                           ? "reason: SIGSEGV\n(cut"
                                                           : "(cut")),
                      std::string::npos)
                << report;
        }
    }
}

// The writing thread hangs inside its report (a dead lock in the unwinder, say): a signal on
// another thread waits for it only so long, then ends the process with the first signal
// rather than leave a frozen game. The wait is measured on a clock that steps a second at
// every reading.
std::atomic<uint64_t> steppedNs{0};
uint64_t SteppedClock() {
    return steppedNs.fetch_add(1'000'000'000ull);
}

void HangInTheBacktrace(const char* part) {
    if (std::strcmp(part, "backtrace") != 0) return;
    plan.otherGo.store(true);
    for (;;) ::pause();
}

TEST(CrashReportSecondSignal, AHeldBackSignalEndsTheProcessWhenTheWriterHangs) {
    TempDir dir;
    const pid_t child = StartChild(dir.path.string(), Ending::Abort, [] {
        plan.faulting = FaultingAddress();
        static std::thread other(OtherThread);
        crash_report::SetWaitClock(SteppedClock);
        crash_report::SetPartWrittenHook(HangInTheBacktrace);
    });
    const int status = WaitFor(child);
    EXPECT_TRUE(DiedAsBy(status, SIGABRT)) << "status " << status;
    const std::string report = Read(PendingFileOf(dir.path, child));
    EXPECT_NE(report.find("\nreason: SIGABRT\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nbacktrace:\n#0 "), std::string::npos) << report;
    EXPECT_EQ(report.find("end of report"), std::string::npos) << report;
}

}  // namespace
}  // namespace spinhole::sdk
