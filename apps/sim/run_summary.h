#pragma once
// Reads the numbers of the current run for the trace's "end" line.

#include "apps/sim/simulator.h"

namespace spinhole::sim {

void ReadRunSummary(eng::Engine& engine, SimResult& out);

}  // namespace spinhole::sim
