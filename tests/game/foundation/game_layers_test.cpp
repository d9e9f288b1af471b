#include "game/foundation/game_layers.h"

#include <gtest/gtest.h>

#include "engine/physics/layers.h"

namespace spinhole {
namespace {

// The game's layers sit at fixed indices beside the engine's own: the masks' bits and the
// order in which the physics keeps colliders (so every trace) depend on them. Asked for
// before anything started the game, they are named first.
TEST(GameLayers, KeepTheirIndicesBesideTheEnginesOwn) {
    EXPECT_EQ(GameLayer("Barrier"), 3);
    struct Expected {
        const char* name;
        int layer;
    };
    const Expected layers[] = {{"Default", 0},   {"UI", 1},   {"Player", 2},   {"Barrier", 3},
                               {"ScoreBall", 4}, {"Prop", 5}, {"BurstItem", 6}};
    for (const Expected& e : layers) {
        EXPECT_EQ(GameLayer(e.name), e.layer) << e.name;
        EXPECT_EQ(eng::Layers::NameToLayer(e.name), e.layer) << e.name;
        EXPECT_EQ(eng::Layers::LayerToName(e.layer), e.name) << e.name;
    }
    EXPECT_EQ(eng::Layers::LayerToName(7), "");
    EXPECT_EQ(eng::LayerMask::GetMask({"Barrier", "ScoreBall"}).value, (1u << 3) | (1u << 4));
    EXPECT_EQ(GameLayer("NoSuchLayer"), -1);
}

}  // namespace
}  // namespace spinhole
