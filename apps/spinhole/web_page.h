#pragma once
// The browser build's side of our page (web/index.html): saves copied to the browser's
// storage after every write, the analytics log appended to the stored one under the page's
// lock (again when the storage refused the copy), the stored best replay weighed against the
// tab's, and a read-only status the page and its tests can poll.

#include <cstdint>

namespace eng {
class Engine;
namespace platform {
class WindowApp;
}
}  // namespace eng

namespace spinhole::app {

// Puts in the file locks that wait for the page's storage lock (engine/platform/os/
// deferred_file_locks.h), which the page is asked to take whenever work waits for it. Once,
// before the first engine starts.
void ConnectPageStorage();

// Connects the running game, started with `seed`, to the page. Both must outlive the page
// (they do: the browser's main loop never returns).
void AttachWebPage(eng::Engine& engine, eng::platform::WindowApp& window, uint64_t seed);

}  // namespace spinhole::app
