#pragma once
// One video on screen, driven frame by frame on the main thread. Without an overlay the
// video plays by itself and ends as the options say (watched to its end, closed early, or
// failed part-way). With the overlay the player watches a countdown and closes the video:
// closed at the end it counts as watched, closed before it as closed early; the countdown
// stands still while the host's window is not in focus.

#include <functional>
#include <memory>

#include "sdk/ad_common/stand_in_options.h"

namespace sdk {

class VideoOverlay;

enum class VideoEnd { Watched, ClosedEarly, Failed };

class VideoPlayback {
public:
    VideoPlayback(const StandInOptions& options, std::function<void(VideoEnd)> onEnd);
    ~VideoPlayback();
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;

    // Counts one frame; returns false once the video has ended (after calling onEnd).
    bool Tick();

private:
    void End(VideoEnd end);

    StandInOptions options_;
    std::function<void(VideoEnd)> onEnd_;
    std::unique_ptr<VideoOverlay> overlay_;
    int played_ = 0;    // frames of the video seen so far
    int failAt_ = -1;   // the frame at which the video fails, or -1
    int closeAt_ = -1;  // the frame at which a scripted viewer closes it
    bool ended_ = false;
};

}  // namespace sdk
