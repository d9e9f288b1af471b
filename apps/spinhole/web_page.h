#pragma once
// The browser build's side of our page (web/index.html): saves copied to the browser's
// storage after every write, and a read-only status the page and its tests can poll.

#include <cstdint>

namespace eng {
class Engine;
namespace platform {
class WindowApp;
}
}  // namespace eng

namespace spinhole::app {

// Connects the running game, started with `seed`, to the page. Both must outlive the page
// (they do: the browser's main loop never returns).
void AttachWebPage(eng::Engine& engine, eng::platform::WindowApp& window, uint64_t seed);

}  // namespace spinhole::app
