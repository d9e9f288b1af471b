#pragma once
// The trace's camera lines: every kCameraTraceEvery-th frame of a game scene, the lens's
// field of view and where the player ball, the black hole and the deadly parts near the
// ball are drawn, in the 1080x1920 reference screen (origin bottom left, y up); and one more
// line in the frame a run ends, naming what ended it. tools/camera_report reads them.
//
//   {"kind":"camera","fov":DEGREES,"ball":[X,Y],"hole":[X,Y],"play":BOOL,
//    "deadly":[[ID,X,Y],...]}     (ID: "life:part", a barrier life's part)
//   ... "end":"block","by":[ID,X,Y]   or   ... "end":"hole"   (in the ending frame)
//
// Positions are rounded to a tenth of a pixel; a point behind the lens is written as null.
// Reading the game changes nothing in it.

#include <cstdint>
#include <map>
#include <string>

#include "apps/sim/trace.h"

namespace eng {
class Engine;
class GameObject;
class Transform;
}  // namespace eng

namespace spinhole {
class BarrierBase;
}

namespace spinhole::sim {

inline constexpr uint64_t kCameraTraceEvery = 12;
// Deadly parts this near the player ball (world units on the field) are listed: farther
// than the ball and a barrier can close in half a second.
inline constexpr float kCameraTraceReach = 40.0f;

class CameraTrace {
public:
    // After each frame: writes the frame's camera line when one is due or the run ended.
    void AfterFrame(eng::Engine& engine, TraceWriter& trace, uint64_t frame);

private:
    // A barrier's life by its number in this trace, counted from 1 in the order the lives
    // began (object slots differ between runs in one process).
    std::string LifeOf(const eng::GameObject& go);
    void CountLives(const eng::Transform& barrierContent, uint64_t frame);
    template <class Visit>
    void ForEachDeadlyPart(const BarrierBase& barrier, Visit visit);

    bool wasPlaying_ = false;
    struct Life {
        int number = 0;
        uint64_t lastFrame = 0;
    };
    std::map<uint64_t, Life> lives_;  // by object slot and generation
    int livesCounted_ = 0;
};

}  // namespace spinhole::sim
