#pragma once
// The window every mode of the game opens: the engine's defaults with the game's title.

#include "engine/platform/window_app.h"

namespace spinhole {

inline eng::platform::WindowAppOptions GameWindowOptions() {
    eng::platform::WindowAppOptions options;
    options.window.title = "Spinhole";
    return options;
}

}  // namespace spinhole
