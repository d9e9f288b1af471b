#pragma once
// What a player could see and what the game knows about it, as one JSON object: the open
// screens with their visible texts and buttons, the language, the run's score, the best
// score, the ball and what it can meet on the field (field_status.h), the tutorial step
// with its speech bubbles, whether the in-game score shows, the skins (and the skin
// screen's cells), and a video or replay on screen. The page (`spinhole_status()`) and the
// window (`--status-file`) give the same object, so end-to-end tests of both front-ends read one
// shape. Read only: building it changes nothing in the game.
//
// Places are in the front-end's own units ("view": CSS pixels of the page, window units of
// the window), origin top left; a rectangle is [left, top, width, height].

#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace spinhole {

namespace replay {
class ReplayViewer;
}

struct StatusView {
    // A point in the engine's screen pixels (the 1080 x 1920 reference area, origin bottom
    // left) in the view's units (origin top left).
    std::function<glm::vec2(glm::vec2)> fromScreen;
    glm::vec2 size{0.0f};  // the whole view, in its units
    std::string frontEnd;  // "window" or "browser"
    uint64_t seed = 0;     // the seed the game was started with
};

// The view of a headless engine: the reference area itself, y turned downwards.
StatusView ReferenceView();

// The status of `engine` now; `viewer` when a kept run is being watched in it.
nlohmann::json BuildGameStatus(eng::Engine& engine, const StatusView& view,
                               const replay::ReplayViewer* viewer = nullptr);

}  // namespace spinhole
