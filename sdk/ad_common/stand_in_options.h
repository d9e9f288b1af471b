#pragma once
// How the ad SDK stand-ins behave: what every video does, how long a load and a video take,
// and whether a video is shown to a player (the window build's overlay) or plays by itself.
// Set by the host before an SDK starts (the simulator from its --ads flags, the window build,
// tests); each SDK reads its network's options when it is created.
//
// Latencies and timeouts are counted in frames of the host's main loop, so a headless run
// answers at the same frames every time.

#include <string>
#include <string_view>

namespace sdk {

enum class VideoOutcome {
    Success,     // loads; the video plays to its end and the reward is granted
    Fail,        // loads; the video fails while playing
    CloseEarly,  // loads; the viewer closes the video before its end: no reward
    Unverified,  // loads; plays to its end, but the network refuses the reward
    LoadError,   // every load fails with `loadErrorCode`
};

enum class AdNetwork { A, B };

struct StandInOptions {
    VideoOutcome outcome = VideoOutcome::Success;
    int loadErrorCode = 0;
    int loadFrames = 30;                 // from a load request to its answer
    int videoFrames = 360;               // the length of a video
    int splashFrames = 360;              // how long a splash ad stays on screen
    float frameSeconds = 1.0f / 120.0f;  // one frame, for timeouts given in milliseconds
    bool overlay = false;  // videos are shown to a player who closes them (window build)

    // Frames that `milliseconds` take, at least 1.
    int FramesFor(int milliseconds) const;
};

// Reads "success", "fail", "close-early" or "load-error:CODE" into `out` (other fields
// unchanged); on an unknown text fills `error` and returns false.
bool ParseVideoOutcome(std::string_view text, StandInOptions& out, std::string& error);

// The options an SDK of `network` takes when it is created. Main thread.
void SetStandInOptions(AdNetwork network, const StandInOptions& options);
StandInOptions GetStandInOptions(AdNetwork network);
// Back to the defaults for both networks.
void ResetStandInOptions();

// Whether the host's window has the player's attention; a shown video does not run on while
// it has not. Main thread.
void SetHostFocus(bool focused);
bool HostFocused();

}  // namespace sdk
