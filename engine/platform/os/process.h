#pragma once
// This process and others: who we are, when a process started (so that a pid used again by
// another process is told apart) and whether a process has gone. Files named after their
// writer (engine/core/files.h's temporary files, the crash reporter's pending file) use them.
//
// Native builds ask the kernel (/proc); the browser build is one process that knows no other.

#include <string>

namespace eng::os {

long CurrentProcessId();
// What tells this copy of the game from the others on the same data folder, for the names of
// the files each copy keeps for itself (its crash report): letters, digits and '-' only.
// Natively the pid (asked afresh: a forked child is a copy of its own). In the browser every
// tab has the same made-up pid, so the page gives each tab an id of its own (web/index.html,
// `Module.spinholeCopyId`, random); a page that gives none, one from the time the tab started.
std::string CopyId();
// When process `pid` started (clock ticks since boot); 0 when unknown (always, in the browser).
unsigned long long ProcessStartTime(long pid);
// True only when it is known that no process has `pid` now.
bool ProcessIsGone(long pid);
// True when the file at `path` belongs to another copy of the game that is running now, known
// without its file lock: in the browser, whose file locks cannot see other tabs, a file named
// after the id of a tab that holds its copy lock (web/index.html gives the ids of the live
// tabs as `Module.spinholeLiveCopies`). Natively always false: the kernel's locks tell it.
bool HeldByLiveCopy(const std::string& path);

}  // namespace eng::os
