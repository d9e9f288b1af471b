/*
 * Lets someone watch a replay, with pausing, double speed and a quick pass through long waits.
 * Update reads the watcher's input, works out what the run is waiting for and refreshes the label.
 * BeforeStep feeds the player before a simulated step, while speed and holdRestOfFrame tell the
 * caller how far to step. wait_ and waitEvents_ remember the stretch that waitSpeed_ was worked
 * out for; once either differs from the run's state, that speed no longer applies.
 */
#include "game/replay/replay_viewer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/engine_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/ui_kit.h"
#include "game/foundation/texts.h"
#include "game/replay/replay_identity.h"
#include "game/screens/screen_text.h"
#include "game/screens/ui_manager.h"

namespace spinhole::replay {
namespace {

// Above every screen of the game.
constexpr int kMarkSortingOrder = 1000;
// Taps on the right third of the screen change the speed.
constexpr float kSpeedZone = 2.0f / 3.0f;

// The running engine's viewer.
const ReplayViewer*& WatchingViewer() {
    struct Tag;
    return eng::PerEngine<Tag, const ReplayViewer*>();
}

}  // namespace

// live_ is separate input state with the engine's screen size, so the watcher's taps are read
// apart from the recorded ones queued in the engine.
ReplayViewer::ReplayViewer(eng::Engine& engine, Replay replay)
    : engine_(engine),
      player_(std::move(replay)),
      live_(engine.input().screenWidth(), engine.input().screenHeight()) {}

ReplayViewer::~ReplayViewer() {
    if (WatchingViewer() == this) WatchingViewer() = nullptr;
}

const ReplayViewer* ReplayViewer::watching() {
    return WatchingViewer();
}

bool ReplayViewer::Begin(std::string& problem) {
    // The version and content come first, so a replay that does not fit is refused before the
    // player puts save files in place or overrides the ads.
    if (!ReplayFitsThisGame(player_.replay(), problem)) return false;
    if (!player_.Begin(engine_, problem)) return false;
    WatchingViewer() = this;
    BuildMark();
    RefreshMark();
    return true;
}

void ReplayViewer::BuildMark() {
    eng::Canvas* canvas = eng::ui::MakeCanvas(engine_, "ReplayMark", kMarkSortingOrder);
    // For a run started from the menu, the game scene has only been asked for at this point;
    // without this the mark would go when that scene replaces the menu.
    engine_.DontDestroyOnLoad(canvas->gameObject());
    markLabel_ =
        ui_kit::MakeLabel(*canvas->gameObject(), "Mark", "", ui_kit::kBodySize,
                          eng::ui::Fixed(eng::ui::kTop, {0, -380}, {1040, 90}), ui_kit::kAccent);
}

void ReplayViewer::Update() {
    live_.BeginFrame();
    // Escape leaves at any time, a tap only after the end, because during the run taps pause or
    // change the speed.
    if (live_.GetKeyDown(eng::Key::Escape) || (live_.pointerDownThisFrame() && ended()))
        leave_ = true;
    if (live_.pointerDownThisFrame() && !ended()) {
        // As a share of the width: on a 1080 wide screen the speed zone starts at 720, so a tap at
        // 800 (0.74) switches the speed and one at 500 (0.46) pauses.
        const float x = live_.pointerPosition().x / static_cast<float>(live_.screenWidth());
        if (x >= kSpeedZone)
            double_ = !double_;
        else
            paused_ = !paused_;
    }
    if (live_.GetKeyDown(eng::Key::Space) && !ended()) paused_ = !paused_;
    live_.EndFrame();
    // An applied event also starts a new stretch, even if the wait is of the same kind, because
    // the time left was measured only up to that event.
    if (const ReplayWait now = CurrentWait();
        now != wait_ || player_.eventsApplied() != waitEvents_) {
        wait_ = now;
        waitEvents_ = player_.eventsApplied();
        BeginWaitStretch();
    }
    RefreshMark();
}

ReplayWait ReplayViewer::CurrentWait() const {
    if (ended()) return ReplayWait::None;
    // Asked before the screens, so a pending video counts as the wait even while the continue
    // offer is still open.
    if (player_.awaitingVideoAnswer()) return ReplayWait::Video;
    if (!UIManager::HasInstance()) return ReplayWait::None;
    const UIManager& screens = *UIManager::instance();
    if (screens.GetOpenUI("UIResurrection")) return ReplayWait::ContinueOffer;
    if (screens.GetOpenUI("UIStop")) return ReplayWait::PauseScreen;
    return ReplayWait::None;
}

void ReplayViewer::BeginWaitStretch() {
    // Back to normal first, so that neither the end of a wait nor a short one keeps the previous
    // stretch's speed.
    waitSpeed_ = 1.0;
    if (wait_ == ReplayWait::None) return;
    // Nothing changes the wait but the next recorded event (or the recorded end).
    const double seconds = static_cast<double>(player_.FramesToNextEvent(engine_)) *
                           static_cast<double>(player_.replay().dt);
    // A wait of 2400 frames at 1/120 s is 20 seconds; its speed is 20 divided by
    // kShownWaitSeconds, but at most kMaxWaitSpeed.
    if (seconds > kShortWaitSeconds)
        waitSpeed_ = std::min(kMaxWaitSpeed, seconds / kShownWaitSeconds);
}

void ReplayViewer::BeforeStep() {
    // Nothing is handed over after the end, so an event recorded for the frame after it is not
    // applied.
    if (!ended()) player_.BeforeFrame(engine_);
}

bool ReplayViewer::holdRestOfFrame() const {
    // At normal speed there is nothing to hold. Otherwise the answer is true as soon as the wait
    // is over or an event has come, since waitSpeed_ is not worked out again until the next Update
    // and play would run on at the wait's speed.
    if (waitSpeed_ <= 1.0) return false;
    return ended() || CurrentWait() != wait_ || player_.eventsApplied() != waitEvents_;
}

double ReplayViewer::speed() const {
    if (paused_ || ended()) return 0.0;
    // A quick wait takes precedence over the double speed; the two are not multiplied.
    if (passingWaitQuickly()) return waitSpeed_;
    return double_ ? 2.0 : 1.0;
}

void ReplayViewer::RefreshMark() {
    std::string text = Tr("replay.mark");
    auto add = [&text](const std::string& part) { text += " · " + part; };
    if (ended()) {
        add(Tr("replay.ended"));
    } else if (paused_) {
        add(Tr("replay.paused"));
    } else {
        const int64_t sinceReward = player_.FramesSinceReward(engine_);
        // Seconds become run frames, about 120 for each second at a step of 1/120 s, so the note
        // lasts equally long in run time at any playback speed.
        const auto watchedFrames =
            static_cast<int64_t>(kVideoWatchedSeconds / static_cast<double>(player_.replay().dt));
        // A waiting offer or video hides the note about a watched video, so at most one of the
        // three is shown.
        if (wait_ == ReplayWait::ContinueOffer)
            add(Tr("replay.offer"));
        else if (wait_ == ReplayWait::Video)
            add(Tr("replay.video"));
        else if (sinceReward >= 0 && sinceReward < watchedFrames)
            add(Tr("replay.video_watched"));
        if (passingWaitQuickly())
            add(FormatText(Tr("replay.speed"), {std::llround(waitSpeed_)}));
        else if (double_)
            add(Tr("replay.fast"));
    }
    // Update comes here each time, so the label is touched only when its words have changed.
    if (text == markText_) return;
    markText_ = text;
    if (eng::Text* label = markLabel_.get()) label->text = markText_;
}

}  // namespace spinhole::replay
