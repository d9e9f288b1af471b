/*
 * Turns the queued device events into one frame's state: BeginFrame replays them in arrival order,
 * and the InputState functions read the result through the running engine's Input.
 */
#include "engine/input/input.h"

#include "engine/core/engine.h"

namespace eng {

void Input::BeginFrame() {
    // Swapping reuses both buffers' storage; the clear then drops any events left from the last
    // frame.
    frame_.swap(queued_);
    queued_.clear();
    downThisFrame_ = upThisFrame_ = false;
    for (auto& e : frame_) {
        position_ = e.position;
        if (e.type == PointerEvent::Type::Down) {
            held_ = true;
            downThisFrame_ = true;
        } else if (e.type == PointerEvent::Type::Up) {
            // A press and release queued together leave held_ false but both frame flags true.
            held_ = false;
            upThisFrame_ = true;
        }
        if (observer_ && e.type != PointerEvent::Type::Move)
            observer_->OnPointerApplied(e.type, e.position);
    }
    for (bool& k : keysDown_) k = false;
    for (auto& k : queuedKeys_) {
        int i = static_cast<int>(k.key);
        // Must run before keys_ is updated: a repeated down finds the key already held and starts
        // no new press.
        if (k.down && !keys_[i]) keysDown_[i] = true;
        if (observer_ && keys_[i] != k.down) observer_->OnKeyApplied(k.key, k.down);
        keys_[i] = k.down;
    }
    queuedKeys_.clear();
}

void Input::EndFrame() {
    // The down and up flags stay set until the next BeginFrame.
    frame_.clear();
}

bool InputState::GetMouseButton(int button) {
    return button == 0 && Engine::Get().input().pointerHeld();
}
bool InputState::GetMouseButtonDown(int button) {
    return button == 0 && Engine::Get().input().pointerDownThisFrame();
}
bool InputState::GetMouseButtonUp(int button) {
    return button == 0 && Engine::Get().input().pointerUpThisFrame();
}
glm::vec2 InputState::mousePosition() {
    return Engine::Get().input().pointerPosition();
}
bool InputState::GetKey(Key key) {
    return Engine::Get().input().GetKey(key);
}
bool InputState::GetKeyDown(Key key) {
    return Engine::Get().input().GetKeyDown(key);
}
int InputState::screenWidth() {
    return Engine::Get().input().screenWidth();
}
int InputState::screenHeight() {
    return Engine::Get().input().screenHeight();
}

}  // namespace eng
