// libFuzzer target: any bytes as a replay file. Decoding never crashes; what it takes lies
// within the bounds (an end within a day of steps, no event after the frame after it, frames
// in order), and encoding what was read, then reading and encoding that, gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/replay/replay_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace spinhole::replay;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Replay read;
    std::string problem;
    if (!DecodeReplay(bytes, read, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    if (read.outcome.frames > MaxReplayFrames(read.dt)) std::abort();
    uint32_t previous = 0;
    for (const ReplayEvent& e : read.events) {
        if (e.frame < previous || e.frame > uint64_t{read.outcome.frames} + 1) std::abort();
        previous = e.frame;
    }
    // Bytes, not the records, are compared: a position may be NaN, which equals nothing.
    const std::string once = EncodeReplay(read);
    Replay again;
    if (!DecodeReplay(once, again, problem)) std::abort();
    if (EncodeReplay(again) != once) std::abort();
    return 0;
}
