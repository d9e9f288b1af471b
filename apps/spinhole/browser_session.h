#pragma once
// The browser's page loop (apps/spinhole/browser_session.cpp): play, and when the records
// screen asks to watch the best run, a playback of it in an engine of its own, without a data
// folder, as the window build does; leaving the playback goes back to the main menu. The
// browser's loop never returns.

namespace spinhole::sim {
struct SimOptions;
}

namespace spinhole::app {

#ifdef __EMSCRIPTEN__
[[noreturn]] void RunBrowserSession(const sim::SimOptions& options);
#endif

}  // namespace spinhole::app
