/*
 * Replaces malloc, calloc and realloc, counting each call and forwarding it to glibc's own
 * version. While recording is on, a call also claims a slot in a fixed table through an atomic
 * index and stores its backtrace and the current tag there. Printing filters that table by tag,
 * groups equal stacks and writes the groups by falling count. Stop recording before printing,
 * because printing rewrites the table in place without a lock.
 */
#include "support/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
// The replacements at the end forward to these; calling plain malloc from inside them would
// recurse.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
}

namespace {

std::atomic<uint64_t> g_allocations{0};

// Call stacks of recorded allocations, in static storage so recording never allocates.
constexpr int kStackDepth = 14;
constexpr int kMaxStacks = 16384;
struct Stack {
    std::array<void*, kStackDepth> frames{};
    int depth = 0;
    uint64_t tag = 0;
};
std::array<Stack, kMaxStacks> g_stacks;
std::atomic<int> g_stackCount{0};
std::atomic<bool> g_recording{false};
std::atomic<uint64_t> g_tag{0};
// Per thread, so one thread taking a backtrace does not keep another from recording.
thread_local bool t_insideRecorder = false;

void CountAllocation() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // An allocation made by backtrace itself arrives here with the flag set: it has been counted
    // but takes no slot, which stops endless recursion.
    if (!g_recording.load(std::memory_order_relaxed) || t_insideRecorder) return;
    const int slot = g_stackCount.fetch_add(1, std::memory_order_relaxed);
    // The index keeps rising past the table's end, so it still tells how many allocations asked
    // for a slot, though their stacks are dropped.
    if (slot >= kMaxStacks) return;
    t_insideRecorder = true;
    Stack& stack = g_stacks[static_cast<size_t>(slot)];
    stack.depth = backtrace(stack.frames.data(), kStackDepth);
    stack.tag = g_tag.load(std::memory_order_relaxed);
    t_insideRecorder = false;
}

bool SameStack(const Stack& a, const Stack& b) {
    return a.depth == b.depth &&
           std::equal(a.frames.begin(), a.frames.begin() + a.depth, b.frames.begin());
}

}  // namespace

namespace bench {

uint64_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void StartRecordingAllocationSites() {
    void* warm[1];
    backtrace(warm, 1);  // the first call loads the unwinder, which allocates
    g_stackCount.store(0);
    g_recording.store(true);
}

void StopRecordingAllocationSites() {
    g_recording.store(false);
}

void SetAllocationTag(uint64_t tag) {
    g_tag.store(tag, std::memory_order_relaxed);
}

void PrintAllocationSites(std::FILE* out, int maxSites,
                          const std::function<bool(uint64_t tag)>& keep) {
    // After 20000 recorded allocations the index reads 20000, but only 16384 slots hold a stack.
    const int recorded = std::min(g_stackCount.load(), kMaxStacks);
    // Kept stacks move to the front.
    int count = 0;
    for (int i = 0; i < recorded; ++i)
        if (keep(g_stacks[static_cast<size_t>(i)].tag))
            g_stacks[static_cast<size_t>(count++)] = g_stacks[static_cast<size_t>(i)];
    // Distinct stacks with how often each was seen; quadratic, but only over a few thousand.
    std::array<int, kMaxStacks> firstOf{};
    std::array<int, kMaxStacks> seen{};
    int distinct = 0;
    for (int i = 0; i < count; ++i) {
        int match = -1;
        for (int d = 0; d < distinct && match < 0; ++d)
            if (SameStack(g_stacks[static_cast<size_t>(firstOf[static_cast<size_t>(d)])],
                          g_stacks[static_cast<size_t>(i)]))
                match = d;
        if (match < 0) {
            firstOf[static_cast<size_t>(distinct)] = i;
            seen[static_cast<size_t>(distinct)] = 1;
            ++distinct;
        } else {
            ++seen[static_cast<size_t>(match)];
        }
    }
    std::fprintf(out, "%d allocations recorded (%d stored, %d shown), %d distinct stacks\n",
                 g_stackCount.load(), recorded, count, distinct);
    // Picks the largest remaining count each round and then zeroes it: counts 3, 7, 5 print as 7,
    // 5, 3.
    for (int shown = 0; shown < std::min(distinct, maxSites); ++shown) {
        int best = 0;
        for (int d = 1; d < distinct; ++d)
            if (seen[static_cast<size_t>(d)] > seen[static_cast<size_t>(best)]) best = d;
        std::fprintf(out, "--- %d times:\n", seen[static_cast<size_t>(best)]);
        // backtrace_symbols_fd writes straight to the descriptor, so the buffered heading must go
        // out first or it would land after its frames.
        std::fflush(out);
        const Stack& stack = g_stacks[static_cast<size_t>(firstOf[static_cast<size_t>(best)])];
        backtrace_symbols_fd(stack.frames.data(), stack.depth, fileno(out));
        seen[static_cast<size_t>(best)] = 0;
    }
}

}  // namespace bench

extern "C" void* malloc(size_t size) {
    CountAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t n, size_t size) {
    CountAllocation();
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, size_t size) {
    CountAllocation();
    return __libc_realloc(p, size);
}

// operator new goes through malloc above, so it is counted once.
void* operator new(size_t size) {
    // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
    // byte.
    if (void* p = malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, size_t) noexcept {
    free(p);
}
void operator delete[](void* p, size_t) noexcept {
    free(p);
}
