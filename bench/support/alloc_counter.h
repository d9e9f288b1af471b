#pragma once
// Counts heap allocations in the benchmark process: both operator new and malloc (the
// counter interposes malloc/calloc/realloc through glibc's own entry points).
//
// It can also record where allocations come from: while recording, each allocation's call
// stack is kept with the current tag (a frame number, say; up to a fixed number of stacks,
// without allocating), and `PrintAllocationSites` writes the distinct stacks whose tag
// passes `keep`, most frequent first, as module+offset lines that
// `addr2line -f -C -i -e BINARY` resolves.

#include <cstdint>
#include <cstdio>
#include <functional>

namespace bench {

uint64_t AllocationCount();

// Allocations made between construction and `count()`.
class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}
    uint64_t count() const { return AllocationCount() - start_; }

private:
    uint64_t start_;
};

void StartRecordingAllocationSites();
void StopRecordingAllocationSites();
void SetAllocationTag(uint64_t tag);
void PrintAllocationSites(std::FILE* out, int maxSites,
                          const std::function<bool(uint64_t tag)>& keep);

}  // namespace bench
