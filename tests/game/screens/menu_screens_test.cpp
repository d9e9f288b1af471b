// The main menu's buttons and red dot, the records screen and the settings switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/foundation/texts.h"
#include "game/screens/ui_history.h"
#include "game/screens/ui_main.h"
#include "game/screens/ui_setting.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::ScreenScene;

// Opens the menu, records and settings screens, presses their buttons mostly by calling the
// handlers, and reads back labels, tints, stored settings and reported event ids. Each test has
// its own engine and scene; the engine is declared first because the scene is built on it and has
// to be destroyed before it. The constructor registers an empty "Game" scene, which the play
// button needs as its target. Tests keep a screen's pointer across a second OpenUI, relying on an
// open screen being refreshed in place and not replaced.
struct MenuScreensTest : ::testing::Test {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    ScreenScene scene{engine};

    MenuScreensTest() {
        engine.scenes().Register("Game", [](eng::Engine&) {});
        scene.Step();
    }
};

TEST_F(MenuScreensTest, RecordsWithoutSaveFilesShowZeroZeroAndOne) {
    auto* history = scene.Open<UIHistory>("UIHistory");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->highScore->text, "最高得分：0");
    EXPECT_EQ(history->highHeight->text, "最远距离：0");
    EXPECT_EQ(history->highLevel->text, "最大关卡：1");

    // The distance is cut down, not rounded: 37.9 must read 37. The level label takes the third
    // argument, 2.
    scene.players->RecordHighScore(120, 3, 2, 37.9f);
    scene.ui->OpenUI("UIHistory");  // re-opening refreshes
    EXPECT_EQ(history->highScore->text, "最高得分：120");
    EXPECT_EQ(history->highHeight->text, "最远距离：37");
    EXPECT_EQ(history->highLevel->text, "最大关卡：2");
    EXPECT_EQ(history->gameTime->text, "");  // left as the template has it
    EXPECT_FALSE(history->watchBestBtn->activeSelf())
        << "no app here can play a replay back: the button is not offered";
}

TEST_F(MenuScreensTest, SwitchesTintTheirButtonsAndStoreTheSettings) {
    auto* setting = scene.Open<UISetting>("UISetting");
    ASSERT_NE(setting, nullptr);
    const eng::Color white = eng::Color::White();
    EXPECT_EQ(setting->musicBtn->color, white);
    EXPECT_EQ(setting->reducedMotionBtn->color, setting->grayColor);  // off by default

    // One press has to change three things together: the tint, what the audio manager allows and
    // the stored value.
    setting->OnBtnMusicClick();
    EXPECT_EQ(setting->musicBtn->color, setting->grayColor);
    EXPECT_FALSE(scene.audio->IsCanPlayMusic());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", -1), 0);
    setting->OnBtnMusicClick();
    EXPECT_EQ(setting->musicBtn->color, white);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Music", -1), 1);

    setting->OnBtnAudioClick();
    EXPECT_EQ(setting->audioBtn->color, setting->grayColor);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Audio", -1), 0);

    setting->OnBtnReducedMotionClick();
    EXPECT_EQ(setting->reducedMotionBtn->color, white);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ReducedMotion", -1), 1);
    setting->OnBtnReducedMotionClick();
    EXPECT_EQ(eng::PlayerPrefs::GetInt("ReducedMotion", -1), 0);

    // Effects were switched once and music twice, so the two buttons have to come back with
    // different tints.
    scene.ui->OpenUI("UISetting");  // re-opened: reads the switches again
    EXPECT_EQ(setting->audioBtn->color, setting->grayColor);
    EXPECT_EQ(setting->musicBtn->color, white);
}

TEST_F(MenuScreensTest, SwitchesReadOnOrOffAndVibrationStartsOffOnADesktop) {
    auto* setting = scene.Open<UISetting>("UISetting");
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->musicState->text, "开");
    EXPECT_EQ(setting->vibrationState->text, "关");  // no motor that asks for it
    EXPECT_EQ(setting->vibrationBtn->color, setting->grayColor);
    setting->OnBtnVibrationClick();
    EXPECT_EQ(setting->vibrationState->text, "开");
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Vibration", -1), 1);
    setting->OnBtnMusicClick();
    EXPECT_EQ(setting->musicState->text, "关");
}

// A press clicks, a switch snaps; turning the effects off is the one press left silent.
TEST_F(MenuScreensTest, PressesAndSwitchesSoundThroughTheEffectsSwitch) {
    std::vector<std::string> heard;
    // The observer writes into the local list by reference, so it has to be removed before the
    // list goes out of scope.
    AudioManager::SetSoundObserver([&](std::string_view kind, std::string_view path) {
        heard.push_back(std::string(kind) + " " + std::string(path));
    });
    auto* menu = scene.Open<UIMain>("UIMain");
    auto* setting = scene.Open<UISetting>("UISetting");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(setting, nullptr);
    // Goes through the button's onClick and not the screen's handler, so everything attached to
    // the button runs, sound included. The assertion inside leaves only this lambda, not the test.
    const auto click = [&](eng::GameObject* go) {
        ASSERT_NE(go, nullptr);
        go->GetComponent<eng::Button>()->onClick.Invoke();
        scene.Step(3);  // the clip loads and starts
    };
    // Stays null if the menu has no such direct child; click() then reports it.
    eng::GameObject* record = nullptr;
    for (eng::Transform* t : menu->transform()->children())
        if (t->gameObject()->name() == "BtnRecord") record = t->gameObject();
    // Drops whatever opening the two screens may have played, leaving only the presses below.
    heard.clear();
    click(record);
    click(setting->vibrationBtn->gameObject());
    click(setting->audioBtn->gameObject());  // effects off: silent
    click(setting->audioBtn->gameObject());  // and on again: heard
    AudioManager::SetSoundObserver(nullptr);
    // Four presses give three sounds: the record button clicks, vibration snaps, effects off adds
    // nothing, effects on snaps again.
    EXPECT_EQ(heard, (std::vector<std::string>{"effect VFX/Click", "effect VFX/Switch",
                                               "effect VFX/Switch"}));
}

TEST_F(MenuScreensTest, LanguageSwitchRelabelsOpenScreensAndIsStored) {
    auto* menu = scene.Open<UIMain>("UIMain");
    auto* setting = scene.Open<UISetting>("UISetting");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(setting, nullptr);
    // Reads the caption from the live button at each call, so it can be compared before and after
    // a switch. A missing button gives "?", which fails the comparison instead of crashing.
    const auto caption = [&](const char* button) {
        eng::GameObject* go = nullptr;
        for (eng::Transform* t : menu->transform()->children())
            if (t->gameObject()->name() == button) go = t->gameObject();
        return go ? go->GetComponentInChildren<eng::Text>()->text : std::string("?");
    };
    EXPECT_EQ(caption("BtnPlay"), "开始");
    EXPECT_EQ(setting->languageState->text, "中文");
    EXPECT_EQ(menu->bestScoreText->text, "最高得分：0");

    setting->OnBtnLanguageClick();
    scene.Step();  // labels follow on the next frame
    EXPECT_EQ(setting->languageState->text, "English");
    EXPECT_EQ(setting->musicState->text, "On");
    EXPECT_EQ(caption("BtnPlay"), "Play");
    // The preference holds the language code packed into an integer, so it is unpacked before
    // comparing.
    EXPECT_EQ(Texts::UnpackCode(eng::PlayerPrefs::GetInt("Language", 0)), "en");

    setting->OnBtnLanguageClick();  // round to the first again
    scene.Step();
    EXPECT_EQ(caption("BtnPlay"), "开始");
}

TEST_F(MenuScreensTest, MenuButtonsOpenTheirScreensAndReport) {
    auto* menu = scene.Open<UIMain>("UIMain");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->skinRedPoint->activeSelf());

    menu->OnBtnRecordClick();
    menu->OnBtnSettingClick();
    EXPECT_TRUE(scene.IsOpen("UIHistory"));
    EXPECT_TRUE(scene.IsOpen("UISetting"));
    EXPECT_TRUE(scene.IsOpen("UIMain"));  // both lie above the menu

    // Unlike records and settings, the skin screen takes the menu's place, so the menu has to be
    // opened again before play can be pressed.
    menu->OnBtnSkinClick();
    EXPECT_FALSE(scene.IsOpen("UIMain"));
    EXPECT_TRUE(scene.IsOpen("UISkin"));

    scene.Open<UIMain>("UIMain")->OnBtnPlayClick();
    // Checked before the next step, since the scene change there takes the managers along. The ids
    // stand in the order of the presses.
    EXPECT_EQ(scene.analytics->Ids(),
              (std::vector<std::string>{"最新记录按钮", "设置按钮", "皮肤按钮", "开始按钮"}));
    scene.Step();  // the scene's managers go with it
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
}

TEST_F(MenuScreensTest, RedDotShowsWhileSomeSkinCanBeUnlockedUnconfirmed) {
    // The score exactly meets the price, so this also pins that 300 points are enough for a skin
    // asking for 300.
    scene.players->RecordHighScore(300, 1, 1, 0);  // skin "2" asks for 300 points
    EXPECT_TRUE(scene.Open<UIMain>("UIMain")->skinRedPoint->activeSelf());
    // Confirming the skin must clear the dot at the next opening, which also shows that these
    // records leave no other skin waiting.
    scene.shop->SetBallUnlock("2", true);
    EXPECT_FALSE(scene.Open<UIMain>("UIMain")->skinRedPoint->activeSelf());
}

}  // namespace
}  // namespace spinhole
