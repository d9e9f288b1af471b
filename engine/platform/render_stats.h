#pragma once
// Counts of one drawn frame, for benchmarks and the debug overlay.

namespace eng::platform {

struct RenderStats {
    int drawCalls = 0;       // every glDraw* call of the frame
    int fieldDrawCalls = 0;  // those of the 3D world (cameras), the screen overlay excluded
    int meshInstances = 0;
    int quads = 0;  // sprites, particles, glyphs, trail segments, halos, UI
    void Reset() { *this = {}; }
};

}  // namespace eng::platform
