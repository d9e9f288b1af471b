// spinhole            play in a window
// spinhole sim ...    the headless simulator (see apps/sim/simulator.h)
#include <cstdio>
#include <string>
#include <vector>

#include "apps/sim/simulator.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "sim") {
        args.erase(args.begin());
        return spinhole::sim::RunSimCommand(args);
    }
    std::puts(
        "spinhole: no window build yet; running the headless simulator with the autoplay bot");
    std::vector<std::string> simArgs = {"--autoplay", "--seconds", "30"};
    simArgs.insert(simArgs.end(), args.begin(), args.end());
    return spinhole::sim::RunSimCommand(simArgs);
}
