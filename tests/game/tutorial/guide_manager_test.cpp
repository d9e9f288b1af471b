// Tutorial progression in the real game scene: which step starts when, what is emitted and
// what is saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/files.h"
#include "game/foundation/csv_manager.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/ball_base.h"
#include "game/tutorial/guide_dialog_item.h"
#include "tests/game/tutorial/guide_scene.h"

namespace spinhole::tutorial_testing {
namespace {

using GuideProgress = GuideScene;

TEST_F(GuideProgress, APassedTutorialNeverStartsAStep) {
    WriteSave(R"({"isPass":true})");
    LoadGame();
    EXPECT_FALSE(guide().HasGuide());
    // After LoadGame no step is current, so the first request is the telling one: step 1 is what
    // an unpassed tutorial starts with, and only the saved pass holds it back here.
    for (GuideId id : {GuideId::TouchAndSpinBall, GuideId::NoBlackCenter, GuideId::ScoreBallBlack,
                       GuideId::GetProp})
        guide().CheckGuide(id);
    Step();
    EXPECT_EQ(guide().GetGuideData(), nullptr);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(control()->inPause());
    EXPECT_EQ(recorder->Count(GameEventType::GuideStart), 0);
    EXPECT_TRUE(guideLines.empty());
}

TEST_F(GuideProgress, EachStepStartsOnlyAfterTheOneBeforeHasEnded) {
    LoadGame();
    ASSERT_EQ(CurrentStep(), 1) << "the start of the run asks for step 1";
    EXPECT_TRUE(guide().HasGuide());

    // Both the next step and the running step itself are refused while step 1 has not ended. Had
    // the second request been taken, the line list at the end of the test would hold "start 1"
    // twice.
    guide().CheckGuide(GuideId::NoBlackCenter);  // step 1 still running
    guide().CheckGuide(GuideId::TouchAndSpinBall);
    EXPECT_EQ(CurrentStep(), 1);
    EXPECT_FALSE(CurrentStepEnded());

    // Ending steps 1 to 3 keeps the step's data and only marks it ended. The next request is
    // judged against that data: it must be for the current number plus one, and the current step
    // must have ended.
    guide().EndGuide();
    guide().CheckGuide(GuideId::TouchAndSpinBall);  // an ended step still counts as a step
    EXPECT_EQ(CurrentStep(), 1);
    // As the player ball asks on each approach: 2, 3 and 4 in a row start step 2 only.
    guide().CheckGuide(GuideId::NoBlackCenter);
    // Step 3 is next in number but step 2 has not ended; step 4 fails on both counts.
    guide().CheckGuide(GuideId::ScoreBallBlack);
    guide().CheckGuide(GuideId::GetProp);
    EXPECT_EQ(CurrentStep(), 2);
    EXPECT_FALSE(CurrentStepEnded());

    guide().EndGuide();
    guide().CheckGuide(GuideId::GetProp);  // skips a step: nothing
    EXPECT_EQ(CurrentStep(), 2);
    guide().CheckGuide(GuideId::ScoreBallBlack);
    EXPECT_EQ(CurrentStep(), 3);
    guide().EndGuide();
    guide().EndGuide();                           // a second end of the same step changes nothing
    guide().CheckGuide(static_cast<GuideId>(7));  // no such step
    EXPECT_EQ(CurrentStep(), 3);
    // Must be checked before step 4 ends, because that end writes the file.
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "ending steps 1 to 3 writes nothing";

    guide().CheckGuide(GuideId::GetProp);
    EXPECT_EQ(CurrentStep(), 4);
    // The last step ends differently: its data is dropped, the tutorial counts as passed and the
    // pass is saved.
    guide().EndGuide();
    EXPECT_EQ(guide().GetGuideData(), nullptr);
    EXPECT_FALSE(guide().HasGuide());
    EXPECT_EQ(eng::ReadTextFile(SavePath().string()).value_or(""), R"({"isPass":true})");
    guide().CheckGuide(GuideId::TouchAndSpinBall);
    EXPECT_EQ(guide().GetGuideData(), nullptr) << "a passed tutorial starts nothing";

    // The exact list also proves that the refused requests and the second end of step 3 left no
    // trace.
    EXPECT_EQ(guideLines, (std::vector<std::string>{"start 1", "end 1", "start 2", "end 2",
                                                    "start 3", "end 3", "start 4", "end 4"}));
    EXPECT_EQ(recorder->Count(GameEventType::GuideStart), 4);
    EXPECT_EQ(recorder->Count(GameEventType::GuideEnd), 4);
    for (const auto& e : recorder->emissions) {
        if (e.type == GameEventType::GuideStart || e.type == GameEventType::GuideEnd) {
            EXPECT_TRUE(e.payload.empty());
        }
    }
}

TEST_F(GuideProgress, BubblesPointAtTheCentreTheTutorialBarrierAndThePowerUp) {
    LoadGame();
    Step();
    EXPECT_EQ(engine_->FindObjectOfType<GuideDialogItem>(), nullptr) << "step 1 has no bubble";
    const struct {
        GuideId id;
        const char* ballId;  // the tutorial ball made for the step, if any
    } cases[] = {
        {GuideId::NoBlackCenter, nullptr},
        {GuideId::ScoreBallBlack, "barrier_02"},
        {GuideId::GetProp, "prop_06"},
    };
    // The order of the cases matters: each pass ends the step the pass before started, and the
    // first ends step 1, which LoadGame started.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        guide().EndGuide();
        // Without the wait the old bubble could still be among the roots and the count below would
        // be two.
        Run(0.3f);  // the last bubble has shrunk away and gone
        guide().CheckGuide(c.id);
        ASSERT_EQ(CurrentStep(), static_cast<int>(c.id));
        Step();
        std::vector<GuideDialogItem*> bubbles;
        for (eng::GameObject* root : engine_->roots())
            if (auto* item = root->GetComponent<GuideDialogItem>(); item && root->IsAlive())
                bubbles.push_back(item);
        ASSERT_EQ(bubbles.size(), 1u);
        const glm::vec3 anchor = bubbles[0]->transform()->position();
        EXPECT_EQ(bubbles[0]->dialogText->text, guide().GetGuideData()->GetItemDesc());
        // Needed beside the comparison above, which two empty texts would also pass.
        EXPECT_FALSE(bubbles[0]->dialogText->text.empty());
        if (!c.ballId) {
            EXPECT_EQ(anchor, glm::vec3(0.0f));
            continue;
        }
        std::vector<BallBase*> balls;
        engine_->Find("BallManager")->GetComponentsInChildren(balls);
        const BallBase* made = nullptr;
        // The id alone could match another ball on the field, so the ball must also lie within
        // 0.0001 of the bubble's anchor.
        for (BallBase* b : balls)
            if (b->ballId == c.ballId && glm::distance(b->transform()->position(), anchor) < 1e-4f)
                made = b;
        ASSERT_NE(made, nullptr) << "a " << c.ballId << " at the bubble's anchor";
        EXPECT_NEAR(made->height, 10.0f, 1e-3f);
    }
}

TEST_F(GuideProgress, ACorruptSaveFileIsKeptAsideAndTheTutorialRuns) {
    // Cut off inside the value, so it cannot be parsed. The run then starts at step 1 as if
    // nothing were saved, and the broken text is kept unchanged under the added ".bad" ending.
    WriteSave("{\"isPass\": tru");
    LoadGame();
    EXPECT_TRUE(guide().HasGuide());
    EXPECT_EQ(CurrentStep(), 1);
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(eng::ReadTextFile(SavePath().string() + ".bad").value_or(""), "{\"isPass\": tru");
}

// Without a "GuideConfig" table a step warns with its name and runs with empty texts.
TEST(GuideProgressWithoutTable, AStepWithoutARowWarnsAndRunsWithEmptyTexts) {
    std::vector<std::string> warnings;
    // The sink writes into the local list by reference, so it is removed before the list goes
    // away, and only after the engine's block has closed.
    const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text) {
        if (level == eng::LogLevel::Warning) warnings.emplace_back(text);
    });
    {
        eng::Engine engine;  // no assets folder, so no table; no data folder either
        GuideManager* manager = nullptr;
        {
            eng::Engine::ConstructionScope scope(engine);
            engine.CreateGameObject("Events")->AddComponent<GameEvents>();
            manager = engine.CreateGameObject("Guide")->AddComponent<GuideManager>();
        }
        // Started directly, since CheckGuide keeps the order and would want steps 1 to 3 first.
        manager->StartGuide(GuideId::GetProp);
        const GuideData* data = manager->GetGuideData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetConfig(), nullptr);
        EXPECT_EQ(data->GetDesc(), "");
        EXPECT_EQ(data->GetItemDesc(), "");
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), "不存在配置 GetProp"),
                  warnings.end());
        // GetProp is the last step, so ending it passes the tutorial even though no earlier step
        // ran.
        manager->EndGuide();
        EXPECT_FALSE(manager->HasGuide());
    }
    eng::Log::RemoveSink(sink);
}

}  // namespace
}  // namespace spinhole::tutorial_testing
