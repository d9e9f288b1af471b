#pragma once
// Configures and starts the crash-reporting SDK (sdk/crash) once per app launch, at its
// creation. With both ids empty it does nothing at all, and its object goes with its scene;
// otherwise it keeps its object across scene loads and calls, in this order: debug mode off;
// the default configuration (channel `channel`, no version, no user, delay 0); errors and
// above reported from the log; no quitting after a report; the engine-log callback with no
// handler of the game's own; the start with `buglyAndroidId` (also when only `buglyIosId` is
// set); the handler for fatal signals and uncaught exceptions.

#include <string>

#include "game/foundation/mono_singleton.h"

namespace spinhole {

class BuglyInit : public MonoSingleton<BuglyInit> {
public:
    std::string buglyAndroidId;
    std::string buglyIosId;  // only tested for emptiness
    std::string channel;

protected:
    void OnInit() override;
};

}  // namespace spinhole
