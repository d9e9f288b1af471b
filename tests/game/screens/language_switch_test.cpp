// A switch of language relabels every open screen at once: after switching from Chinese to
// English, each screen shows exactly the texts it shows when opened in English.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/foundation/texts.h"
#include "screen_cases.h"

namespace spinhole {
namespace {

using screens_testing::kScreens;
using screens_testing::ScreenCase;
using screens_testing::ScreenRig;

// "path: text" of every text the screen shows now.
std::vector<std::string> ShownTexts(ScreenRig& rig, const char* screenName) {
    std::vector<std::string> shown;
    UIBase* screen = rig.screens().GetOpenUI(screenName);
    if (!screen) return {std::string(screenName) + " is not open"};
    std::vector<eng::Text*> texts;
    screen->gameObject()->GetComponentsInChildren(texts);
    for (const eng::Text* text : texts)
        shown.push_back(text->gameObject()->name() + ": " + text->text);
    return shown;
}

struct LanguageSwitchTest : ::testing::TestWithParam<ScreenCase> {};

TEST_P(LanguageSwitchTest, EveryTextFollowsASwitchAtOnce) {
    const ScreenCase& screenCase = GetParam();
    std::vector<std::string> expected;
    {
        ScreenRig english("en");
        screenCase.open(english);
        expected = ShownTexts(english, screenCase.screen);
    }
    ScreenRig rig("zh");
    screenCase.open(rig);
    const std::vector<std::string> before = ShownTexts(rig, screenCase.screen);
    ASSERT_TRUE(Texts::SetLanguage("en", false));
    rig.Step();
    EXPECT_EQ(ShownTexts(rig, screenCase.screen), expected);
    EXPECT_NE(before, expected) << "the case shows no text that differs between the languages";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LanguageSwitchTest, ::testing::ValuesIn(kScreens),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace spinhole
