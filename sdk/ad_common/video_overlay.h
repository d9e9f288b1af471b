#pragma once
// The window build's picture of a playing video: a dark layer over every screen with the
// seconds left and a close button. It takes every touch meant for the game beneath. Main
// thread; it lives across scene loads and goes when the object is destroyed.

#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace sdk {

class VideoOverlay {
public:
    VideoOverlay();
    ~VideoOverlay();
    VideoOverlay(const VideoOverlay&) = delete;
    VideoOverlay& operator=(const VideoOverlay&) = delete;

    // Shows the seconds left (0: the video has ended and may be closed for the reward).
    void ShowSecondsLeft(int seconds);
    // True once after each press of the close button.
    bool TakeClosePress();

private:
    eng::Ref<eng::GameObject> root_;
    eng::Ref<eng::Text> countdown_;
    bool closePressed_ = false;
};

}  // namespace sdk
