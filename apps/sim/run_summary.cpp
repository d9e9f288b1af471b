#include "apps/sim/run_summary.h"

namespace spinhole::sim {

void ReadRunSummary(eng::Engine&, SimResult&) {}

}  // namespace spinhole::sim
