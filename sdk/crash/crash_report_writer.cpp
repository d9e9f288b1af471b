#include "sdk/crash/crash_report_writer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "engine/platform/os/fatal_signals.h"
#include "engine/platform/os/loaded_modules.h"

namespace spinhole::sdk::crash_report {
namespace {

constexpr size_t kHeaderSize = 1024;
constexpr size_t kErrorLines = 8;
constexpr size_t kErrorLineSize = 256;
constexpr size_t kMaxModules = 160;

// Fixed storage read by the handler; nothing here is allocated once armed.
std::atomic<int> reportFd{-1};
char header[kHeaderSize];
std::atomic<size_t> headerLength{0};
std::atomic<uint64_t> errorCount{0};

char errorLines[kErrorLines][kErrorLineSize];
std::atomic<size_t> errorLineLengths[kErrorLines];
std::atomic<uint64_t> errorLinesRecorded{0};
std::mutex errorLineMutex;  // between log writers; the handler only reads

eng::os::LoadedModule modules[kMaxModules];
std::atomic<size_t> moduleCount{0};
char ownBuildId[eng::os::LoadedModule::kBuildIdSize + 1];

// Who writes the report: 0 until the first fatal signal or std::terminate claims it.
std::atomic<long> reportingThread{0};
std::atomic<bool> reportDone{false};
std::atomic<uint32_t> heldBack{0};
std::atomic<PartWrittenHook> partWrittenHook{nullptr};

std::atomic<MonotonicClock> waitClock{eng::os::MonotonicNanoseconds};

std::terminate_handler previousTerminate = nullptr;
std::atomic<bool> installed{false};

void WriteAll(int fd, const char* data, size_t length) {
    eng::os::WriteFully(fd, data, length);
}

// One line put together on the stack and written with one call.
class Line {
public:
    Line& Text(const char* text) {
        while (*text && length_ < sizeof text_) text_[length_++] = *text++;
        return *this;
    }
    Line& Number(uint64_t value) {
        char digits[24];
        size_t i = sizeof digits;
        do {
            digits[--i] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 && i > 0);
        return Span(digits + i, sizeof digits - i);
    }
    Line& Hex(uint64_t value) {
        static const char hex[] = "0123456789abcdef";
        char digits[16];
        size_t i = sizeof digits;
        do {
            digits[--i] = hex[value & 15];
            value >>= 4;
        } while (value > 0 && i > 0);
        return Text("0x").Span(digits + i, sizeof digits - i);
    }
    void WriteTo(int fd) const { WriteAll(fd, text_, length_); }

private:
    Line& Span(const char* data, size_t n) {
        n = std::min(n, sizeof text_ - length_);
        std::memcpy(text_ + length_, data, n);
        length_ += n;
        return *this;
    }
    char text_[512];
    size_t length_ = 0;
};

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}

// What the report is about, for the parts that write it.
struct Subject {
    int fd = -1;
    const char* reason = "";
    const char* detail = nullptr;
    uintptr_t interruptedAt = 0;  // the instruction the signal stopped; 0: not a signal
};
Subject subject;

void WriteHeader() {
    WriteAll(subject.fd, header, headerLength.load(std::memory_order_acquire));
    Line()
        .Text("build id: ")
        .Text(ownBuildId[0] ? ownBuildId : "none")
        .Text("\n")
        .WriteTo(subject.fd);
}

void WriteReason() {
    Line().Text("reason: ").Text(subject.reason).Text("\n").WriteTo(subject.fd);
    if (subject.detail) {
        WriteText(subject.fd, "detail: ");
        WriteText(subject.fd, subject.detail);
        WriteText(subject.fd, "\n");
    }
}

void WriteCounts() {
    Line()
        .Text("time: ")
        .Number(eng::os::SecondsSince1970())
        .Text(" (seconds since 1970, UTC)\nreported errors: ")
        .Number(reportedErrors())
        .Text("\n")
        .WriteTo(subject.fd);
}

// "#3 0x55d4c3a1b2c4 spinhole+0x3b2c4 [build id bbfa…] /path/to/spinhole", or the address
// alone when no module holds it.
void WriteFrame(uint64_t number, uintptr_t address) {
    Line line;
    line.Text("#").Number(number).Text(" ").Hex(address);
    const eng::os::LoadedModule* module =
        eng::os::ModuleAt(modules, moduleCount.load(std::memory_order_acquire), address);
    if (module) {
        line.Text(" ")
            .Text(eng::os::ModuleName(*module))
            .Text("+")
            .Hex(address - module->bias)
            .Text(" [build id ")
            .Text(module->buildId[0] ? module->buildId : "none")
            .Text("] ")
            .Text(module->path);
    } else {
        line.Text(" (in no known module)");
    }
    line.Text("\n").WriteTo(subject.fd);
}

void WriteBacktrace() {
    WriteText(subject.fd, "backtrace:\n");
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = eng::os::CaptureBacktrace(frames, kMaxFrames);
    if (count < 0) {
        WriteText(subject.fd, "(not available in the browser build)\n");
        return;
    }
    // From a signal, the frames start at the interrupted instruction: the handler's own
    // frames above it tell nothing.
    int first = 0;
    uint64_t number = 0;
    if (subject.interruptedAt != 0) {
        first = count;
        for (int i = 0; i < count; ++i)
            if (reinterpret_cast<uintptr_t>(frames[i]) == subject.interruptedAt) first = i;
        if (first == count) {  // the unwinder lost the way through the signal frame
            WriteFrame(number++, subject.interruptedAt);
            first = 0;
        }
    }
    for (int i = first; i < count; ++i)
        WriteFrame(number++, reinterpret_cast<uintptr_t>(frames[i]));
}

void WriteErrorLines() {
    WriteText(subject.fd, "last error lines:\n");
    const uint64_t recorded = errorLinesRecorded.load(std::memory_order_acquire);
    const uint64_t first = recorded > kErrorLines ? recorded - kErrorLines : 0;
    for (uint64_t i = first; i < recorded; ++i) {
        const size_t slot = i % kErrorLines;
        WriteAll(subject.fd, errorLines[slot],
                 errorLineLengths[slot].load(std::memory_order_acquire));
    }
}

std::atomic<int> endingSignal{0};  // the signal the process is to die with
// A held-back signal waits this long for the first one to end the process.
constexpr uint64_t kHeldBackWaitNs = 10'000'000'000ull;

struct Part {
    const char* name;
    void (*write)();
};

void RunPart(void* context) {
    const Part& part = *static_cast<const Part*>(context);
    part.write();
    if (PartWrittenHook hook = partWrittenHook.load()) hook(part.name);
}

// A fault inside a part cuts that part, and the report goes on.
void WritePart(const char* name, void (*write)()) {
    Part part{name, write};
    if (const int cutBy = eng::os::RunCuttable(RunPart, &part); cutBy != 0) {
        Line()
            .Text("(cut short here by ")
            .Text(eng::os::FatalSignalName(cutBy))
            .Text(")\n")
            .WriteTo(subject.fd);
    }
}

// Claims the report for this thread; false when another thread or an earlier call has it.
bool ClaimReport() {
    long none = 0;
    return reportingThread.compare_exchange_strong(none, eng::os::CurrentThreadId());
}

void WriteClaimedReport(const char* reason, const char* detail, uintptr_t interruptedAt) {
    subject = Subject{reportFd.load(std::memory_order_acquire), reason, detail, interruptedAt};
    if (subject.fd >= 0) {
        WritePart("header", WriteHeader);
        WritePart("reason", WriteReason);
        WritePart("counts", WriteCounts);
        WritePart("backtrace", WriteBacktrace);
        WritePart("error lines", WriteErrorLines);
        WriteText(subject.fd, "end of report\n");
        eng::os::SyncToDisk(subject.fd);
    }
    reportDone.store(true, std::memory_order_release);
}

// A fatal signal on a thread other than the writer's: the first signal ends the process
// once its report is written. Should that never happen (its thread stuck), this one ends it
// with the first signal after a while, with the default action.
[[noreturn]] void WaitForTheEnd(int sig) {
    const MonotonicClock clock = waitClock.load();
    const uint64_t start = clock();
    while (clock() - start < kHeldBackWaitNs) eng::os::PauseOneMillisecond();
    const int ending = endingSignal.load() != 0 ? endingSignal.load() : sig;
    eng::os::EndWithDefaultAction(ending);
}

void OnFatalSignal(const eng::os::FatalSignal& signal) {
    if (ClaimReport()) {
        endingSignal.store(signal.number);
        WriteClaimedReport(eng::os::FatalSignalName(signal.number), nullptr, signal.interruptedAt);
        eng::os::PassOnToPreviousHandler(signal);
        return;
    }
    heldBack.fetch_add(1);
    if (reportingThread.load() != eng::os::CurrentThreadId()) WaitForTheEnd(signal.number);
    if (reportDone.load(std::memory_order_acquire)) {
        // This thread's report is written: the abort that ends std::terminate, or a fault
        // coming back, ends the process. Another signal sent in the moment before this
        // thread ends it is ignored, so that the process dies by the signal its report names.
        if (signal.fault || signal.number == endingSignal.load())
            eng::os::PassOnToPreviousHandler(signal);
        return;
    }
    // This thread is writing the report. A fault in one of its parts cuts that part only;
    // a signal sent to it is ignored.
    if (signal.fault) {
        eng::os::CutRunningPart(signal.number);
        eng::os::PassOnToPreviousHandler(signal);  // outside every part: nothing to skip to
    }
}

[[noreturn]] void OnTerminate() {
    const char* detail = nullptr;
    std::string what;  // not a signal handler: the exception's text may be read here
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
            detail = what.c_str();
        } catch (...) {
            detail = "an exception that is not a std::exception";
        }
    }
    WriteReport("std::terminate", detail);
    if (previousTerminate) previousTerminate();
    std::abort();
}

}  // namespace

void Prepare(int fd, std::string_view text) {
    // The count and the error lines are this start's.
    {
        std::lock_guard lock(errorLineMutex);
        errorLinesRecorded.store(0, std::memory_order_release);
    }
    errorCount.store(0, std::memory_order_relaxed);
    const size_t length = std::min(text.size(), kHeaderSize);
    std::memcpy(header, text.data(), length);
    headerLength.store(length, std::memory_order_release);

    moduleCount.store(0, std::memory_order_release);
    const size_t count = eng::os::ReadLoadedModules(modules, kMaxModules);
    moduleCount.store(count, std::memory_order_release);
    const eng::os::LoadedModule* own =
        eng::os::ModuleAt(modules, count, reinterpret_cast<uintptr_t>(&Prepare));
    std::strcpy(ownBuildId, own ? own->buildId : "");

    reportFd.store(fd, std::memory_order_release);
    // The backtrace's unwinder allocates on first use: that use is now, not in the handler.
    eng::os::PrepareBacktrace();
}

void Disarm(int fd) {
    reportFd.compare_exchange_strong(fd, -1, std::memory_order_acq_rel);
}

std::string_view buildId() {
    return ownBuildId;
}

void RecordErrorLine(std::string_view level, std::string_view text) {
    std::lock_guard lock(errorLineMutex);
    const uint64_t index = errorLinesRecorded.load(std::memory_order_relaxed);
    char* line = errorLines[index % kErrorLines];
    size_t length = 0;
    auto append = [&](std::string_view part) {
        const size_t n = std::min(part.size(), kErrorLineSize - 1 - length);
        std::memcpy(line + length, part.data(), n);
        length += n;
    };
    append("[");
    append(level);
    append("] ");
    append(text);
    line[length++] = '\n';
    errorLineLengths[index % kErrorLines].store(length, std::memory_order_release);
    errorLinesRecorded.store(index + 1, std::memory_order_release);
}

void CountReportedError() {
    errorCount.fetch_add(1, std::memory_order_relaxed);
}

uint64_t reportedErrors() {
    return errorCount.load(std::memory_order_relaxed);
}

void WriteReport(const char* reason, const char* detail) {
    if (!ClaimReport()) return;                  // one report per process
    endingSignal.store(eng::os::AbortSignal());  // std::terminate ends in abort()
    WriteClaimedReport(reason, detail, 0);
}

uint32_t heldBackSignals() {
    return heldBack.load();
}

void SetPartWrittenHook(PartWrittenHook hook) {
    partWrittenHook.store(hook);
}

void SetWaitClock(MonotonicClock clock) {
    waitClock.store(clock ? clock : eng::os::MonotonicNanoseconds);
}

void InstallHandlers() {
    if (installed.exchange(true)) return;
    previousTerminate = std::set_terminate(OnTerminate);
    eng::os::InstallFatalSignalHandlers(OnFatalSignal);
}

bool handlersInstalled() {
    return installed.load();
}

}  // namespace spinhole::sdk::crash_report
