// The screen manager: re-opening, untracked instances, closing, draw order, missing
// templates and components, and what the simulator reaches (open screens by name, handlers
// by name, the open/close notices).
#include "game/screens/ui_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/screens/ui_message.h"
#include "game/screens/ui_stop.h"
#include "screen_test_scene.h"

namespace spinhole {
namespace {

using screens_testing::ScreenLog;
using screens_testing::ScreenScene;

// Counts its hooks, to show what a re-open runs.
class CountingScreen : public UIBase {
public:
    // Two opens with one close between them tell a re-open from a second instance; lastData shows
    // which call's data arrived last.
    int opens = 0, closes = 0;
    std::string lastData;
    void OnOpen(const std::any& data) override {
        ++opens;
        lastData = UIDataText(data);
    }
    void OnClose() override { ++closes; }
};

// notices gathers the manager's reports as "open NAME" and "close NAME" lines, in the order they
// happen.
struct UIManagerTest : ::testing::Test {
    eng::Engine engine{screens_testing::ScreenEngineOptions()};
    eng::TestLogSink log;
    ScreenScene scene{engine};
    ScreenLog notices;

    UIManagerTest() {
        // Templates are registered under "UI/" plus the name given to OpenUI, so
        // OpenUI("Counting") builds this one.
        engine.assets().RegisterTemplate(
            "UI/Counting", [](eng::GameObject& root) { root.AddComponent<CountingScreen>(); });
        // Builds a bare object with no UIBase, for the case where the template exists but the
        // screen component does not.
        engine.assets().RegisterTemplate("UI/NoScreen", [](eng::GameObject&) {});
        scene.Step();
    }
    UIManager& ui() { return *scene.ui; }
    // Screens are direct children of the manager, tracked or not, so this count reveals an
    // instance that a lookup by name would miss.
    size_t screenCount() const { return scene.ui->transform()->children().size(); }
};

TEST_F(UIManagerTest, ReopeningRunsCloseThenOpenOnTheSameInstance) {
    eng::GameObject* first = ui().OpenUI("UIStop");
    auto* stop = scene.Find<UIStop>("UIStop");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->gameObject(), first);
    const size_t count = screenCount();

    EXPECT_EQ(ui().OpenUI("UIStop"), first);
    EXPECT_EQ(scene.Find<UIStop>("UIStop"), stop);
    EXPECT_EQ(screenCount(), count);
    // The close in the middle is the re-open's own: the instance is closed and opened again
    // without being destroyed.
    EXPECT_EQ(notices.lines,
              (std::vector<std::string>{"open UIStop", "close UIStop", "open UIStop"}));

    auto* counting = scene.Open<CountingScreen>("Counting", std::string("a"));
    ui().OpenUI("Counting", std::string("b"));
    // The second call passes "b" to the same component, so its counters carry on: two opens, one
    // close. Fresh data must reach OnOpen each time.
    EXPECT_EQ(counting->opens, 2);
    EXPECT_EQ(counting->closes, 1);
    EXPECT_EQ(counting->lastData, "b");
    EXPECT_EQ(counting->uiName, "Counting");
}

TEST_F(UIManagerTest, AfterACloseAFreshInstanceOpensAboveTheOthers) {
    eng::GameObject* stop = ui().OpenUI("UIStop");
    // Opened second so that it lies above the first UIStop. The fresh one must then pass it to
    // become the last child, which is drawn on top.
    ui().OpenUI("UIHistory");
    ui().CloseUI("UIStop");
    EXPECT_FALSE(eng::IsLive(stop));
    EXPECT_FALSE(scene.IsOpen("UIStop"));

    eng::GameObject* again = ui().OpenUI("UIStop");
    ASSERT_TRUE(eng::IsLive(again));
    // Compares addresses only. No frame has run since the close, so the old object's memory has
    // not been reused.
    EXPECT_NE(again, stop);
    EXPECT_EQ(ui().transform()->children().back(), again->transform());
}

TEST_F(UIManagerTest, MessagesAreUntrackedAndEachClosesAfterOnePointTwoSeconds) {
    // A recorded screen stands by to show that untracked messages coming and going leave the
    // records alone.
    UIBase* recorded = scene.Open<UIStop>("UIStop");
    eng::GameObject* a = ui().OpenUIMore("UIMessage", std::string("第一条"));
    eng::GameObject* b = ui().OpenUIMore("UIMessage", std::string("第二条"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetComponent<UIMessage>()->msgText->text, "第一条");
    EXPECT_EQ(b->GetComponent<UIMessage>()->msgText->text, "第二条");

    // At 1.18 s the message is 0.18 s into a fade of 0.2 s, so its alpha must be well down. The
    // next 0.04 s reaches 1.22 s, past the 1.2 s limit.
    scene.Run(1.18f);  // one second shown, then fading
    ASSERT_TRUE(eng::IsLive(a) && eng::IsLive(b));
    EXPECT_LT(a->GetComponent<UIMessage>()->msgText->alpha(), 0.5f);
    eng::Ref<eng::GameObject> refA(a), refB(b);  // the objects' memory goes with them
    scene.Run(0.04f);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(scene.Find<UIBase>("UIStop"), recorded);
    EXPECT_FALSE(scene.IsOpen("UIMessage"));
}

TEST_F(UIManagerTest, ClosingAnUntrackedInstanceLeavesTheRecordedOneOpen) {
    UIBase* recorded = scene.Open<UIStop>("UIStop");
    eng::GameObject* extra = ui().OpenUIMore("UIStop");
    auto* untracked = extra->GetComponent<UIStop>();
    // Both instances bear the same name, so closing has to go by the instance: by name alone, the
    // recorded screen would be the one to close.
    EXPECT_EQ(untracked->uiName, "UIStop");
    EXPECT_EQ(scene.Find<UIBase>("UIStop"), recorded);  // the recorded one comes first

    untracked->CloseUI();
    EXPECT_FALSE(eng::IsLive(extra));
    EXPECT_EQ(scene.Find<UIBase>("UIStop"), recorded);
    EXPECT_TRUE(eng::IsLive(recorded));

    // The recorded screen can still be closed as usual, so its record survived the other one's
    // close.
    recorded->CloseUI();
    EXPECT_FALSE(scene.IsOpen("UIStop"));
}

TEST_F(UIManagerTest, EveryScreenTemplateOpensCleanlyAndDrawsItsTexts) {
    for (const char* name : {"UIMain", "UIHistory", "UISetting", "UISkin", "UIGameView", "UIStop",
                             "UIResurrection", "UIGameOver", "UIRelifeTime", "UIMessage"}) {
        // Cleared for each screen, so a warning counts against the template that caused it.
        log.Clear();
        eng::GameObject* go = ui().OpenUI(name, std::string("提示"));
        ASSERT_NE(scene.Find<UIBase>(name), nullptr) << name;
        EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << name;
        // A frame has to run before the draw list is read, so that the new screen is in it.
        scene.Step();
        int drawnTexts = 0;
        // Counts just non-empty texts below this screen's root, so text drawn elsewhere cannot
        // make a blank screen pass.
        for (const eng::UIDrawItem& item : engine.ui().DrawList())
            if (item.text && !item.text->text.empty() &&
                item.text->transform()->IsChildOf(go->transform()))
                ++drawnTexts;
        EXPECT_GT(drawnTexts, 0) << name;
        ui().CloseUI(name);
        scene.Step();
    }
}

TEST_F(UIManagerTest, BadNamesWarnAndOpenNothing) {
    EXPECT_EQ(ui().OpenUI("UINope"), nullptr);
    EXPECT_EQ(ui().OpenUIMore("UINope"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "不存在 UI 预制体 PanelPath: UINope"));

    eng::GameObject* plain = ui().OpenUI("NoScreen");
    // OpenUI hands back the object it built even though it warns, so a non-null result does not
    // mean that a screen opened.
    ASSERT_TRUE(eng::IsLive(plain));  // stays in the scene, neither opened nor recorded
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "不存在 UIBase 组件 PanelPath: NoScreen"));
    EXPECT_FALSE(scene.IsOpen("NoScreen"));

    // An empty name, a name that is not open and a null screen are all ignored, and none of them
    // produces a close notice.
    ui().CloseUI("");
    ui().CloseUI("UIHistory");
    ui().CloseUI(static_cast<UIBase*>(nullptr));
    EXPECT_TRUE(notices.lines.empty());
}

TEST_F(UIManagerTest, HandlersByNameAndNoticesReachTheSimulator) {
    auto* stop = scene.Open<UIStop>("UIStop");
    // The list includes CloseUI, which comes from UIBase, next to the screen's own buttons.
    EXPECT_EQ(stop->HandlerNames(),
              (std::vector<std::string>{"CloseUI", "OnBtnExitClick", "OnBtnResumeClick"}));
    // An unknown name is reported through the return value, so callers can tell that no handler
    // ran.
    EXPECT_FALSE(stop->InvokeHandler("OnBtnNope"));
    EXPECT_TRUE(stop->InvokeHandler("CloseUI"));
    EXPECT_FALSE(scene.IsOpen("UIStop"));

    // Screens still open when the scene goes are reported closed.
    ui().OpenUI("UIHistory");
    engine.scenes().Register("Empty", [](eng::Engine&) {});
    engine.scenes().LoadScene("Empty");
    // Nothing closed UIHistory explicitly; its notice comes from the scene's teardown, which is
    // finished when LoadScene returns. The manager itself goes with the scene too.
    EXPECT_EQ(notices.lines, (std::vector<std::string>{"open UIStop", "close UIStop",
                                                       "open UIHistory", "close UIHistory"}));
    EXPECT_FALSE(UIManager::HasInstance());
}

}  // namespace
}  // namespace spinhole
