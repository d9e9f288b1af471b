#include "engine/core/coroutine.h"

#include <array>
#include <new>

namespace eng::detail {
namespace {

// Frames are rounded up to whole granules; each size class keeps the frames of finished
// routines in a free list threaded through the blocks themselves.
constexpr size_t kGranule = 64;
constexpr size_t kClasses = 32;  // frames up to 2 KiB are recycled; larger ones are rare
constexpr size_t kStockPerClass = 4;

struct FreeBlock {
    FreeBlock* next;
};

struct FramePool {
    std::array<FreeBlock*, kClasses> heads{};
    bool stocked = false;
    ~FramePool();
};

// Routines usually live on the main thread, but an engine may run on any thread; each
// thread recycles its own frames. After the pool is gone (thread exit), frames fall back
// to the heap.
thread_local bool t_poolGone = false;
thread_local FramePool t_pool;

FramePool::~FramePool() {
    for (FreeBlock*& head : heads)
        while (head) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
    t_poolGone = true;
}

size_t ClassOf(size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

// Under AddressSanitizer (GCC names it one way, clang another) frames go straight to the
// heap so a use after a routine's end is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

}  // namespace

void* AllocateRoutineFrame(size_t size) {
    const size_t sizeClass = ClassOf(size);
    if (!kRecycle || sizeClass >= kClasses || t_poolGone) return ::operator new(size);
    if (!t_pool.stocked) {
        // A few frames of every size from the start (135 KiB in all): a routine of a kind
        // first started long into a run then costs no allocation either.
        t_pool.stocked = true;
        for (size_t c = 0; c < kClasses; ++c)
            for (size_t i = 0; i < kStockPerClass; ++i)
                t_pool.heads[c] =
                    ::new (::operator new((c + 1) * kGranule)) FreeBlock{t_pool.heads[c]};
    }
    FreeBlock*& head = t_pool.heads[sizeClass];
    if (FreeBlock* block = head) {
        head = block->next;
        return block;
    }
    return ::operator new((sizeClass + 1) * kGranule);
}

void FreeRoutineFrame(void* frame, size_t size) noexcept {
    const size_t sizeClass = ClassOf(size);
    if (!kRecycle || sizeClass >= kClasses || t_poolGone) {
        ::operator delete(frame);
        return;
    }
    FreeBlock*& head = t_pool.heads[sizeClass];
    head = ::new (frame) FreeBlock{head};
}

}  // namespace eng::detail
