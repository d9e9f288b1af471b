/*
 * Drives a ReplayPlayer inside the given engine while the viewer's touches go to a separate Input,
 * so they never mix with the replayed ones. After Begin succeeds, Update turns live touches into
 * flags, speed() derives the pace from them, and BeforeStep feeds the player ahead of each engine
 * step.
 */
#include "game/replay/replay_viewer.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/ui_kit.h"
#include "game/foundation/texts.h"
#include "game/replay/replay_identity.h"

namespace spinhole::replay {
namespace {

// Above every screen of the game.
constexpr int kMarkSortingOrder = 1000;
// Taps on the right third of the screen change the speed.
constexpr float kSpeedZone = 2.0f / 3.0f;

}  // namespace

ReplayViewer::ReplayViewer(eng::Engine& engine, Replay replay)
    : engine_(engine),
      player_(std::move(replay)),
      live_(engine.input().screenWidth(), engine.input().screenHeight()) {}

bool ReplayViewer::Begin(std::string& problem) {
    if (!ReplayFitsThisGame(player_.replay(), problem)) return false;
    if (!player_.Begin(engine_, problem)) return false;
    // Built only once both checks have passed, so a refused replay leaves no mark behind.
    BuildMark();
    RefreshMark();
    return true;
}

void ReplayViewer::BuildMark() {
    eng::Canvas* canvas = eng::ui::MakeCanvas(engine_, "ReplayMark", kMarkSortingOrder);
    // The mark has to outlive the scene loads of the playback.
    engine_.DontDestroyOnLoad(canvas->gameObject());
    markLabel_ =
        ui_kit::MakeLabel(*canvas->gameObject(), "Mark", "", ui_kit::kBodySize,
                          eng::ui::Fixed(eng::ui::kTop, {0, -380}, {900, 90}), ui_kit::kAccent);
}

void ReplayViewer::Update() {
    live_.BeginFrame();
    if (live_.GetKeyDown(eng::Key::Escape) || (live_.pointerDownThisFrame() && ended()))
        leave_ = true;
    if (live_.pointerDownThisFrame() && !ended()) {
        // As a share of the width: on a 900 pixel screen the speed zone starts at 600, so a tap at
        // 650 changes the speed and one at 300 pauses.
        const float x = live_.pointerPosition().x / static_cast<float>(live_.screenWidth());
        if (x >= kSpeedZone)
            double_ = !double_;
        else
            paused_ = !paused_;
    }
    if (live_.GetKeyDown(eng::Key::Space) && !ended()) paused_ = !paused_;
    live_.EndFrame();
    RefreshMark();
}

void ReplayViewer::BeforeStep() {
    if (!ended()) player_.BeforeFrame(engine_);
}

double ReplayViewer::speed() const {
    if (paused_ || ended()) return 0.0;
    return double_ ? 2.0 : 1.0;
}

void ReplayViewer::RefreshMark() {
    std::string text = Tr("replay.mark");
    // Same precedence as speed(): a paused run at double speed reads as paused, and is fast again
    // once resumed.
    const char* state = ended()   ? "replay.ended"
                        : paused_ ? "replay.paused"
                        : double_ ? "replay.fast"
                                  : nullptr;
    if (state) text += " · " + Tr(state);
    if (text == markText_) return;
    markText_ = text;
    if (eng::Text* label = markLabel_.get()) label->text = markText_;
}

}  // namespace spinhole::replay
