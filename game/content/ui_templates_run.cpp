// Templates of the screens of a run: the in-game view, pause, the continue offer, its
// countdown and the game-over screen.
#include "engine/anim/animation.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_screen_templates.h"
#include "game/screens/hole_edge_marker.h"
#include "game/screens/power_up_badge.h"
#include "game/screens/ui_game_over.h"
#include "game/screens/ui_game_view.h"
#include "game/screens/ui_relife_time.h"
#include "game/screens/ui_resurrection.h"
#include "game/screens/ui_stop.h"

namespace spinhole {
namespace {

namespace ui = eng::ui;
using namespace ui_kit;
using eng::GameObject;

// Puts an Animation component on the object, moves the clip into it and returns the component, so
// that a builder can store it in the screen's field on the same line. The clip is taken by value,
// so the temporaries returned by the clip functions below are moved rather than copied.
eng::Animation* AddClip(GameObject& go, eng::AnimationClip clip) {
    auto* anim = go.AddComponent<eng::Animation>();
    anim->AddClip(std::move(clip));
    return anim;
}

// The level banner pops in, holds and shrinks away.
eng::AnimationClip LevelBannerClip() {
    eng::AnimationClip clip;
    clip.name = "LevelUp";
    // The length matches the last key of both tracks, so scale and alpha end together; a change to
    // the last key time has to be made in all three places.
    clip.length = 1.7f;
    // Each key is a time in seconds and a value. The scale overshoots to 1.15 at 0.2 s and is back
    // at 1.0 by 0.35 s; the equal keys at 0.35 and 1.4 make the hold, 1.05 s long.
    clip.localScale = {{0.0f, glm::vec3(0.4f)},
                       {0.2f, glm::vec3(1.15f)},
                       {0.35f, glm::vec3(1.0f)},
                       {1.4f, glm::vec3(1.0f)},
                       {1.7f, glm::vec3(0.0f)}};
    // The alpha is full when the scale peaks at 0.2 s, and starts to fall at 1.4 s along with the
    // shrink.
    clip.alpha = {{0.0f, 0.0f}, {0.2f, 1.0f}, {1.4f, 1.0f}, {1.7f, 0.0f}};
    return clip;
}

// The new-best mark pops in large, holds and fades.
eng::AnimationClip NewBestClip() {
    eng::AnimationClip clip;
    clip.name = "NewBest";
    clip.length = 1.8f;
    // The scale dips to 0.95 before it settles at 0.3 s. From there it stays at 1.0, so the exit
    // is left to the alpha alone.
    clip.localScale = {{0.0f, glm::vec3(1.5f)},
                       {0.18f, glm::vec3(0.95f)},
                       {0.3f, glm::vec3(1.0f)},
                       {1.8f, glm::vec3(1.0f)}};
    // Full alpha comes at 0.12 s, before the scale has settled, so the pop itself is seen; the
    // fade takes the last 0.4 s.
    clip.alpha = {{0.0f, 0.0f}, {0.12f, 1.0f}, {1.4f, 1.0f}, {1.8f, 0.0f}};
    return clip;
}

// A short white flash over the whole screen, light enough that the multiplier over it
// keeps its contrast.
eng::AnimationClip FlashClip() {
    eng::AnimationClip clip;
    clip.name = "Flash";
    clip.length = 0.3f;
    // There is no fade-in: the first key is already the peak, 0.4, and the alpha falls from there
    // to 0. The scale has no keys because the image covers the whole screen.
    clip.alpha = {{0.0f, 0.4f}, {0.3f, 0.0f}};
    return clip;
}

// The multiplier drops in large, settles, then swells and fades.
eng::AnimationClip MultiplierClip() {
    eng::AnimationClip clip;
    clip.name = "MultiplyRound";
    clip.length = 1.0f;
    // The drop from 2.2 to 1.0 takes 0.25 s, the hold lasts until 0.8 s, and the swell to 1.3
    // fills the last 0.2 s.
    clip.localScale = {{0.0f, glm::vec3(2.2f)},
                       {0.25f, glm::vec3(1.0f)},
                       {0.8f, glm::vec3(1.0f)},
                       {1.0f, glm::vec3(1.3f)}};
    // The fade begins at 0.75 s, slightly before the swell at 0.8 s, so the text is already
    // thinning out as it grows.
    clip.alpha = {{0.0f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}};  // at full strength at once
    return clip;
}

// A hole badge (a purple ring round a dark core) with a white pip on the side of the hole.
void BuildHoleMarker(GameObject& root) {
    GameObject* marker =
        ui::MakeRect(root, "HoleMarker", ui::Fixed(ui::kBottomLeft, {0, 0}, {120, 120}))
            ->gameObject();
    // The component goes on the holder and not on Body, because Body is switched off at the end of
    // this function while the holder stays active.
    auto* pointer = marker->AddComponent<HoleEdgeMarker>();
    eng::Image* ring =
        ui::MakeImage(*marker, "Body", ui::Stretch(), {0.66f, 0.38f, 1.0f, 0.95f}, kCirclePicture);
    // The inset of 22 on each side leaves a core 76 wide in the 120 wide badge, and so a visible
    // ring 22 thick.
    eng::Image* core = ui::MakeImage(*ring->gameObject(), "Core", ui::Stretch(22.0f),
                                     {0.03f, 0.0f, 0.08f, 1.0f}, kCirclePicture);
    eng::Image* pip =
        ui::MakeImage(*ring->gameObject(), "Pip", ui::Fixed(ui::kCenter, {0, 0}, {36, 36}),
                      eng::Color::White(), kCirclePicture);
    // None of the three pictures may catch a touch, since the marker lies over the play field.
    for (eng::Image* image : {ring, core, pip}) image->raycastTarget = false;
    pointer->body = ring->gameObject()->GetComponent<eng::RectTransform>();
    pointer->pip = pip->gameObject()->GetComponent<eng::RectTransform>();
    // The marker starts hidden. Core and Pip are children of the ring's object, so this one switch
    // covers them too.
    ring->gameObject()->SetActive(false);
}

// Top left, inside the HUD band: a disc in the power-up's colour, its icon, the timer ring.
void BuildPowerUpBadge(GameObject& root) {
    GameObject* holder =
        ui::MakeRect(root, "PowerUpBadge", ui::Fixed(ui::kTopLeft, {115, -120}, {150, 150}))
            ->gameObject();
    auto* badge = holder->AddComponent<PowerUpBadge>();
    // The drawn parts hang under Body and not directly under the holder, so they can be shown or
    // hidden as one without touching the object that carries the component.
    GameObject* body = ui::MakeRect(*holder, "Body", ui::Stretch())->gameObject();
    // Later siblings draw over earlier ones, so the order of creation matters here: shadow, disc,
    // icon, ring. The shadow is shifted 6 down, and the disc is inset by 14 to 122 wide, which
    // leaves room for the ring around it.
    eng::Image* shadow = ui::MakeImage(*body, "Shadow", ui::Fixed(ui::kCenter, {0, -6}, {150, 150}),
                                       {0, 0, 0.05f, 0.45f}, kCirclePicture);
    eng::Image* disc =
        ui::MakeImage(*body, "Disc", ui::Stretch(14.0f), eng::Color::White(), kCirclePicture);
    eng::Image* icon = ui::MakeImage(*body, "Icon", ui::Stretch(36.0f), eng::Color::White(),
                                     "Texture/Prop/Prop_07");
    icon->preserveAspect = true;
    eng::Image* ring =
        ui::MakeImage(*body, "Ring", ui::Stretch(), eng::Color::White(), "Texture/UI/Ring");
    // Filled with Radial360 lets the ring be drawn as a partial arc, which is what a timer needs;
    // a plain image could only be shown whole.
    ring->type = eng::ImageType::Filled;
    ring->fillMethod = eng::FillMethod::Radial360;
    for (eng::Image* image : {shadow, disc, icon, ring}) image->raycastTarget = false;
    badge->body = body;
    badge->disc = disc;
    badge->icon = icon;
    badge->ring = ring;
}

// Attaches UIGameView first, then builds each part and hands it to the screen's fields. The flash
// is created first so that the texts draw over it. The flash, new-best mark, level banner and
// multiplier are each given their clip and then switched off, so none of them shows when the
// screen opens.
void BuildGameView(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIGameView>();

    // Everything but the pause button lets touches through to the ball.
    eng::Image* flash = ui::MakeImage(root, "FlashWhite", ui::Stretch(), eng::Color::White());
    flash->raycastTarget = false;
    screen->flashWhite = AddClip(*flash->gameObject(), FlashClip());
    flash->gameObject()->SetActive(false);

    screen->scoreText =
        MakeLabel(root, "ScoreText", "0", 150, ui::Fixed(ui::kTop, {0, -170}, {700, 180}));
    // Starts with no text, unlike the score, so nothing is shown here until a value is set.
    screen->bestText =
        MakeLabel(root, "BestText", "", 52, ui::Fixed(ui::kTop, {0, -295}, {700, 70}),
                  {0.85f, 0.86f, 1, 0.8f});
    eng::Text* newBest =
        MakeLabel(root, "NewBestText", "", 76, ui::Fixed(ui::kTop, {0, -430}, {800, 110}), kAccent);
    newBest->outline = eng::TextOutline{{0.16f, 0.02f, 0.22f, 1.0f}, {5.0f, -5.0f}};
    screen->newBestText = newBest;
    screen->newBestAnim = AddClip(*newBest->gameObject(), NewBestClip());
    newBest->gameObject()->SetActive(false);

    // Under the multiplier, clear of its pop, and far below a replay's mark at the top.
    eng::Text* banner = MakeLabel(root, "NumLevelText", "", 120,
                                  ui::Fixed(ui::kCenter, {0, -180}, {900, 180}), kAccent);
    // The banner is 180 high, so its edges are 90 from the centre; bars at 105 sit just outside
    // them, above and below the text. As children of the banner they are scaled and hidden with
    // it.
    for (float y : {105.0f, -105.0f}) {
        eng::Image* bar = ui::MakeImage(*banner->gameObject(), "BannerBar",
                                        ui::Fixed(ui::kCenter, {0, y}, {680, 10}), kAccent);
        bar->raycastTarget = false;
    }
    screen->numLevelText = banner;
    screen->numLevelAnim = AddClip(*banner->gameObject(), LevelBannerClip());
    banner->gameObject()->SetActive(false);

    // Bright on a heavy dark rim, so that it stands out over any part of the field.
    eng::Text* round =
        MakeLabel(root, "RoundText", "x1", 230, ui::Fixed(ui::kCenter, {0, 160}, {800, 300}),
                  {1.0f, 0.95f, 0.55f, 1});
    round->outline = eng::TextOutline{{0.16f, 0.02f, 0.22f, 1.0f}, {9.0f, -9.0f}};
    screen->roundText = round;
    screen->multiplyRoundAnim = AddClip(*round->gameObject(), MultiplierClip());
    round->gameObject()->SetActive(false);

    // The caption is empty because the icon says enough. The handler is given by its name as text,
    // so that name has to agree with the one the screen answers to.
    MakeScreenButton(root, "BtnPause", "", ui::Fixed(ui::kTopRight, {-110, -120}, {150, 150}),
                     {0.92f, 0.93f, 1.0f, 0.9f}, screen, "OnBtnPauseGameClick", kButtonSize,
                     kIconPause);

    // Built last, so the marker and the badge draw over the parts made above.
    BuildHoleMarker(root);
    BuildPowerUpBadge(root);
}

// The backdrop is made before the panel so that it lies behind it. The buttons are children of the
// panel, but their clicks go to the UIStop on the root.
void BuildStop(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIStop>();
    MakeBackdrop(root);
    GameObject* panel = MakePanel(root, "Panel", ui::Fixed(ui::kCenter, {0, 0}, {820, 820}));
    MakeKeyLabel(*panel, "Title", "stop.title", kTitleSize + 24,
                 ui::Fixed(ui::kTop, {0, -150}, {700, 160}));
    // Positions are those of the button's centre: Resume spans -110 to 70 around the panel's
    // middle and Exit below it -335 to -165, which leaves a gap of 55 between them and 75 to the
    // panel's lower edge at -410.
    MakeScreenButton(*panel, "BtnResume", "stop.resume",
                     ui::Fixed(ui::kCenter, {0, -20}, {560, 180}), kPrimary, screen,
                     "OnBtnResumeClick", 72, kIconPlay);
    MakeScreenButton(*panel, "BtnExit", "stop.exit", ui::Fixed(ui::kCenter, {0, -250}, {560, 170}),
                     kNeutral, screen, "OnBtnExitClick", kButtonSize, kIconHome);
}

void BuildResurrection(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIResurrection>();
    MakeBackdrop(root, 0.75f);
    GameObject* panel = MakePanel(root, "Panel", ui::Fixed(ui::kCenter, {0, 0}, {900, 1100}));
    // The group on the root takes in the backdrop as well as the panel. The second part is the
    // parent of the object MakePanel returned, not that object itself, so this line has to come
    // after the panel is made.
    screen->intro = {root.AddComponent<eng::CanvasGroup>(),
                     panel->transform()->parent()->gameObject()};
    MakeKeyLabel(*panel, "Title", "relife.title", kTitleSize + 24,
                 ui::Fixed(ui::kTop, {0, -140}, {800, 160}), kAccent);
    MakeKeyLabel(*panel, "ScoreLabel", "relife.score", kBodySize,
                 ui::Fixed(ui::kTop, {0, -300}, {800, 100}));
    screen->scoreText =
        MakeLabel(*panel, "ScoreText", "0", 160, ui::Fixed(ui::kTop, {0, -450}, {800, 200}));
    // Measured from the panel's bottom edge, this button spans 265 to 455 and Cancel 40 to 200, so
    // 65 units keep the two apart.
    MakeScreenButton(*panel, "BtnAdRelife", "relife.watch_ad",
                     ui::Fixed(ui::kBottom, {0, 360}, {740, 190}), kPrimary, screen,
                     "OnBtnAdRelifeClick", 68, kIconVideo);
    MakeScreenButton(*panel, "BtnCancel", "relife.cancel",
                     ui::Fixed(ui::kBottom, {0, 120}, {500, 160}), kNeutral, screen,
                     "OnBtnCancelClick");
}

// No backdrop and no panel are made, so the countdown stands directly over whatever is behind this
// screen. There are no buttons either: the screen is given just the text to count in.
void BuildRelifeTime(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIRelifeTime>();
    MakeKeyLabel(root, "Hint", "relife.hint", kBodySize + 8,
                 ui::Fixed(ui::kCenter, {0, 320}, {900, 120}));
    // The box is 400 high around 60, so it reaches up to 260, exactly where the hint's box (320,
    // 120 high) begins. A larger number box would need the hint moved up.
    screen->timeText =
        MakeLabel(root, "TimeText", "3", 360, ui::Fixed(ui::kCenter, {0, 60}, {600, 400}), kAccent);
}

// Laid out like the continue offer, with a second score block. The texts are placed from the
// panel's top and the buttons from its bottom, so a change of the panel's height changes the gap
// between the two groups.
void BuildGameOver(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIGameOver>();
    MakeBackdrop(root, 0.75f);
    GameObject* panel = MakePanel(root, "Panel", ui::Fixed(ui::kCenter, {0, 0}, {900, 1240}));
    screen->intro = {root.AddComponent<eng::CanvasGroup>(),
                     panel->transform()->parent()->gameObject()};
    MakeKeyLabel(*panel, "Title", "over.title", kTitleSize + 8,
                 ui::Fixed(ui::kTop, {0, -140}, {800, 150}));
    // Both labels are stored along with their numbers, so the screen can reach the captions too
    // and not just the values.
    screen->scoreLabel = MakeKeyLabel(*panel, "ScoreLabel", "over.score", kBodySize,
                                      ui::Fixed(ui::kTop, {0, -290}, {800, 100}));
    screen->scoreText = MakeLabel(*panel, "ScoreText", "0", 160,
                                  ui::Fixed(ui::kTop, {0, -430}, {800, 190}), kAccent);
    screen->highScoreLabel = MakeKeyLabel(*panel, "HighScoreLabel", "over.high_score", kBodySize,
                                          ui::Fixed(ui::kTop, {0, -590}, {800, 100}));
    screen->highScoreText =
        MakeLabel(*panel, "HighScoreText", "0", 100, ui::Fixed(ui::kTop, {0, -700}, {800, 130}));
    // The best score ends 765 below the top of the 1240 high panel, which is 475 above its bottom.
    // This button reaches up to 415, so 60 units stay free between them.
    MakeScreenButton(*panel, "BtnRestart", "over.restart",
                     ui::Fixed(ui::kBottom, {0, 325}, {620, 180}), kPrimary, screen,
                     "OnRestartBtnClick", 72, kIconRestart);
    MakeScreenButton(*panel, "BtnHome", "over.home", ui::Fixed(ui::kBottom, {0, 120}, {620, 160}),
                     kSecondary, screen, "OnHomeClick", kButtonSize, kIconHome);
}

}  // namespace

// Ties each path to the function that fills a root object for it. The builders are local to this
// source file, so registering them here is what makes them reachable from elsewhere.
void RegisterRunScreenTemplates(eng::Assets& assets) {
    assets.RegisterTemplate("UI/UIGameView", BuildGameView);
    assets.RegisterTemplate("UI/UIStop", BuildStop);
    assets.RegisterTemplate("UI/UIResurrection", BuildResurrection);
    assets.RegisterTemplate("UI/UIRelifeTime", BuildRelifeTime);
    assets.RegisterTemplate("UI/UIGameOver", BuildGameOver);
}

}  // namespace spinhole
