// The packaged "BallConfig" table and the ball templates: the table loads cleanly, carries
// every id the code names, has a template for every prefab, and gives every level of the
// intended curve something to draw of each kind.
#include <gtest/gtest.h>

#include <set>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/ball_templates.h"
#include "game/foundation/csv_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/prop_burst_item.h"
#include "game/gameplay/score_ball.h"
#include "game/gameplay/trigger_event.h"

namespace spinhole {
namespace {

// The engine is a plain member, so its options have to be complete when it is constructed: the
// lambda is called on the spot to set assetsDir first. Each test gets its own fixture and with it
// a new engine on the packaged assets.
struct BallContentTest : ::testing::Test {
    eng::Engine engine{[] {
        eng::EngineOptions options;
        options.assetsDir = SPINHOLE_ASSETS_DIR;
        return options;
    }()};
};

TEST_F(BallContentTest, TableLoadsCleanlyWithEveryNamedIdAndATemplatePerPrefab) {
    // The sink is set up before the templates are registered and the table is read, so that what
    // either of them logs is counted below.
    eng::TestLogSink log;
    RegisterBallTemplates(engine);
    const auto& table = CSVManager::instance().GetCSVAllLine<TBallConfig>("BallConfig");
    EXPECT_EQ(log.Count(eng::LogLevel::Warning) + log.Count(eng::LogLevel::Error), 0);
    // Whatever the sink holds fails the test with its own text, so the report shows the message
    // and not just a count.
    for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
    for (std::string_view id : {"score_00", "barrier_02", "barrier_03", "barrier_04", "prop_01",
                                "prop_02", "prop_03", "prop_04", "prop_05", "prop_06", "prop_07"})
        EXPECT_TRUE(table.Contains(id)) << id;

    for (const auto& [id, row] : table) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(id.starts_with("score") || id.starts_with("barrier") || id.starts_with("prop"));
        // A row's prefab_name is the template's name below "Ball/". The assert ends the test on a
        // miss, because Instantiate dereferences the pointer next.
        const auto* source = eng::Resources::Load<eng::Template>("Ball/" + row.prefab_name);
        ASSERT_NE(source, nullptr) << row.prefab_name;
        eng::GameObject* go = engine.Instantiate(*source);
        if (id.starts_with("score")) {
            EXPECT_NE(go->GetComponent<ScoreBall>(), nullptr);
            EXPECT_EQ(go->layer(), eng::Layers::NameToLayer("ScoreBall"));
        } else if (id.starts_with("prop")) {
            EXPECT_NE(go->GetComponent<PropBall>(), nullptr);
        } else {
            EXPECT_NE(go->GetComponent<BarrierBase>(), nullptr);
            // Each direct child of a barrier must be a trigger box on the Barrier layer; a child
            // that is only a look fails here. Names starting with "DeadBox" count as deadly, all
            // others as life boxes, and a barrier needs one of both.
            int lifeBoxes = 0, deadBoxes = 0;
            for (eng::Transform* child : go->transform()->children()) {
                EXPECT_EQ(child->gameObject()->layer(), eng::Layers::NameToLayer("Barrier"));
                ASSERT_NE(child->gameObject()->GetComponent<TriggerEvent>(), nullptr);
                (child->gameObject()->name().starts_with("DeadBox") ? deadBoxes : lifeBoxes)++;
            }
            EXPECT_GE(lifeBoxes, 1);
            EXPECT_GE(deadBoxes, 1);
        }
        EXPECT_NE(go->GetComponentInChildren<eng::MeshRenderer>(), nullptr) << "a look";
    }
    const auto* burst = eng::Resources::Load<eng::Template>("Ball/Prop_Burst_Item");
    ASSERT_NE(burst, nullptr);
    eng::GameObject* item = engine.Instantiate(*burst);
    EXPECT_NE(item->GetComponent<PropBurstItem>(), nullptr);
    EXPECT_NE(item->GetComponent<eng::Rigidbody>(), nullptr);
}

TEST_F(BallContentTest, RowsTheCodeCreatesDirectlyStayOutOfTheDraws) {
    const auto& table = CSVManager::instance().GetCSVAllLine<TBallConfig>("BallConfig");
    for (std::string_view id : {"score_00", "barrier_03", "barrier_04"}) {
        const TBallConfig* row = table.Find(id);
        // Fatal, as the checks after the loop dereference two of these rows again without a test
        // for null.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->weight, 0.0f) << id;
    }
    // Spikes are initialised without a height: a scale bound of 0 keeps them at size 1.
    EXPECT_EQ(table.Find("barrier_03")->scale_min * table.Find("barrier_04")->scale_min, 0.0f);
    EXPECT_GT(table.Find("barrier_03")->movableMin, 0.0f) << "spikes fly";
}

TEST_F(BallContentTest, EveryLevelOfTheCurveDrawsEachKindAndNewRowsKeepArriving) {
    const auto& table = CSVManager::instance().GetCSVAllLine<TBallConfig>("BallConfig");
    std::set<std::string> seen;
    int levelsWithNewRows = 0;
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        float score = 0, barrier = 0, prop = 0;
        bool added = false;
        for (const auto& [id, row] : table) {
            // Both ends of the range are inclusive and an end of 0 means no end: limits 3 and 6
            // draw at levels 3 to 6, limits 3 and 0 from level 3 on.
            if (level < row.level_limits) continue;
            if (row.level_limits_end != 0 && row.level_limits_end < level) continue;
            // Skipped before the insert below, so a row that can't be drawn doesn't count as new.
            if (row.weight == 0) continue;
            (id.starts_with("score")     ? score
             : id.starts_with("barrier") ? barrier
                                         : prop) += row.weight;
            // insert reports true only the first time an id turns up, so a row counts at its first
            // level alone.
            added |= seen.insert(id).second;
        }
        EXPECT_GT(score, 0);
        EXPECT_GT(barrier, 0);
        EXPECT_GT(prop, 0);
        // Adds at most 1 a level, however many rows are new there. Level 1 counts too, since
        // nothing has been seen before it.
        levelsWithNewRows += added;
    }
    EXPECT_GE(levelsWithNewRows, 7) << "the field keeps changing over the first 15 levels";
    // This row has weight 0, so the loop passes over it and its levels are checked here.
    const TBallConfig* spikes = table.Find("barrier_03");
    EXPECT_GT(spikes->level_limits, 1);
    EXPECT_LT(spikes->level_limits_end, 15) << "the big spikes arrive within the curve";
}

}  // namespace
}  // namespace spinhole
