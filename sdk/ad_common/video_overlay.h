#pragma once
// The window build's picture of a playing video where no real ad network is linked: a dark
// layer over every screen that says it is a sample video, with the seconds left, a progress
// bar and a close button that says whether closing now earns the reward. It takes every
// touch meant for the game beneath. Main thread; it lives across scene loads and goes when
// the object is destroyed.

#include <functional>
#include <string>

#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace sdk {

// What the overlay says, in the player's language (the host's text tables).
struct VideoOverlayTexts {
    std::string title = "Sample video";
    std::string secondsLeft = "{0} s left";  // {0}: the whole seconds still to play
    std::string ended = "Video complete";
    std::string closeEarly = "Close (no reward)";
    std::string closeRewarded = "Close & claim reward";
};

// Where the overlay takes its texts from: asked each time a video opens, so that they follow
// a change of language. Without one (or with an empty function) the texts above show.
void SetVideoOverlayTexts(std::function<VideoOverlayTexts()> provider);

class VideoOverlay {
public:
    VideoOverlay();
    ~VideoOverlay();
    VideoOverlay(const VideoOverlay&) = delete;
    VideoOverlay& operator=(const VideoOverlay&) = delete;

    // Shows how far the video has played (0..1) and the seconds left; at 0 seconds left the
    // video has ended and the close button offers the reward.
    void ShowProgress(float played, int secondsLeft);
    // True once after each press of the close button.
    bool TakeClosePress();

private:
    VideoOverlayTexts texts_;
    eng::Ref<eng::GameObject> root_;
    eng::Ref<eng::Text> countdown_;
    eng::Ref<eng::Image> progress_;
    eng::Ref<eng::Image> closeImage_;
    eng::Ref<eng::Text> closeLabel_;
    bool closePressed_ = false;
};

}  // namespace sdk
