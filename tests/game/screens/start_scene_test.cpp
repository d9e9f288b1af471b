// The start scene and the app's flow through the screens: menu, title and music at launch,
// the title hidden behind the skin preview, and a whole round trip from the menu through a
// run's end back to the menu, whose red dot follows the records.
#include "game/content/start_scene.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/ball_skin_content.h"
#include "game/screens/skin_item.h"
#include "game/screens/start_scene.h"
#include "game/screens/ui_main.h"
#include "game/screens/ui_skin.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::kStep;

UIBase* OpenScreen(std::string_view name) {
    return UIManager::HasInstance() ? UIManager::instance()->GetOpenUI(name) : nullptr;
}

void Press(std::string_view screen, std::string_view handler) {
    UIBase* open = OpenScreen(screen);
    ASSERT_NE(open, nullptr) << screen;
    EXPECT_TRUE(open->InvokeHandler(handler)) << handler;
}

bool TitleShown(eng::Engine& engine) {
    auto* start = engine.FindObjectOfType<StartScene>();
    return start && start->titleGo && start->titleGo->activeSelf();
}

struct StartSceneTest : ::testing::Test {
    screens_testing::TempDataDir dir;
    eng::Engine engine{screens_testing::ScreenEngineOptions(dir.path.string())};

    StartSceneTest() {
        screens_testing::PrepareContent(engine);
        engine.scenes().Register("Start", BuildStartScene);
        engine.scenes().Register("Game", [](eng::Engine& e) {
            screens_testing::ScreenScene game{
                e, screens_testing::SceneParts{.run = true, .ads = false}};
        });
        engine.scenes().LoadScene("Start");
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
};

TEST_F(StartSceneTest, LaunchShowsTheMenuTitleAndMenuMusic) {
    EXPECT_EQ(eng::Application::targetFrameRate(), eng::Application::refreshRate());
    ASSERT_NE(OpenScreen("UIMain"), nullptr);
    EXPECT_TRUE(TitleShown(engine));
    EXPECT_EQ(AudioManager::instance()->GetCurMusicPath(), "Music/BG2");

    // A real touch on the skin button: the template binds it to the menu's handler.
    auto* menu = dynamic_cast<UIMain*>(OpenScreen("UIMain"));
    eng::GameObject* skinButton = menu->skinRedPoint->transform()->parent()->gameObject();
    const glm::vec2 at = skinButton->GetComponent<eng::RectTransform>()->screenRect().center();
    engine.input().QueuePointerDown(at);
    engine.input().QueuePointerUp(at);
    Step();
    ASSERT_NE(OpenScreen("UISkin"), nullptr);
    EXPECT_EQ(OpenScreen("UIMain"), nullptr);
    EXPECT_FALSE(TitleShown(engine));
    auto* preview = engine.FindObjectOfType<BallSkinContent>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->transform()->children().front()->gameObject()->activeSelf());

    Press("UISkin", "OnBtnBackClick");
    EXPECT_TRUE(TitleShown(engine));
    EXPECT_NE(OpenScreen("UIMain"), nullptr);

    // Coming back to the scene while its music plays does not restart the music.
    Step(3);  // the clip arrives
    const eng::AudioSource* music = AudioManager::instance()->currentMusicSource();
    ASSERT_NE(music, nullptr);
    engine.scenes().LoadScene("Start");
    Step(3);
    EXPECT_EQ(AudioManager::instance()->currentMusicSource(), music);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(StartSceneTest, ARoundTripThroughARunLightsTheRedDotUntilTheSkinIsConfirmed) {
    EXPECT_FALSE(dynamic_cast<UIMain*>(OpenScreen("UIMain"))->skinRedPoint->activeSelf());

    Press("UIMain", "OnBtnPlayClick");
    Step(3);
    ASSERT_EQ(engine.scenes().activeSceneName(), "Game");
    ASSERT_NE(OpenScreen("UIGameView"), nullptr);
    GameControl::instance()->AddScore(300, {});  // enough for skin "2"
    GameControl::instance()->EndGame();
    Press("UIResurrection", "OnBtnCancelClick");
    Press("UIGameOver", "OnHomeClick");
    Step(2);
    ASSERT_EQ(engine.scenes().activeSceneName(), "Start");

    auto* menu = dynamic_cast<UIMain*>(OpenScreen("UIMain"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->skinRedPoint->activeSelf());

    Press("UIMain", "OnBtnSkinClick");
    auto* skin = dynamic_cast<UISkin*>(OpenScreen("UISkin"));
    for (SkinItem* cell : skin->skinItems())
        if (cell->skinId() == "2") cell->OnItemTouch();
    Press("UISkin", "OnBtnBackClick");
    menu = dynamic_cast<UIMain*>(OpenScreen("UIMain"));
    EXPECT_FALSE(menu->skinRedPoint->activeSelf());
    EXPECT_EQ(PlayerManager::instance()->playerData().ballId, "2");
}

}  // namespace
}  // namespace spinhole
