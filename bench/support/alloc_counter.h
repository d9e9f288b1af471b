#pragma once
// Counts heap allocations in the benchmark process: both operator new and malloc (the
// counter interposes malloc/calloc/realloc through glibc's own entry points).

#include <cstdint>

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

}  // namespace bench
