#pragma once
// This process and others: who we are, when a process started (so that a pid used again by
// another process is told apart) and whether a process has gone. Files named after their
// writer (engine/core/files.h's temporary files, the crash reporter's pending file) use them.
//
// Native builds ask the kernel (/proc); the browser build is one process that knows no other.

namespace eng::os {

long CurrentProcessId();
// When process `pid` started (clock ticks since boot); 0 when unknown (always, in the browser).
unsigned long long ProcessStartTime(long pid);
// True only when it is known that no process has `pid` now.
bool ProcessIsGone(long pid);

}  // namespace eng::os
