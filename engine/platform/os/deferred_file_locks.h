#pragma once
// The file locks of the browser build. The tabs of one site share its storage (IndexedDB),
// which the page (web/index.html) exchanges with the data folder, held in memory, under one
// navigator.locks lock; that lock answers asynchronously, so nothing in the game can wait for
// it.
//
// - A hold (Lock, Unlock) around a save's read-merge-write costs nothing: one thread touches
//   the folder, and what other tabs stored is merged in by the page's exchange.
// - Work that must see the shared file as the storage holds it (an append to the analytics
//   log, which may rotate it) is kept, in order, and run while the page holds the lock and has
//   put the stored copies into the folder (DeferredLocksHeld). Work asked for while it is held
//   runs at once.
// - Work that ran is kept until the platform has copied the folder back to the storage
//   (DeferredLockWorkStored): when that fails (a full storage) the storage still holds the
//   copies without what the work wrote, so the work runs again, first, at the next hold, on the
//   stored copies as they are then.
//
// Main thread only (the browser build has no other).

#include <cstddef>

namespace eng::os {

// Puts these locks in place (eng::SetFileLocks); `workKept` (may be null) is called each time
// work is kept, so that the platform takes its lock soon.
void InstallDeferredFileLocks(void (*workKept)());

// Work kept for the lock, not yet run.
size_t DeferredLockWorkWaiting();

// Whether what the work run under the holds since the last call wrote reached the storage:
// stored, that work is done with; not stored, it waits again, before the work kept since.
void DeferredLockWorkStored(bool stored);

// While it lives the lock is held: its start runs the kept work in order, and work asked for
// meanwhile runs at once.
class DeferredLocksHeld {
public:
    DeferredLocksHeld();
    ~DeferredLocksHeld();
    DeferredLocksHeld(const DeferredLocksHeld&) = delete;
    DeferredLocksHeld& operator=(const DeferredLocksHeld&) = delete;
};

}  // namespace eng::os
