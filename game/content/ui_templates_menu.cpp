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

void BuildMain(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIMain>();
    MakeScreenButton(root, "BtnPlay", "开始", ui::Fixed(ui::kCenter, {0, -200}, {620, 230}),
                     kPrimary, screen, "OnBtnPlayClick", 110);
    MakeScreenButton(root, "BtnRecord", "最新记录", ui::Fixed(ui::kBottom, {-350, 300}, {310, 180}),
                     kSecondary, screen, "OnBtnRecordClick", 56);
    eng::Button* skin =
        MakeScreenButton(root, "BtnSkin", "皮肤", ui::Fixed(ui::kBottom, {0, 300}, {310, 180}),
                         kAccent, screen, "OnBtnSkinClick", 56);
    eng::Image* dot = MakeRedDot(*skin->gameObject(), "SkinRedPoint",
                                 ui::Fixed(ui::kTopRight, {-8, -8}, {60, 60}));
    screen->skinRedPoint = dot->gameObject();
    dot->gameObject()->SetActive(false);
    MakeScreenButton(root, "BtnSetting", "设置", ui::Fixed(ui::kBottom, {350, 300}, {310, 180}),
                     kSecondary, screen, "OnBtnSettingClick", 56);
}

void BuildHistory(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIHistory>();
    MakeBackdrop(root);
    GameObject* panel = MakePanel(root, "Panel", ui::Fixed(ui::kCenter, {0, 0}, {900, 1000}));
    MakeLabel(*panel, "Title", "最新记录", kTitleSize, ui::Fixed(ui::kTop, {0, -130}, {800, 150}),
              kAccent);
    const auto row = [&](const char* name, float y) {
        return MakeLabel(*panel, name, "", kBodySize, ui::Fixed(ui::kTop, {0, y}, {800, 110}));
    };
    screen->highScore = row("HighScore", -300);
    screen->highHeight = row("HighHeight", -420);
    screen->highLevel = row("HighLevel", -540);
    screen->gameTime = row("GameTime", -660);  // not filled by the screen
    screen->watchBestBtn = MakeScreenButton(*panel, "BtnWatchBest", "观看最佳",
                                            ui::Fixed(ui::kBottom, {0, 320}, {560, 160}),
                                            kSecondary, screen, "OnBtnWatchBestClick")
                               ->gameObject();
    MakeScreenButton(*panel, "BtnClose", "关闭", ui::Fixed(ui::kBottom, {0, 130}, {440, 160}),
                     kNeutral, screen, "CloseUI");
}

void BuildSetting(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UISetting>();
    MakeBackdrop(root);
    GameObject* panel = MakePanel(root, "Panel", ui::Fixed(ui::kCenter, {0, 0}, {900, 1160}));
    MakeLabel(*panel, "Title", "设置", kTitleSize, ui::Fixed(ui::kTop, {0, -130}, {800, 150}),
              kAccent);
    const auto toggle = [&](const char* name, const char* caption, float y, const char* handler) {
        eng::Button* button =
            MakeScreenButton(*panel, name, caption, ui::Fixed(ui::kTop, {0, y}, {700, 170}),
                             eng::Color::White(), screen, handler);
        return button->gameObject()->GetComponent<eng::Image>();
    };
    screen->musicBtn = toggle("BtnMusic", "音乐", -320, "OnBtnMusicClick");
    screen->audioBtn = toggle("BtnAudio", "音效", -520, "OnBtnAudioClick");
    screen->reducedMotionBtn =
        toggle("BtnReducedMotion", "减少动态效果", -720, "OnBtnReducedMotionClick");
    screen->grayColor = {0.42f, 0.43f, 0.48f, 1.0f};
    MakeScreenButton(*panel, "BtnClose", "关闭", ui::Fixed(ui::kBottom, {0, 130}, {440, 160}),
                     kNeutral, screen, "CloseUI");
}

void BuildMessage(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIMessage>();
    eng::Image* background =
        ui::MakeImage(root, "Background", ui::Fixed(ui::kCenter, {0, -360}, {880, 170}),
                      {0.05f, 0.05f, 0.10f, 0.92f});
    background->raycastTarget = false;
    screen->background = background;
    screen->msgText = MakeLabel(*background->gameObject(), "MsgText", "", 56, ui::Stretch(10.0f));
}

}  // namespace

void RegisterMenuScreenTemplates(eng::Assets& assets) {
    assets.RegisterTemplate("UI/UIMain", BuildMain);
    assets.RegisterTemplate("UI/UIHistory", BuildHistory);
    assets.RegisterTemplate("UI/UISetting", BuildSetting);
    assets.RegisterTemplate("UI/UIMessage", BuildMessage);
}

}  // namespace spinhole
