// Every screen, in every language, laid out as the renderer draws it: no text at the edge of
// what holds it, against what lies beside it, or over the skin preview; and the check itself
// on small trees that show each fault.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/start_scene.h"
#include "game/foundation/game_events.h"
#include "game/foundation/texts.h"
#include "game/replay/replay_store.h"
#include "game/replay/replay_watch.h"
#include "screen_test_scene.h"
#include "support/layout_check.h"

namespace spinhole {
namespace {

using screens_testing::kStep;
namespace ui = eng::ui;

// The engine of one case: the real start scene (menu, title, skin preview) and a game scene
// with a run controller for the screens of a run.
struct LayoutRig {
    screens_testing::TempDataDir dir;
    eng::Engine engine{screens_testing::ScreenEngineOptions(dir.path.string())};
    std::vector<layout::KeepClear> keepClear;

    explicit LayoutRig(const std::string& lang) {
        Texts::SetLanguage(lang, false);
        screens_testing::PrepareContent(engine);
        engine.scenes().Register("Start", BuildStartScene);
        engine.scenes().Register("Game", [](eng::Engine& e) {
            screens_testing::ScreenScene game{
                e, screens_testing::SceneParts{.run = true, .ads = true}};
        });
        engine.scenes().LoadScene("Start");
        Step(2);
    }
    ~LayoutRig() {
        replay::SetWatchHandler(nullptr);
        Texts::SetLanguage(kDefaultLanguage, false);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kStep);
    }
    UIManager& screens() { return *UIManager::instance(); }
    void Press(std::string_view screen, std::string_view handler) {
        UIBase* open = screens().GetOpenUI(screen);
        ASSERT_NE(open, nullptr) << screen;
        open->InvokeHandler(handler);
        Step(30);  // icons load, slides and fades settle
    }
    void PlayScene() {
        engine.scenes().LoadScene("Game");
        Step(2);
    }
};

// Where the skin screen shows its preview: the start scene's hole with its ring, as the camera
// sees it.
layout::KeepClear PreviewHole(eng::Engine& engine) {
    auto* camera = engine.FindObjectOfType<eng::Camera>();
    eng::GameObject* ring = engine.Find("Horizon");
    if (!camera || !ring) return {"no preview hole", {}};
    const glm::vec3 centre = ring->transform()->position();
    const float radius = 8.5f * 0.5f;
    eng::Rect rect;
    bool first = true;
    for (glm::vec3 edge : {glm::vec3{radius, 0, 0}, glm::vec3{-radius, 0, 0},
                           glm::vec3{0, 0, radius}, glm::vec3{0, 0, -radius}}) {
        const glm::vec2 p(camera->WorldToScreenPoint(centre + edge));
        rect = first ? eng::Rect{p.x, p.y, 0, 0}
                     : eng::Rect::MinMax(glm::min(rect.min(), p), glm::max(rect.max(), p));
        first = false;
    }
    return {"the skin preview's hole", rect};
}

struct ScreenCase {
    const char* name;
    const char* screen;  // the screen whose layout is checked
    std::function<void(LayoutRig&)> open;
};

const ScreenCase kScreens[] = {
    {"Menu", "UIMain", [](LayoutRig&) {}},
    {"Records", "UIHistory",
     [](LayoutRig& rig) {
         // A best run kept and an app that can play it: the watch button shows.
         const auto best = rig.dir.path / std::string(replay::kBestReplay);
         std::filesystem::create_directories(best.parent_path());
         std::ofstream(best) << "replay";
         replay::SetWatchHandler([](const std::string&) {});
         rig.Press("UIMain", "OnBtnRecordClick");
     }},
    {"Settings", "UISetting", [](LayoutRig& rig) { rig.Press("UIMain", "OnBtnSettingClick"); }},
    {"Skins", "UISkin",
     [](LayoutRig& rig) {
         rig.Press("UIMain", "OnBtnSkinClick");
         rig.keepClear.push_back(PreviewHole(rig.engine));
     }},
    {"LockedSkin", "UISkin",
     [](LayoutRig& rig) {
         rig.Press("UIMain", "OnBtnSkinClick");
         GameEvents::instance()->Emit(GameEventType::SelectSkin, {std::string("6")});
         rig.Step(60);
         rig.keepClear.push_back(PreviewHole(rig.engine));
     }},
    {"Play", "UIGameView",
     [](LayoutRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIGameView");
         // A level banner and a multiplier at once, both at rest in their animations.
         GameEvents::instance()->Emit(GameEventType::AddLevel);
         GameEvents::instance()->Emit(GameEventType::AddRound);
         rig.Step(60);
     }},
    {"Pause", "UIStop",
     [](LayoutRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIStop");
         rig.Step(30);
     }},
    {"ContinueOffer", "UIResurrection",
     [](LayoutRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIResurrection");
         rig.Step(30);
     }},
    {"EndOfRun", "UIGameOver",
     [](LayoutRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIGameOver");
         rig.Step(30);
     }},
    {"Countdown", "UIRelifeTime",
     [](LayoutRig& rig) {
         rig.PlayScene();
         rig.screens().OpenUI("UIRelifeTime");
         rig.Step(12);
     }},
    {"Message", "UIMessage",
     [](LayoutRig& rig) {
         rig.Press("UIMain", "OnBtnSkinClick");
         rig.screens().OpenUIMore("UIMessage", std::string(Tr("skin.ad_failed")));
         rig.Step(12);
     }},
};

void PrintTo(const ScreenCase& screenCase, std::ostream* os) {
    *os << screenCase.name;
}

struct LayoutScreensTest : ::testing::TestWithParam<std::tuple<ScreenCase, const char*>> {};

TEST_P(LayoutScreensTest, NoTextAtAnEdgeAgainstANeighbourOrOverThePreview) {
    const auto& [screenCase, lang] = GetParam();
    LayoutRig rig(lang);
    screenCase.open(rig);
    UIBase* screen = rig.screens().GetOpenUI(screenCase.screen);
    ASSERT_NE(screen, nullptr) << screenCase.screen << " is not open";
    layout::Options options;
    options.keepClear = rig.keepClear;
    const auto findings = layout::CheckLayout(rig.engine, *screen->gameObject(), options);
    EXPECT_TRUE(findings.empty()) << layout::Describe(findings);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LayoutScreensTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Values("zh", "en")),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + "_" +
                                    std::get<1>(param.param);
                         });

// A panel over the menu hides the menu's buttons it reaches wholly: none peeks out at its edges.
TEST(LayoutPanelsTest, PanelsOverTheMenuCoverItsButtonsWhollyOrNotAtAll) {
    for (const char* handler : {"OnBtnSettingClick", "OnBtnRecordClick"}) {
        LayoutRig rig("en");
        rig.Press("UIMain", handler);
        const std::string screenName =
            handler == std::string("OnBtnSettingClick") ? "UISetting" : "UIHistory";
        eng::GameObject* panel = nullptr;
        for (eng::Transform* child : rig.screens().GetOpenUI(screenName)->transform()->children())
            if (child->gameObject()->name() == "Panel") panel = child->gameObject();
        ASSERT_NE(panel, nullptr) << screenName;
        const eng::Rect cover = panel->GetComponent<eng::Image>()->rectTransform()->screenRect();
        std::vector<eng::Button*> buttons;
        rig.screens().GetOpenUI("UIMain")->gameObject()->GetComponentsInChildren(buttons);
        for (eng::Button* button : buttons) {
            const eng::Rect r =
                button->gameObject()->GetComponent<eng::Image>()->rectTransform()->screenRect();
            const bool inside = cover.Contains(r.min()) && cover.Contains(r.max());
            const bool apart = r.max().x <= cover.x || r.x >= cover.max().x ||
                               r.max().y <= cover.y || r.y >= cover.max().y;
            EXPECT_TRUE(inside || apart)
                << screenName << " half covers " << button->gameObject()->name();
        }
    }
}

// The check on small trees: each fault found, a clean layout passes.
struct CheckFixture {
    const char* name;
    std::function<void(eng::GameObject& root)> build;
    std::vector<layout::FindingKind> expected;
};

eng::Text* Caption(eng::GameObject& parent, const char* text, const ui::Layout& where) {
    return ui::MakeText(parent, "Caption", text, 48, where, eng::Color::White());
}

const CheckFixture kFixtures[] = {
    {"RoomyPill",
     [](eng::GameObject& root) {
         eng::Image* pill = ui::MakeImage(root, "Pill", ui::Fixed(ui::kCenter, {0, 0}, {400, 100}),
                                          eng::Color::White());
         Caption(*pill->gameObject(), "On", ui::Stretch());
     },
     {}},
    {"TextFillsItsPill",
     [](eng::GameObject& root) {
         eng::Image* pill = ui::MakeImage(root, "Pill", ui::Fixed(ui::kCenter, {0, 0}, {170, 96}),
                                          eng::Color::White());
         Caption(*pill->gameObject(), "English", ui::Stretch(6.0f));
     },
     {layout::FindingKind::OutsideParent}},
    {"TextRunsOverTheIconBesideIt",
     [](eng::GameObject& root) {
         eng::Image* button = ui::MakeImage(
             root, "Button", ui::Fixed(ui::kCenter, {0, 0}, {900, 160}), eng::Color::White());
         ui::MakeImage(*button->gameObject(), "Icon", ui::Fixed(ui::kLeft, {60, 0}, {90, 90}),
                       eng::Color::White());
         // The caption's box starts right of the icon but the text is wider than the box,
         // so it spills out evenly on both sides, over the icon.
         Caption(*button->gameObject(), "Watch the best run again",
                 ui::Span(ui::kBottomLeft, ui::kTopRight, {120, 0}, {-296, 0}));
     },
     {layout::FindingKind::OverSibling}},
};

TEST(LayoutCheckTest, FindsEachFaultOfTheSmallTrees) {
    for (const CheckFixture& fixture : kFixtures) {
        eng::Engine engine{screens_testing::ScreenEngineOptions()};
        eng::GameObject* root = nullptr;
        {
            eng::Engine::ConstructionScope scope(engine);
            root = ui::MakeCanvas(engine, "Canvas", 0)->gameObject();
            fixture.build(*root);
        }
        engine.Frame(kStep);
        const auto findings = layout::CheckLayout(engine, *root);
        std::vector<layout::FindingKind> kinds;
        for (const auto& f : findings) kinds.push_back(f.kind);
        EXPECT_EQ(kinds, fixture.expected) << fixture.name << "\n" << layout::Describe(findings);
    }
}

}  // namespace
}  // namespace spinhole
