#pragma once
// Device events to the engine's input queue. The finger is the left mouse button or the
// first touch that goes down (later fingers are ignored until it lifts); Space is the
// held key and Escape or a phone's back key (AC_BACK) the back key. Positions go through the
// letterbox into reference pixels. Pointer motion is folded into one move per batch of events, sent
// before the next press or release, so a fast mouse does not flood the queue.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/platform/letterbox.h"

union SDL_Event;

namespace eng {
class Input;
}

namespace eng::platform {

class SdlInput {
public:
    // Returns true when the event was input (consumed).
    bool Handle(const SDL_Event& event, const Letterbox& box, Input& input);
    // Sends the folded motion; call after each batch of events.
    void Flush(Input& input);
    // The window lost focus: a held finger or key would otherwise stay held for ever.
    void ReleaseAll(Input& input);

    bool pointerHeld() const { return held_; }

private:
    void Press(glm::vec2 position, Input& input);
    void Release(glm::vec2 position, Input& input);
    void Move(glm::vec2 position);

    bool held_ = false;
    bool mouseOwnsPointer_ = false;
    int64_t finger_ = 0;
    glm::vec2 last_{0.0f};
    std::optional<glm::vec2> pendingMove_;
    bool spaceHeld_ = false;
};

}  // namespace eng::platform
