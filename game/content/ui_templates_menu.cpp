// Templates of the start scene's menu screens and of the short message.
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_screen_templates.h"
#include "game/screens/ui_history.h"
#include "game/screens/ui_main.h"
#include "game/screens/ui_message.h"
#include "game/screens/ui_setting.h"

namespace spinhole {
namespace {

namespace ui = eng::ui;
using namespace ui_kit;
using eng::GameObject;

// The menu has no backdrop, so the title and the preview scene behind it stay visible. Handlers
// are bound by name: renaming one in UIMain still compiles here and shows up as BindHandler's
// warning.
void BuildMain(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIMain>();
    screen->bestScoreText =
        MakeLabel(root, "BestScore", "", 64, ui::Fixed(ui::kCenter, {0, 40}, {900, 100}), kAccent);
    // Wide enough to put the icon left of the caption: 96 across, the upper limit, since half the
    // height would be 115.
    MakeScreenButton(root, "BtnPlay", "main.play", ui::Fixed(ui::kCenter, {0, -200}, {620, 230}),
                     kPrimary, screen, "OnBtnPlayClick", 110, kIconPlay);
    // The bottom row is three buttons 320 wide at steps of 350, which leaves gaps of 30 and takes
    // 1020 of the 1080 units. At this shape the icons are stacked over the captions.
    MakeScreenButton(root, "BtnRecord", "main.records",
                     ui::Fixed(ui::kBottom, {-350, 300}, {320, 200}), kSecondary, screen,
                     "OnBtnRecordClick", 50, kIconRecords);
    eng::Button* skin = MakeScreenButton(root, "BtnSkin", "main.skins",
                                         ui::Fixed(ui::kBottom, {0, 300}, {320, 200}), kAccent,
                                         screen, "OnBtnSkinClick", 50, kIconSkins);
    // A child of the skin button, so it moves and hides with it.
    eng::Image* dot = MakeRedDot(*skin->gameObject(), "SkinRedPoint",
                                 ui::Fixed(ui::kTopRight, {-8, -8}, {60, 60}));
    screen->skinRedPoint = dot->gameObject();
    // Starts hidden; the screen has the object and can switch it on.
    dot->gameObject()->SetActive(false);
    MakeScreenButton(root, "BtnSetting", "main.settings",
                     ui::Fixed(ui::kBottom, {350, 300}, {320, 200}), kSecondary, screen,
                     "OnBtnSettingClick", 50, kIconSettings);
}

void BuildHistory(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIHistory>();
    // Made before the panel, because later siblings draw over earlier ones.
    MakeBackdrop(root);
    GameObject* panel = MakePanel(root, "Panel", ui::Fixed(ui::kCenter, {0, 0}, {900, 1000}));
    MakeKeyLabel(*panel, "Title", "history.title", kTitleSize,
                 ui::Fixed(ui::kTop, {0, -130}, {800, 150}), kAccent);
    // Rows are 110 high and placed 110 apart, so they touch without overlapping; a taller row
    // needs a larger step. The texts start empty and the labels are handed to the screen.
    const auto row = [&](const char* name, float y) {
        return MakeLabel(*panel, name, "", kBodySize, ui::Fixed(ui::kTop, {0, y}, {800, 110}));
    };
    screen->highScore = row("HighScore", -280);
    screen->highHeight = row("HighHeight", -390);
    screen->highLevel = row("HighLevel", -500);
    screen->gameTime = row("GameTime", -610);  // not filled by the screen
    // A caption of its own size, so that the longest language fits right of the camera.
    screen->watchBestBtn =
        MakeScreenButton(*panel, "BtnWatchBest", "history.watch_best",
                         ui::Fixed(ui::kBottom, {0, 320}, {720, 160}), kSecondary, screen,
                         "OnBtnWatchBestClick", 54, kIconVideo)
            ->gameObject();
    MakeScreenButton(*panel, "BtnClose", "common.close",
                     ui::Fixed(ui::kBottom, {0, 115}, {440, 160}), kNeutral, screen, "CloseUI",
                     kButtonSize, kIconClose);
}

// Each switch is a wide button: its icon and name on the left, an on/off pill on the right.
void BuildSetting(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UISetting>();
    MakeBackdrop(root);
    // Above the menu's bottom row of buttons, so that none of them shows beside its edges.
    GameObject* panel = MakePanel(root, "Panel", ui::Fixed(ui::kCenter, {0, 120}, {900, 1320}));
    MakeKeyLabel(*panel, "Title", "setting.title", kTitleSize,
                 ui::Fixed(ui::kTop, {0, -105}, {800, 150}), kAccent);
    // Builds one switch, stores its state label through `stateText` and returns the button's own
    // image, so the screen can reach both. Rows are 160 high at steps of 175, which leaves 15
    // between them; another row needs a taller panel or a smaller step.
    const auto toggle = [&](const char* name, const char* caption, float y, const char* handler,
                            std::string_view icon, eng::Ref<eng::Text>* stateText) {
        // White is the starting tint of the button's image, which the caller stores in the screen.
        eng::Button* button =
            MakeScreenButton(*panel, name, caption, ui::Fixed(ui::kTop, {0, y}, {760, 160}),
                             eng::Color::White(), screen, handler, 50, icon);
        // The name keeps clear of the pill by half its size; the pill holds a language's
        // name with room at its round ends.
        if (auto* label = button->gameObject()->GetComponentInChildren<eng::Text>()) {
            // The icon ends at 0.22 x 160 + 80 = 115 from the left, so text starting at 140 clears
            // it. The right inset of 230 leaves the name 390 of the 760 units. This lookup has to
            // come before the pill is made, while the caption is the button's one text.
            label->alignment = eng::TextAnchor::MiddleLeft;
            ui::Place(*label->gameObject(),
                      ui::Span(ui::kBottomLeft, ui::kTopRight, {140, 0}, {-230, 0}));
        }
        eng::Image* pill = ui::MakeImage(*button->gameObject(), "State",
                                         ui::Fixed(ui::kRight, {-115, 0}, {190, 92}), kPrimary);
        // Half the pill's height of 92, which makes its ends full half circles.
        MakeRounded(pill, 46.0f, 0.6f, false);
        // Lets a tap on the pill reach the button beneath it.
        pill->raycastTarget = false;
        *stateText =
            MakeLabel(*pill->gameObject(), "StateText", "", 38, ui::Stretch(6.0f), kCaption);
        // MakeScreenButton has already bound the handler with the press sound. Without this
        // removal one tap would call the handler twice and play both sounds.
        button->onClick.RemoveAllListeners();  // a switch, not a press
        BindHandler(button, screen, handler, sound::kSwitch);
        (*stateText)->outline.reset();
        // This is the wide button's image, not the pill's; the pill can be reached as the parent
        // of the state label.
        return button->gameObject()->GetComponent<eng::Image>();
    };
    // The names passed as handlers must match UISetting's. The state labels stay empty here, for
    // the screen to fill.
    screen->musicBtn = toggle("BtnMusic", "setting.music", -300, "OnBtnMusicClick", kIconMusic,
                              &screen->musicState);
    screen->audioBtn = toggle("BtnAudio", "setting.audio", -475, "OnBtnAudioClick", kIconSound,
                              &screen->audioState);
    screen->vibrationBtn = toggle("BtnVibration", "setting.vibration", -650, "OnBtnVibrationClick",
                                  kIconVibration, &screen->vibrationState);
    screen->reducedMotionBtn =
        toggle("BtnReducedMotion", "setting.reduced_motion", -825, "OnBtnReducedMotionClick",
               kIconMotion, &screen->reducedMotionState);
    screen->languageBtn = toggle("BtnLanguage", "setting.language", -1000, "OnBtnLanguageClick",
                                 kIconLanguage, &screen->languageState);
    // The colours are handed over as data; nothing in this template applies the grey or the off
    // colour.
    screen->grayColor = {0.42f, 0.43f, 0.48f, 1.0f};
    screen->onColor = kPrimary;
    screen->offColor = {0.30f, 0.31f, 0.36f, 1.0f};
    MakeScreenButton(*panel, "BtnClose", "common.close",
                     ui::Fixed(ui::kBottom, {0, 110}, {440, 160}), kNeutral, screen, "CloseUI",
                     kButtonSize, kIconClose);
}

// A message has no backdrop and no buttons, so the screens beneath stay visible and usable while
// it shows.
void BuildMessage(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIMessage>();
    eng::Image* background =
        ui::MakeImage(root, "Background", ui::Fixed(ui::kCenter, {0, -360}, {1000, 170}),
                      {0.05f, 0.05f, 0.10f, 0.92f});
    // The strip is 1000 wide and would otherwise swallow taps meant for what lies under it.
    // MakeLabel does the same for the text.
    background->raycastTarget = false;
    screen->background = background;
    // A child of the strip, inset by 10, so the text follows it if the strip is moved.
    screen->msgText = MakeLabel(*background->gameObject(), "MsgText", "", 48, ui::Stretch(10.0f));
}

}  // namespace

// The builders are registered as plain functions that keep no state: what they create hangs under
// the root they are given. A new menu screen needs its builder added here under its own name.
void RegisterMenuScreenTemplates(eng::Assets& assets) {
    assets.RegisterTemplate("UI/UIMain", BuildMain);
    assets.RegisterTemplate("UI/UIHistory", BuildHistory);
    assets.RegisterTemplate("UI/UISetting", BuildSetting);
    assets.RegisterTemplate("UI/UIMessage", BuildMessage);
}

}  // namespace spinhole
