/*
 * Builds a canvas of dark layer, texts, progress bar and close button when constructed, and
 * destroys it again in the destructor. In between the owner drives it: ShowProgress rewrites the
 * countdown, bar and button from the values given, and TakeClosePress hands over a press that the
 * button's callback has recorded. The texts are fetched once, at construction, so a change of
 * language shows from the next overlay on.
 */
#include "sdk/ad_common/video_overlay.h"

#include <algorithm>
#include <utility>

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

const eng::Color kDimText{0.62f, 0.64f, 0.72f, 1.0f};
const eng::Color kGold{1.0f, 0.8f, 0.25f, 1.0f};
const eng::Color kCloseEarly{0.30f, 0.31f, 0.38f, 1.0f};

// Returned by reference so that SetVideoOverlayTexts can assign to the stored function.
std::function<VideoOverlayTexts()>& TextProvider() {  // the running engine's
    struct Tag;
    return eng::PerEngine<Tag, std::function<VideoOverlayTexts()>>();
}

// Replaces the first "{0}" alone: "{0} s left" with 12 gives "12 s left". A format without it
// comes back unchanged.
std::string WithNumber(std::string format, int number) {
    if (const size_t at = format.find("{0}"); at != std::string::npos)
        format.replace(at, 3, std::to_string(number));
    return format;
}

}  // namespace

void SetVideoOverlayTexts(std::function<VideoOverlayTexts()> provider) {
    TextProvider() = std::move(provider);
}

VideoOverlay::VideoOverlay() {
    // Calling an empty std::function throws, hence the test; without a provider the struct's
    // default texts stay.
    if (TextProvider()) texts_ = TextProvider()();
    eng::Engine& engine = eng::Engine::Get();
    eng::Canvas* canvas = eng::ui::MakeCanvas(engine, "AdVideoOverlay", kOverlaySortingOrder);
    eng::GameObject* root = canvas->gameObject();
    engine.DontDestroyOnLoad(root);
    root_ = root;
    // The full-screen layer takes the touches meant for the screens beneath.
    eng::ui::MakeImage(*root, "Screen", eng::ui::Stretch(), eng::Color{0.02f, 0.02f, 0.05f, 1.0f});
    eng::ui::MakeText(*root, "Title", texts_.title, 96,
                      eng::ui::Fixed(eng::ui::kCenter, {0, 260}, {960, 140}), kGold);
    countdown_ = eng::ui::MakeText(*root, "Countdown", "", 64,
                                   eng::ui::Fixed(eng::ui::kCenter, {0, 60}, {960, 100}), kDimText);
    // Square ends: the filled bar inside is drawn square too.
    eng::Image* track = eng::ui::MakeImage(*root, "ProgressTrack",
                                           eng::ui::Fixed(eng::ui::kCenter, {0, -60}, {800, 28}),
                                           eng::Color{0.16f, 0.17f, 0.23f, 1.0f});
    // A child stretched over the track, so fillAmount is a share of the track's width: 0.25 fills
    // 200 of its 800 units.
    eng::Image* fill =
        eng::ui::MakeImage(*track->gameObject(), "Progress", eng::ui::Stretch(), kGold);
    fill->type = eng::ImageType::Filled;
    fill->fillMethod = eng::FillMethod::Horizontal;
    fill->fillAmount = 0.0f;
    progress_ = fill;
    // The callback just records the press; the owner acts on it at its next poll, outside the
    // button's own click handling.
    eng::Button* close =
        eng::ui::MakeButton(*root, "Close", eng::ui::Fixed(eng::ui::kBottom, {0, 260}, {760, 150}),
                            kCloseEarly, [this] { closePressed_ = true; });
    closeImage_ = close->gameObject()->GetComponent<eng::Image>();
    if (eng::Image* image = closeImage_.get()) image->cornerRadius = 36.0f;
    closeLabel_ =
        eng::ui::AddLabel(*close->gameObject(), texts_.closeEarly, 54, eng::Color::White());
}

VideoOverlay::~VideoOverlay() {
    // With no current engine, or with the root already gone, there is nothing left to destroy.
    eng::Engine* engine = eng::Engine::Current();
    if (eng::GameObject* root = root_.get(); engine && root) engine->Destroy(root);
}

void VideoOverlay::ShowProgress(float played, int secondsLeft) {
    // The seconds alone decide the ended look, not `played`, so the caller must round a remaining
    // fraction up or the reward is offered too soon.
    const bool ended = secondsLeft <= 0;
    if (eng::Text* text = countdown_.get())
        text->text = ended ? texts_.ended : WithNumber(texts_.secondsLeft, secondsLeft);
    if (eng::Image* fill = progress_.get()) fill->fillAmount = std::clamp(played, 0.0f, 1.0f);
    if (eng::Text* label = closeLabel_.get()) {
        label->text = ended ? texts_.closeRewarded : texts_.closeEarly;
        // Dark text for the gold button, white for the grey one set below.
        label->color = ended ? eng::Color{0.12f, 0.08f, 0.0f, 1.0f} : eng::Color::White();
    }
    if (eng::Image* image = closeImage_.get()) image->color = ended ? kGold : kCloseEarly;
}

// Reading clears the flag, so several presses between two polls count as one.
bool VideoOverlay::TakeClosePress() {
    const bool pressed = closePressed_;
    closePressed_ = false;
    return pressed;
}

}  // namespace sdk
