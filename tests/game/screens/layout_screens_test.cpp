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
#include "screen_cases.h"
#include "support/layout_check.h"

namespace spinhole {
namespace {

using screens_testing::kScreens;
using screens_testing::kStep;
using screens_testing::ScreenCase;
using screens_testing::ScreenRig;
namespace ui = eng::ui;

// Runs real screens and small hand-built trees through one layout check and compares the findings
// with what is expected. The parameterised test pairs each entry of kScreens with each language,
// opens the screen in its own rig and accepts no finding at all. The panel test does without the
// check and compares the rectangles of a panel and the menu's buttons itself. The fixtures then
// test the checker: two trees must give one finding of a given kind and one tree none, so an empty
// result for a real screen carries weight.
struct LayoutScreensTest : ::testing::TestWithParam<std::tuple<ScreenCase, const char*>> {};

TEST_P(LayoutScreensTest, NoTextAtAnEdgeAgainstANeighbourOrOverThePreview) {
    const auto& [screenCase, lang] = GetParam();
    ScreenRig rig(lang);
    screenCase.open(rig);
    UIBase* screen = rig.screens().GetOpenUI(screenCase.screen);
    ASSERT_NE(screen, nullptr) << screenCase.screen << " is not open";
    layout::Options options;
    // Copied after the case has opened its screen, so areas that opening adds to the rig would be
    // included.
    options.keepClear = rig.keepClear;
    const auto findings = layout::CheckLayout(rig.engine, *screen->gameObject(), options);
    EXPECT_TRUE(findings.empty()) << layout::Describe(findings);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LayoutScreensTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Values("zh", "en")),
                         [](const auto& param) {
                             // GoogleTest wants unique names of letters, digits and underscores
                             // here, so a case's name must keep to these; a case X becomes X_zh
                             // and X_en.
                             return std::string(std::get<0>(param.param).name) + "_" +
                                    std::get<1>(param.param);
                         });

// A panel over the menu hides the menu's buttons it reaches wholly: none peeks out at its edges.
TEST(LayoutPanelsTest, PanelsOverTheMenuCoverItsButtonsWhollyOrNotAtAll) {
    for (const char* handler : {"OnBtnSettingClick", "OnBtnRecordClick"}) {
        ScreenRig rig("en");
        rig.Press("UIMain", handler);
        // Making one side a std::string compares the characters; two bare literals would compare
        // as pointers.
        const std::string screenName =
            handler == std::string("OnBtnSettingClick") ? "UISetting" : "UIHistory";
        eng::GameObject* panel = nullptr;
        // Only direct children are searched, so the panel has to sit right under the screen's
        // root.
        for (eng::Transform* child : rig.screens().GetOpenUI(screenName)->transform()->children())
            if (child->gameObject()->name() == "Panel") panel = child->gameObject();
        ASSERT_NE(panel, nullptr) << screenName;
        const eng::Rect cover = panel->GetComponent<eng::Image>()->rectTransform()->screenRect();
        std::vector<eng::Button*> buttons;
        rig.screens().GetOpenUI("UIMain")->gameObject()->GetComponentsInChildren(buttons);
        for (eng::Button* button : buttons) {
            const eng::Rect r =
                button->gameObject()->GetComponent<eng::Image>()->rectTransform()->screenRect();
            // Two opposite corners are enough because the rectangles are upright. Edges that just
            // touch count as apart: with a panel ending at x = 900, a button from 900 to 1000
            // passes, while one from 850 to 1000 is neither inside nor apart and fails.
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

// Fixes the size and colour for all fixtures, so they differ only in the text and the boxes.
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
         // Along the 900 wide button the icon covers 15 to 105 and the caption's box 120 to 604,
         // so the text has to spill more than 15 to the left to reach the icon.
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
            // The scope closes before the frame below, so the tree is complete when that frame
            // runs.
            eng::Engine::ConstructionScope scope(engine);
            root = ui::MakeCanvas(engine, "Canvas", 0)->gameObject();
            fixture.build(*root);
        }
        engine.Frame(kStep);
        const auto findings = layout::CheckLayout(engine, *root);
        std::vector<layout::FindingKind> kinds;
        for (const auto& f : findings) kinds.push_back(f.kind);
        // Compares order and number as well as kind, so a second finding of an expected kind fails
        // too.
        EXPECT_EQ(kinds, fixture.expected) << fixture.name << "\n" << layout::Describe(findings);
    }
}

}  // namespace
}  // namespace spinhole
