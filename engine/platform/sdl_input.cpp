/*
 * Turns SDL mouse, touch and key events into one pointer and two keys on the engine's queue.
 * Whichever device presses first owns the pointer until its own release; presses from the other
 * are swallowed meanwhile. Motion is only stored by Move, and Press, Release and ReleaseAll flush
 * it first, so queued moves keep their place before the button change. The caller must flush after
 * each batch, or the last motion stays unsent.
 */
#include "engine/platform/sdl_input.h"

#include <SDL.h>

#include "engine/input/input.h"

namespace eng::platform {
namespace {

// At a window width of 800, a touch x of 0.25 gives 200, the same window units that mouse events
// carry.
glm::vec2 TouchToWindow(const SDL_TouchFingerEvent& e, const Letterbox& box) {
    // Touch coordinates are fractions of the window.
    return {e.x * static_cast<float>(box.window.x), e.y * static_cast<float>(box.window.y)};
}

}  // namespace

bool SdlInput::Handle(const SDL_Event& event, const Letterbox& box, Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; taking them too would handle
            // one finger twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            if (held_) return true;
            mouseOwnsPointer_ = true;
            Press(box.WindowToReference({event.button.x, event.button.y}), input);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            if (held_ && mouseOwnsPointer_)
                Release(box.WindowToReference({event.button.x, event.button.y}), input);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            // With nothing held the mouse still moves the pointer, which gives hovering; during a
            // touch its motion is dropped.
            if (!held_ || mouseOwnsPointer_)
                Move(box.WindowToReference({event.motion.x, event.motion.y}));
            return true;
        case SDL_FINGERDOWN:
            if (held_) return true;
            mouseOwnsPointer_ = false;
            finger_ = event.tfinger.fingerId;
            Press(box.WindowToReference(TouchToWindow(event.tfinger, box)), input);
            return true;
        case SDL_FINGERUP:
            // Only the finger that made the press may end it; other fingers' events are consumed
            // without effect.
            if (held_ && !mouseOwnsPointer_ && event.tfinger.fingerId == finger_)
                Release(box.WindowToReference(TouchToWindow(event.tfinger, box)), input);
            return true;
        case SDL_FINGERMOTION:
            if (held_ && !mouseOwnsPointer_ && event.tfinger.fingerId == finger_)
                Move(box.WindowToReference(TouchToWindow(event.tfinger, box)));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            // Auto-repeat of any key is consumed here, so a held key queues one down event.
            if (event.key.repeat) return true;
            if (event.key.keysym.sym == SDLK_SPACE) {
                spaceHeld_ = down;
                input.QueueKey(Key::Space, down);
                return true;
            }
            // A phone's back key arrives as AC_BACK; some keyboards send only its scancode.
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK ||
                event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                input.QueueKey(Key::Escape, down);
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

void SdlInput::Press(glm::vec2 position, Input& input) {
    Flush(input);
    held_ = true;
    last_ = position;
    input.QueuePointerDown(position);
}

void SdlInput::Release(glm::vec2 position, Input& input) {
    Flush(input);
    held_ = false;
    last_ = position;
    input.QueuePointerUp(position);
}

void SdlInput::Move(glm::vec2 position) {
    if (position == last_) return;
    pendingMove_ = position;
}

void SdlInput::Flush(Input& input) {
    if (!pendingMove_) return;
    last_ = *pendingMove_;
    input.QueuePointerMove(*pendingMove_);
    pendingMove_.reset();
}

// Flushing first sets `last_` to the newest motion, so the release lands where the pointer really
// was.
void SdlInput::ReleaseAll(Input& input) {
    Flush(input);
    if (held_) Release(last_, input);
    if (spaceHeld_) {
        spaceHeld_ = false;
        input.QueueKey(Key::Space, false);
    }
}

}  // namespace eng::platform
