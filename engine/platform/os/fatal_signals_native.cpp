// Fatal signals under a real kernel: sigaction with a spare stack, sigsetjmp for the cut
// parts, glibc's backtrace.
#include <execinfo.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "engine/platform/os/fatal_signals.h"

namespace eng::os {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
struct sigaction previousActions[NSIG];
alignas(16) char alternateStack[64 * 1024];
std::atomic<FatalSignalHandler> installedHandler{nullptr};

// Where a fault inside a cuttable part jumps to.
sigjmp_buf partRecovery;
std::atomic<bool> partRecoveryArmed{false};
std::atomic<int> partCutBy{0};

// A fault the processor raised (not a signal sent by kill, raise or abort).
bool IsFault(int sig, const siginfo_t* info) {
    return info && info->si_code > 0 && sig != SIGABRT;
}

uintptr_t InterruptedInstruction(void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    if (!uc) return 0;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

void OnSignal(int sig, siginfo_t* info, void* context) {
    FatalSignal signal;
    signal.number = sig;
    signal.fault = IsFault(sig, info);
    signal.interruptedAt = InterruptedInstruction(context);
    signal.savedErrno = errno;
    if (FatalSignalHandler handler = installedHandler.load()) handler(signal);
    errno = signal.savedErrno;
}

void UnblockAndRaise(int sig) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
}

}  // namespace

void InstallFatalSignalHandlers(FatalSignalHandler handler) {
    installedHandler.store(handler);
    // A stack overflow leaves no stack to run the handler on: give this thread a spare one,
    // unless one is set already (a sanitizer's).
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t spare{};
        spare.ss_sp = alternateStack;
        spare.ss_size = sizeof alternateStack;
        ::sigaltstack(&spare, nullptr);
    }
    for (int sig : kFatalSignals) {
        struct sigaction action {};
        action.sa_sigaction = OnSignal;
        // SA_NODEFER: a fault inside the handler reaches it (a blocked fault would end the
        // process at once) and can be cut out of its work there.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, &previousActions[sig]);
    }
}

const char* FatalSignalName(int number) {
    switch (number) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "signal";
    }
}

int AbortSignal() {
    return SIGABRT;
}

void PassOnToPreviousHandler(const FatalSignal& signal) {
    ::sigaction(signal.number, &previousActions[signal.number], nullptr);
    errno = signal.savedErrno;
    // A fault comes back when the faulting instruction runs again on return, with its
    // original details; anything sent (kill, raise, abort) is sent again.
    if (signal.fault) return;
    UnblockAndRaise(signal.number);
}

void EndWithDefaultAction(int number) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
    UnblockAndRaise(number);
    ::_exit(128 + number);
}

int RunCuttable(void (*part)(void* context), void* context) {
    if (sigsetjmp(partRecovery, 1) != 0) {
        partRecoveryArmed.store(false);
        return partCutBy.load();
    }
    partRecoveryArmed.store(true);
    part(context);
    partRecoveryArmed.store(false);
    return 0;
}

void CutRunningPart(int number) {
    if (!partRecoveryArmed.load()) return;
    partCutBy.store(number);
    siglongjmp(partRecovery, 1);
}

int CaptureBacktrace(void** frames, int capacity) {
    return ::backtrace(frames, capacity);
}

void PrepareBacktrace() {
    void* frames[4];
    ::backtrace(frames, 4);
}

long CurrentThreadId() {
    return static_cast<long>(::syscall(SYS_gettid));
}

}  // namespace eng::os
