/*
 * Counts a video's frames and reports how it ended, once, through onEnd. The constructor turns the
 * options into frame numbers, and Tick compares the played count with them. Without an overlay
 * closeAt_ ends the video; with one it stays up until a close press or a scripted failure.
 */
#include "sdk/ad_common/video_playback.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sdk/ad_common/video_overlay.h"

namespace sdk {

VideoPlayback::VideoPlayback(const StandInOptions& options, std::function<void(VideoEnd)> onEnd)
    : options_(options), onEnd_(std::move(onEnd)) {
    // At least one frame, since Tick divides by the length.
    const int length = std::max(1, options_.videoFrames);
    options_.videoFrames = length;
    // 360 frames fail at frame 90, with or without an overlay.
    if (options_.outcome == VideoOutcome::Fail) failAt_ = std::max(1, length / 4);
    if (options_.overlay) {
        overlay_ = std::make_unique<VideoOverlay>();
        overlay_->ShowProgress(
            0.0f, static_cast<int>(std::ceil(static_cast<float>(length) * options_.frameSeconds)));
    } else {
        // An early close of 360 frames comes at frame 120.
        closeAt_ = options_.outcome == VideoOutcome::CloseEarly ? std::max(1, length / 3) : length;
    }
}

// Defined here, where VideoOverlay is a complete type, as unique_ptr needs to delete it.
VideoPlayback::~VideoPlayback() = default;

bool VideoPlayback::Tick() {
    if (ended_) return false;
    if (overlay_) {
        if (overlay_->TakeClosePress()) {
            // Judged before this tick's frame is counted: a press at 359 of 360 is still early.
            End(played_ >= options_.videoFrames ? VideoEnd::Watched : VideoEnd::ClosedEarly);
            return false;
        }
        if (!HostFocused()) return true;  // nothing plays while the player is away
    }
    if (played_ < options_.videoFrames) ++played_;
    if (failAt_ > 0 && played_ >= failAt_) {
        End(VideoEnd::Failed);
        return false;
    }
    if (overlay_) {
        const float left =
            static_cast<float>(options_.videoFrames - played_) * options_.frameSeconds;
        overlay_->ShowProgress(
            static_cast<float>(played_) / static_cast<float>(options_.videoFrames),
            static_cast<int>(std::ceil(left)));
        return true;
    }
    if (played_ >= closeAt_) {
        End(played_ >= options_.videoFrames ? VideoEnd::Watched : VideoEnd::ClosedEarly);
        return false;
    }
    return true;
}

void VideoPlayback::End(VideoEnd end) {
    // Set before onEnd, so a Tick from inside the callback returns false.
    ended_ = true;
    overlay_.reset();
    if (onEnd_) onEnd_(end);
}

}  // namespace sdk
