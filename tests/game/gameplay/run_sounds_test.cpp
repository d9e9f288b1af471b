// The sounds of a run's events: each event the player sees starts its own clip, in its frame,
// through the audio manager's effect path.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"
#include "run_test_scene.h"

namespace spinhole {
namespace {

using testing::RunScene;
using Effects = std::vector<std::string>;

void FallIntoTheHole(RunScene& run) {
    run.ball->height = run.ball->deadHeight - 1.0f;
    run.ball->velocity = -1.0f;
    run.Step();
}

TEST(RunSounds, EachEventStartsItsOwnClipAtOnce) {
    struct Case {
        const char* what;
        std::function<void(RunScene&)> act;
        Effects heard;
    };
    const Case cases[] = {
        {"a new level", [](RunScene& t) { t.control->AddLevel(); }, {"VFX/Level_Up"}},
        {"the multiplier up", [](RunScene& t) { t.control->AddRound(); }, {"VFX/Multiplier_Up"}},
        {"a combo of bounces rises",
         [](RunScene& t) {
             for (int i = 0; i < 3; ++i) t.control->ColliderPlayer();
         },
         {"VFX/Bounce1", "VFX/Bounce2", "VFX/Bounce3"}},
        {"the magnet",
         [](RunScene& t) { t.control->PickProp("prop_03", {}); },
         {"VFX/Prop_Magnet"}},
        {"the reward",
         [](RunScene& t) { t.control->PickProp("prop_05", {}); },
         {"VFX/Prop_Reward"}},
        {"the jump lifts the ball without a bounce's sound",
         [](RunScene& t) { t.control->PickProp("prop_04", {}); },
         {"VFX/Jump"}},
        {"a fall into the hole", FallIntoTheHole, {"VFX/Death_Hole"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Engine engine;
        RunScene run{engine};
        run.StartRun();
        run.audio->effects.clear();
        c.act(run);
        EXPECT_EQ(run.audio->effects, c.heard);
    }
}

TEST(RunSounds, OutsidePlayNothingSoundsAndAnEndedRunDiesOnlyOnce) {
    eng::Engine engine;
    RunScene scene{engine};
    scene.control->AddLevel();  // before the start: no level, no sound
    EXPECT_TRUE(scene.audio->effects.empty());
    scene.StartRun();
    FallIntoTheHole(scene);
    scene.Step();  // the ball lies in the hole still: the run has already ended
    EXPECT_EQ(scene.audio->effects, Effects{"VFX/Death_Hole"});
}

}  // namespace
}  // namespace spinhole
