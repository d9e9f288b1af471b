/*
 * Checks a weighted chooser that keeps items with their weights and picks one by walking the
 * running sum until it reaches the drawn point. RandomAt takes that point as a fraction of the
 * total, so boundaries can be tested exactly, while Random takes it from a shared source that
 * building an Engine seeds. The tests that draw from a filled list with Random therefore create an
 * engine first.
 */
#include "game/foundation/random_weight.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/foundation/config_records.h"

namespace spinhole {
namespace {

TEST(RandomWeightTest, EmptyChooserGivesTheDefault) {
    eng::Engine engine;
    RandomWeight<const TBallConfig*> balls;
    EXPECT_FALSE(balls.HasItemInList());
    EXPECT_FALSE(balls.CanRandom());
    EXPECT_EQ(balls.Random(), nullptr);

    RandomWeight<std::pair<int, int>> cells;
    EXPECT_EQ(cells.Random(), std::make_pair(0, 0));
}

TEST(RandomWeightTest, WalkGivesBoundariesToTheEarlierItem) {
    RandomWeight<std::string> chooser;
    chooser.AddToList("A", 1);
    chooser.AddToList("B", 3);
    // The total is 4, so A owns the points up to 1 and B the rest. 0.25 lands exactly on 1 and
    // stays with A; 0.2501 gives 1.0004 and moves on to B.
    const struct {
        float u;
        const char* expected;
    } cases[] = {{0.0f, "A"}, {0.25f, "A"}, {0.2501f, "B"}, {0.6f, "B"}, {1.0f, "B"}};
    for (const auto& c : cases) EXPECT_EQ(chooser.RandomAt(c.u), c.expected) << "u = " << c.u;
}

TEST(RandomWeightTest, ZeroWeightIsIgnoredAndClearStartsOver) {
    RandomWeight<std::string> chooser;
    chooser.AddToList("zero", 0);
    EXPECT_FALSE(chooser.HasItemInList());
    EXPECT_EQ(chooser.totalWeight, 0.0f);

    chooser.AddToList("A", 0.5f);
    chooser.AddToList("zero", 0);
    chooser.AddToList("B", 1.5f);
    // The zero between A and B leaves no entry behind. 0.5 and 1.5 are exact in binary, so their
    // sum can be compared with 2 without a tolerance.
    EXPECT_EQ(chooser.itemList.size(), 2u);
    EXPECT_EQ(chooser.totalWeight, 2.0f);

    chooser.Clear();
    EXPECT_FALSE(chooser.HasItemInList());
    EXPECT_FALSE(chooser.CanRandom());
    EXPECT_EQ(chooser.Random(), "");
    chooser.AddToList("C", 2);
    EXPECT_EQ(chooser.RandomAt(0.0f), "C");
}

TEST(RandomWeightTest, DrawsFromTheSharedSourceFollowTheWeights) {
    eng::Engine engine;  // seeds the shared random source
    RandomWeight<int> single;
    single.AddToList(7, 0.3f);
    RandomWeight<int> chooser;
    chooser.AddToList(0, 1);
    chooser.AddToList(1, 3);
    int counts[2] = {0, 0};
    // Item 0 holds 1 of 4 parts. Over 4000 draws its count has a standard deviation of about 27,
    // so the tolerance of 150 is more than five of them.
    for (int i = 0; i < 4000; ++i) {
        EXPECT_EQ(single.Random(), 7);
        ++counts[chooser.Random()];
    }
    // Expected 1000 / 3000; far outside chance with a working walk.
    EXPECT_NEAR(counts[0], 1000, 150);
}

TEST(RandomWeightTest, RoundingPastTheEndGivesTheLastItem) {
    RandomWeight<int> chooser;
    for (int i = 0; i < 10; ++i) chooser.AddToList(i, 0.1f);
    // The running sum of ten 0.1f steps need not reach the total exactly.
    chooser.totalWeight += 1e-6f;
    // The raised total puts the drawn point beyond what the weights add up to, so the walk can run
    // out of items and has to settle on the last one.
    EXPECT_EQ(chooser.RandomAt(1.0f), 9);
}

}  // namespace
}  // namespace spinhole
