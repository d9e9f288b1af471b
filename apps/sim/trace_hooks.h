#pragma once
// Connects the trace to the engine and the game: log lines, scene loads, game events,
// spawns, screens, sounds and save files. Disconnects everything when destroyed.

#include <string>

#include "apps/sim/trace.h"

namespace eng {
class Engine;
}

namespace spinhole::sim {

class TraceHooks {
public:
    TraceHooks(eng::Engine& engine, TraceWriter& trace);
    ~TraceHooks();
    TraceHooks(const TraceHooks&) = delete;
    TraceHooks& operator=(const TraceHooks&) = delete;

private:
    TraceWriter& trace_;
    int logSink_ = 0;
};

// Calls the public button handler `handler` of the open screen `screen`; logs a warning
// when there is no such screen or handler.
void PressScreenHandler(eng::Engine& engine, const std::string& screen, const std::string& handler);

}  // namespace spinhole::sim
