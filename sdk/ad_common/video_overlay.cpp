/*
 * Builds the ad layer from the engine's own UI objects and passes the player's close press on. The
 * button's handler only raises a flag; the owner collects it with TakeClosePress on its own frame
 * step, so a video never ends inside the click handler. The engine objects are held through Ref
 * and tested for null before each use.
 */
#include "sdk/ad_common/video_overlay.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"

namespace sdk {
namespace {

// Above every canvas of the game.
constexpr int kOverlaySortingOrder = 30000;

}  // namespace

VideoOverlay::VideoOverlay() {
    eng::Engine& engine = eng::Engine::Get();
    eng::Canvas* canvas = eng::ui::MakeCanvas(engine, "AdVideoOverlay", kOverlaySortingOrder);
    eng::GameObject* root = canvas->gameObject();
    engine.DontDestroyOnLoad(root);
    root_ = root;
    // The full-screen layer takes the touches meant for the screens beneath.
    eng::ui::MakeImage(*root, "Screen", eng::ui::Stretch(), eng::Color{0.02f, 0.02f, 0.05f, 1.0f});
    eng::ui::MakeText(*root, "Label", "AD", 90,
                      eng::ui::Fixed(eng::ui::kCenter, {0, 200}, {900, 140}),
                      eng::Color{1.0f, 0.8f, 0.25f, 1.0f});
    countdown_ = eng::ui::MakeText(*root, "Countdown", "", 200,
                                   eng::ui::Fixed(eng::ui::kCenter, {0, -40}, {900, 260}));
    // The handler captures `this`, so the overlay must stay at one address and outlive its button;
    // the class cannot be copied, and its destructor destroys the canvas root.
    eng::Button* close = eng::ui::MakeButton(
        *root, "Close", eng::ui::Fixed(eng::ui::kTopRight, {-110, -110}, {140, 140}),
        eng::Color{0.62f, 0.64f, 0.72f, 1.0f}, [this] { closePressed_ = true; });
    eng::ui::AddLabel(*close->gameObject(), "X", 80);
}

VideoOverlay::~VideoOverlay() {
    eng::Engine* engine = eng::Engine::Current();
    if (eng::GameObject* root = root_.get(); engine && root) engine->Destroy(root);
}

void VideoOverlay::ShowSecondsLeft(int seconds) {
    if (eng::Text* text = countdown_.get())
        text->text = seconds > 0 ? std::to_string(seconds) : std::string("X");
}

bool VideoOverlay::TakeClosePress() {
    // Reading clears the flag, so several presses between two calls count as one.
    const bool pressed = closePressed_;
    closePressed_ = false;
    return pressed;
}

}  // namespace sdk
