#pragma once
// Device input as the game sees it: one primary pointer (the finger: left mouse button or
// a touch), keys, and the screen's size. Backends and tests queue device events; the
// engine applies them at the start of each frame, so a whole frame sees one state.

#include <vector>

#include <glm/glm.hpp>

namespace eng {

// Escape is also a phone's back key: the game's "back" (each screen says what it does).
enum class Key { Space, Escape, Count };

struct PointerEvent {
    enum class Type { Down, Up, Move };
    Type type;
    glm::vec2 position;  // screen pixels, origin bottom left
};

// Hears every press, release and key change as the engine applies it at the start of a
// frame (replay recording). Pointer moves are not passed on: nothing reacts to them.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void OnPointerApplied(PointerEvent::Type type, glm::vec2 position) = 0;
    virtual void OnKeyApplied(Key key, bool down) = 0;
};

class Input {
public:
    Input(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

    // Device side.
    void QueuePointerDown(glm::vec2 position) {
        queued_.push_back({PointerEvent::Type::Down, position});
    }
    void QueuePointerUp(glm::vec2 position) {
        queued_.push_back({PointerEvent::Type::Up, position});
    }
    void QueuePointerMove(glm::vec2 position) {
        queued_.push_back({PointerEvent::Type::Move, position});
    }
    void QueueKey(Key key, bool down) { queuedKeys_.push_back({key, down}); }
    void SetScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

    // Null: nobody listens.
    void SetObserver(InputObserver* observer) { observer_ = observer; }
    InputObserver* observer() const { return observer_; }

    // Frame side (Engine::Frame).
    void BeginFrame();
    void EndFrame();
    const std::vector<PointerEvent>& frameEvents() const { return frame_; }

    // Game side.
    bool pointerHeld() const { return held_; }
    bool pointerDownThisFrame() const { return downThisFrame_; }
    bool pointerUpThisFrame() const { return upThisFrame_; }
    glm::vec2 pointerPosition() const { return position_; }
    bool GetKey(Key key) const { return keys_[static_cast<int>(key)]; }
    bool GetKeyDown(Key key) const { return keysDown_[static_cast<int>(key)]; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

private:
    struct KeyEvent {
        Key key;
        bool down;
    };
    int width_;
    int height_;
    InputObserver* observer_ = nullptr;
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frame_;
    std::vector<KeyEvent> queuedKeys_;
    bool held_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    glm::vec2 position_{0.0f};
    bool keys_[static_cast<int>(Key::Count)] = {};
    bool keysDown_[static_cast<int>(Key::Count)] = {};
};

// The running engine's input, for game code.
class InputState {
public:
    static bool GetMouseButton(int button);  // button 0: the primary pointer
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    static bool GetKey(Key key);
    // True in the frame the key went down.
    static bool GetKeyDown(Key key);
    static int screenWidth();
    static int screenHeight();
};

}  // namespace eng
