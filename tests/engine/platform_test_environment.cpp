// Process-wide settings of the window backends' test executable.

#include <cstdlib>

// The GL driver (Mesa, loaded with dlopen) keeps allocations for the life of the process,
// which LeakSanitizer would report at exit; the engine's own leaks are caught by the
// other test executables.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// OpenAL's silent device, whatever the machine has; without a display, windows render
// offscreen anyway (Window::Create falls back to SDL's offscreen driver).
const bool kSilentAudio = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

}  // namespace
