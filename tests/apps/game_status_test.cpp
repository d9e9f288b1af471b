// The game's status as the front-ends give it to end-to-end tests, read from simulated runs:
// the menu's visible labels follow a language switch, texts faded out or on closed screens
// are not listed, the tutorial's step and bubbles are placed on the view, and the skins
// (the skin screen's cells too) and records come from the saves, and the field gives each
// thing the ball can meet with where it is, how it moves and whether it is deadly.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "apps/sim/simulator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/foundation/csv_manager.h"
#include "game/foundation/texts.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/score_ball.h"
#include "game/screens/game_status.h"
#include "game/screens/ui_game_view.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_utils.h"
#include "support/temp_dir.h"
#include "tests/apps/passed_tutorial.h"

namespace spinhole::sim {
namespace {

using testing_support::TempDir;

// Each test gets its own folder, which outlives the simulator it starts, since the simulator is a
// local of the test body. The status is read straight from the engine without a step, so it shows
// a change made just before.
struct GameStatusTest : ::testing::Test {
    TempDir dir{"game-status"};

    std::unique_ptr<Simulator> Start(const std::string& scene, double seconds,
                                     bool passedTutorial = false) {
        // The save must be there before the simulator is built; otherwise the run begins with the
        // tutorial's pauses.
        if (passedTutorial) WritePassedTutorial(dir.file("data"));
        SimOptions o;
        o.seed = 5;
        o.scene = scene;
        o.dataDir = dir.file("data");
        auto sim = std::make_unique<Simulator>(o);
        sim->Begin();
        while (sim->now() < seconds) sim->Step();
        return sim;
    }
    nlohmann::json Status(Simulator& sim) { return BuildGameStatus(sim.engine(), ReferenceView()); }
};

// As a set, the result ignores the order of the labels and merges equal texts, so two of them
// differ only when the wording does.
std::set<std::string> LabelTexts(const nlohmann::json& labels) {
    std::set<std::string> texts;
    for (const auto& label : labels) texts.insert(label["text"].get<std::string>());
    return texts;
}

// A rect is x, y, width, height and the view is width, height. Only the far edges get half a unit
// of slack: on a view 1920 high, y 1900 with height 20.4 ends at 1920.4 and passes, while a y of
// -0.1 fails.
bool Inside(const nlohmann::json& rect, const nlohmann::json& view) {
    return rect[0] >= 0 && rect[1] >= 0 &&
           rect[0].get<double>() + rect[2].get<double>() <= view[0].get<double>() + 0.5 &&
           rect[1].get<double>() + rect[3].get<double>() <= view[1].get<double>() + 0.5;
}

TEST_F(GameStatusTest, MenuLabelsAreTheVisibleTextsAndFollowTheLanguage) {
    auto sim = Start("Start", 1.0);
    nlohmann::json s = Status(*sim);
    EXPECT_EQ(s["scene"], "Start");
    EXPECT_EQ(s["seed"], 0u) << "the headless view carries no seed of its own";
    ASSERT_EQ(s["screens"], nlohmann::json::array({"UIMain"}));
    const nlohmann::json& menu = s["labels"]["UIMain"];
    ASSERT_FALSE(menu.empty());
    for (const auto& label : menu) {
        EXPECT_TRUE(Inside(label["rect"], s["view"])) << label.dump();
        EXPECT_GT(label["alpha"].get<double>(), 0.0) << label.dump();
    }
    // The play button's centre is a point on the view, y downwards like a page's.
    const nlohmann::json play = s["buttons"]["BtnPlay"];
    ASSERT_TRUE(play.is_array()) << s["buttons"].dump();
    // Half of the view's height of 1920; y grows downwards, so a larger value lies lower.
    EXPECT_GT(play[1].get<double>(), 960.0) << "the play button lies in the lower half";

    // Copied out now because `menu` refers into `s`, which is assigned anew below; after that the
    // reference must not be used.
    const std::set<std::string> before = LabelTexts(menu);
    const std::string other = s["language"] == "en" ? "zh" : "en";
    ASSERT_TRUE(Texts::SetLanguage(other, false));
    // One frame for the labels to take up the new language before the status is read again.
    sim->Step();
    s = Status(*sim);
    EXPECT_EQ(s["language"], other);
    EXPECT_NE(LabelTexts(s["labels"]["UIMain"]), before);
    // Switches back, so the choice doesn't carry over: after a start in "zh", `other` is "en" and
    // this sets "zh" again.
    Texts::SetLanguage(other == "en" ? "zh" : "en", false);
}

TEST_F(GameStatusTest, TheSkinScreenGivesEveryCellWhereAFingerChoosesIt) {
    auto sim = Start("Start", 0.5);
    UIManager::instance()->OpenUI("UISkin");
    for (int i = 0; i < 30; ++i) sim->Step();
    const nlohmann::json s = Status(*sim);
    EXPECT_EQ(s["skins"]["shown"], "1");
    std::set<std::string> ids;
    for (const auto& cell : s["skins"]["cells"]) {
        ids.insert(cell["id"].get<std::string>());
        // A cell is given as a point, so it is checked as a rect without size at that place.
        EXPECT_TRUE(Inside(nlohmann::json::array({cell["at"][0], cell["at"][1], 0, 0}), s["view"]))
            << cell.dump();
    }
    // Counts different ids, so a skin listed twice would not make up for one left out.
    EXPECT_EQ(ids.size(), 10u) << s["skins"].dump();
}

TEST_F(GameStatusTest, AFreshFolderShowsTheSpinStepAndNoRecords) {
    auto sim = Start("Game", 1.0);
    const nlohmann::json s = Status(*sim);
    EXPECT_EQ(s["tutorial"]["step"], 1);
    EXPECT_EQ(s["guide"], 1);
    EXPECT_EQ(s["tutorial"]["passed"], false);
    EXPECT_FALSE(s["tutorial"]["tip"].get<std::string>().empty());
    EXPECT_NE(std::find(s["screens"].begin(), s["screens"].end(), "UIGuide"), s["screens"].end());
    EXPECT_EQ(s["best"], 0);
    EXPECT_NEAR(s["ballHeight"].get<double>(), 30.0, 0.1) << "held still by the spin step";
    EXPECT_EQ(s["skins"]["chosen"], "1");
    EXPECT_EQ(s["skins"]["unlocked"], nlohmann::json::array({"1"}));
    EXPECT_EQ(s["replay"]["watching"], false);
}

TEST_F(GameStatusTest, TheHudScoreCountsAsShownOnlyWhileDrawnAndNotFadedOut) {
    auto sim = Start("Game", 1.0);
    // The cast gives null both when the screen is not open and when it is of another class; the
    // ASSERT below covers both.
    auto* hud = dynamic_cast<UIGameView*>(UIManager::instance()->GetOpenUI("UIGameView"));
    ASSERT_NE(hud, nullptr);
    eng::Text* score = hud->scoreText.get();
    ASSERT_NE(score, nullptr);
    score->SetAlpha(1.0f);
    EXPECT_EQ(Status(*sim)["hudScoreVisible"], true);
    // Still above zero, yet it must count as faded out, so the status can't simply test for an
    // alpha of 0.
    score->SetAlpha(0.02f);
    EXPECT_EQ(Status(*sim)["hudScoreVisible"], false) << "faded out";
    score->SetAlpha(1.0f);
    // The alpha is back at 1, so only the inactive object can be the reason for the score to be
    // hidden now.
    score->gameObject()->SetActive(false);
    const nlohmann::json s = Status(*sim);
    EXPECT_EQ(s["hudScoreVisible"], false) << "switched off";
    EXPECT_EQ(LabelTexts(s["labels"]["UIGameView"]).count(score->text), 0u);
}

TEST_F(GameStatusTest, ABubbleGivesItsTextItsBoxAndWhereItPoints) {
    auto sim = Start("Game", 1.0);
    GuideUtils::CreateGuideDialogToItem(glm::vec3(0.0f), "Look here");
    for (int i = 0; i < 60; ++i) sim->Step();  // past its pop-in
    const nlohmann::json s = Status(*sim);
    ASSERT_EQ(s["tutorial"]["bubbles"].size(), 1u) << s["tutorial"].dump();
    const nlohmann::json& bubble = s["tutorial"]["bubbles"][0];
    EXPECT_EQ(bubble["text"], "Look here");
    // The camera measures y from the bottom and the status from the top, hence the subtraction
    // from 1920 below: a centre at y 1200 is expected at 720.
    const glm::vec3 centre = eng::Camera::main()->WorldToScreenPoint(glm::vec3(0.0f));
    ASSERT_TRUE(bubble["target"].is_array());
    EXPECT_NEAR(bubble["target"][0].get<double>(), centre.x, 0.1);
    EXPECT_NEAR(bubble["target"][1].get<double>(), 1920.0 - centre.y, 0.1);
    ASSERT_TRUE(bubble["rect"].is_array());
    EXPECT_GT(bubble["rect"][2].get<double>(), 20.0) << "a bubble of some size";
    EXPECT_GT(bubble["rect"][3].get<double>(), 20.0);
}

// Places a ball or barrier from its row of the BallConfig table. The caller must choose a `T` that
// fits the row's id, and a content parent of the same kind.
template <class T>
T* Spawn(std::string_view id, eng::Transform* content, float rotation, float height) {
    const TBallConfig* row = CSVManager::instance().GetCSVLine<TBallConfig>("BallConfig", id);
    EXPECT_NE(row, nullptr) << id;
    return BallManager::instance()->InstantiateBallAndInit<T>(*row, content, rotation, height);
}

// The entries of `list` within 2 units of a place on the field.
std::vector<nlohmann::json> Near(const nlohmann::json& list, float rotation, float height) {
    // Turns an angle and a height into a point on the plane, so that angles on both sides of 0
    // compare properly: 359 and 1 degrees at height 20 are about 0.7 apart and count as near,
    // though the numbers differ by 358.
    const auto at = [](double r, double h) {
        return glm::dvec2(h * std::sin(glm::radians(r)), h * std::cos(glm::radians(r)));
    };
    std::vector<nlohmann::json> found;
    for (const auto& item : list)
        if (glm::distance(at(item["rotation"], item["height"]), at(rotation, height)) < 2.0)
            found.push_back(item);
    return found;
}

// An outward-facing barrier: its deadly block on the side towards the centre, the ball that
// breaks it outside; while it grows in it is given at the size it grows to. A score ball
// drifts in, a power-up names its effect, and the player ball gives its motion.
TEST_F(GameStatusTest, TheFieldGivesWhatTheBallCanMeetWhereItIsAndWhetherItIsDeadly) {
    // With the tutorial passed the run isn't held still, so things can grow and drift. The three
    // objects below stand 100 degrees apart, far enough for `Near` to tell them from each other.
    auto sim = Start("Game", 0.5, true);
    BallManager& balls = *BallManager::instance();
    auto* barrier = Spawn<BarrierBase>("barrier_02", balls.barrierContent, 100.0f, 20.0f);
    auto* score = Spawn<ScoreBall>("score_01", balls.scoreBallContent, 200.0f, 25.0f);
    auto* power = Spawn<PropBall>("prop_04", balls.propContent, 300.0f, 12.0f);
    ASSERT_TRUE(barrier && score && power);
    const float size = barrier->scaleEndNum;

    // Read before any step, while the barrier has only begun to grow: it is listed as a single
    // deadly circle.
    const auto blob = Near(Status(*sim)["field"]["barriers"], 100, 20);
    ASSERT_EQ(blob.size(), 1u) << "too small yet to tell its parts apart";
    EXPECT_EQ(blob[0]["deadly"], true);
    // The outer ball's centre lies 0.55 of the size from the middle and its radius is 0.5, so its
    // far edge is at 1.05. With a size of 2 the circle must reach at least 2.1.
    EXPECT_GE(blob[0]["radius"].get<double>(), 1.05 * size) << "holds both parts grown";

    // Both times count from the 0.5 seconds at which the run was handed over, and the second pass
    // continues the same run. The same numbers must hold in both, as the parts are given at their
    // full size from the start.
    for (double seconds : {0.3, 1.2}) {  // growing in, and grown
        SCOPED_TRACE(seconds);
        while (sim->now() < 0.5 + seconds) sim->Step();
        const nlohmann::json field = Status(*sim)["field"];
        const auto parts = Near(field["barriers"], 100, 20);
        ASSERT_EQ(parts.size(), 2u) << field["barriers"].dump();
        // The order of the two parts is left open, so they are told apart by their deadly flag.
        const auto& block = parts[0]["deadly"] == true ? parts[0] : parts[1];
        const auto& ball = parts[0]["deadly"] == true ? parts[1] : parts[0];
        EXPECT_EQ(ball["deadly"], false);
        // Height is the distance from the centre, so the block sits below 20 and the ball above
        // it. With a size of 2 they are at 19.1 and 21.1, and the block's half sides are 0.9.
        EXPECT_NEAR(block["height"].get<double>(), 20.0 - 0.45 * size, 0.1);
        EXPECT_NEAR(ball["height"].get<double>(), 20.0 + 0.55 * size, 0.1);
        EXPECT_NEAR(ball["radius"].get<double>(), 0.5 * size, 0.1);
        ASSERT_TRUE(block["box"].is_array());
        EXPECT_NEAR(block["box"][0].get<double>(), 0.45 * size, 0.1);
        EXPECT_NEAR(block["box"][1].get<double>(), 0.45 * size, 0.1);
        EXPECT_FALSE(ball.contains("box"));
        EXPECT_EQ(block["speed"], 0.0);
        EXPECT_EQ(block["barrier"], ball["barrier"]) << "one barrier";
        EXPECT_EQ(block["points"], barrier->score);
    }

    const nlohmann::json field = Status(*sim)["field"];
    // Looked up at its present height, since it has been drifting since it was placed at 25.
    const auto scores = Near(field["balls"], 200, score->height);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0]["kind"], "score");
    // Negative because the speed is the change of height, and the ball moves towards the centre.
    EXPECT_NEAR(scores[0]["speed"].get<double>(), -score->moveSpeed, 0.1) << "drifting in";
    EXPECT_NEAR(scores[0]["height"].get<double>(), score->height, 0.1);
    EXPECT_EQ(scores[0]["points"], score->score);
    const auto powers = Near(field["balls"], 300, 12);
    ASSERT_EQ(powers.size(), 1u);
    EXPECT_EQ(powers[0]["kind"], "power");
    EXPECT_EQ(powers[0]["power"], "jump");
    EXPECT_GT(powers[0]["radius"].get<double>(), 0.3);

    const nlohmann::json& ball = field["ball"];
    for (const char* key : {"rotation", "height", "speed", "turning", "shield"})
        EXPECT_TRUE(ball[key].is_number()) << key;
    EXPECT_EQ(ball["shield"], 0.0);

    // No step follows, so a dead barrier has to drop out of the field at once, not on the next
    // frame.
    barrier->ItemDead(true, false);
    EXPECT_TRUE(Near(Status(*sim)["field"]["barriers"], 100, 20).empty()) << "a dead barrier";
}

}  // namespace
}  // namespace spinhole::sim
