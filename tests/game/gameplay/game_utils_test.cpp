/*
 * Checks the helpers that turn field coordinates into world positions and back, sort places into
 * cells, and translate power-up ids, scores and run data into other forms. Most tests are tables
 * of inputs and expected results, chosen at the edges where a rule changes. The field is polar:
 * rotation is in degrees from +z towards +x, height is the distance from the centre, and y stays
 * 0. The last test builds a small object tree to find the ball that a collider belongs to.
 */
#include "game/gameplay/game_utils.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/gameplay/game_data.h"

namespace spinhole {
namespace {

constexpr float kEps = 1e-4f;

TEST(GameUtilsTest, PositionFromRotationAndHeight) {
    struct Case {
        float rotation, height;
        glm::vec3 pos;
    };
    // x is height times the sine of the rotation and z is height times the cosine. A rotation of
    // 450 lands where 90 does, and height 0 is the centre whatever the rotation.
    const Case cases[] = {
        {0, 10, {0, 0, 10}},    {90, 10, {10, 0, 0}},  {180, 10, {0, 0, -10}},
        {270, 10, {-10, 0, 0}}, {450, 10, {10, 0, 0}}, {45, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 p = GameUtils::GetPosByRotationAndHeight(c.rotation, c.height);
        EXPECT_NEAR(p.x, c.pos.x, kEps) << c.rotation;
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_NEAR(p.z, c.pos.z, kEps) << c.rotation;
    }
}

TEST(GameUtilsTest, RotationAndHeightFromPosition) {
    struct Case {
        glm::vec3 pos;
        float rotation, height;
    };
    // The result lies between 0 and 360, so a point on the -x side reads 270, not -90. The last
    // case is a 3-4-5 triangle: height 5, and an angle whose tangent is 3/4.
    const Case cases[] = {
        {{0, 0, 10}, 0, 10},      {{10, 0, 0}, 90, 10}, {{0, 0, -10}, 180, 10},
        {{-10, 0, 0}, 270, 10},   {{0, 5, 10}, 0, 10},  // y plays no part
        {{3, 0, 4}, 36.8699f, 5},
    };
    for (const Case& c : cases) {
        const RotationHeight rh = GameUtils::GetRotationAndHeightByPos(c.pos);
        EXPECT_NEAR(rh.rotation, c.rotation, 1e-3f) << c.pos.x << "," << c.pos.z;
        EXPECT_NEAR(rh.height, c.height, kEps);
    }
    // The centre has no direction: a defined rotation instead of 0 / 0.
    const RotationHeight centre = GameUtils::GetRotationAndHeightByPos({0, 0, 0});
    EXPECT_EQ(centre.rotation, 0.0f);
    EXPECT_EQ(centre.height, 0.0f);
}

TEST(GameUtilsTest, RoundTripKeepsThePairModulo360) {
    for (float r = -350.0f; r < 720.0f; r += 17.3f) {
        const RotationHeight rh =
            GameUtils::GetRotationAndHeightByPos(GameUtils::GetPosByRotationAndHeight(r, 42));
        // fmod keeps the sign of its first argument, so negative rotations need the added turn and
        // the second fmod: -350 becomes 10.
        const float expected = std::fmod(std::fmod(r, 360.0f) + 360.0f, 360.0f);
        // 359.99 and 0.01 are neighbours: compare on the circle.
        float diff = std::fabs(rh.rotation - expected);
        // Takes the shorter way round the circle. For 359.99 against 0.01 the plain difference is
        // 359.98, and this makes it 0.02.
        diff = std::min(diff, 360.0f - diff);
        EXPECT_LT(diff, 1e-2f) << r;
        EXPECT_GE(rh.rotation, 0.0f);
        EXPECT_LT(rh.rotation, 360.0f);
        EXPECT_NEAR(rh.height, 42.0f, 1e-3f);
    }
}

// The two bounds may come in either order. Rotations are compared as plain numbers, so 355 is
// outside -10 to 20 although it points the same way as -5.
TEST(GameUtilsTest, RotationRangeIncludesEndsAndDoesNotWrap) {
    EXPECT_TRUE(GameUtils::IsInRotationRange(10, 20, 0));
    EXPECT_TRUE(GameUtils::IsInRotationRange(20, 0, 20));
    EXPECT_TRUE(GameUtils::IsInRotationRange(0, 0, 20));
    EXPECT_FALSE(GameUtils::IsInRotationRange(355, -10, 20));
    EXPECT_FALSE(GameUtils::IsInRotationRange(20.01f, 0, 20));
}

// A cell spans 45 degrees and 4 units of height, with 8 x 50 cells in all. The lower edge belongs
// to the cell, so (45, 4) opens cell (1, 1). Values past the ends go to the nearest cell: 360 / 45
// = 8 becomes 7.
TEST(GameUtilsTest, PropCellClampsAndFloors) {
    struct Case {
        float r, h;
        PropCell cell;
    };
    const Case cases[] = {
        {360, 250, {7, 49}}, {-5, -1, {0, 0}},    {44.9f, 3.99f, {0, 0}},
        {45, 4, {1, 1}},     {359, 199, {7, 49}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameUtils::GetPropCellByRotationHeight(c.r, c.h), c.cell) << c.r << "," << c.h;
}

// Ids must match exactly, including case and the leading zero. Anything else gives 0, and kinds
// outside 1 to 7 give an empty id.
TEST(GameUtilsTest, PropIdsMapBothWaysExactly) {
    const char* ids[] = {"prop_01", "prop_02", "prop_03", "prop_04",
                         "prop_05", "prop_06", "prop_07"};
    for (int i = 0; i < 7; ++i) {
        const PropEnum kind = GameUtils::GetPropEnumById(ids[i]);
        EXPECT_EQ(static_cast<int>(kind), i + 1);
        EXPECT_EQ(GameUtils::GetPropConfigId(kind), ids[i]);
    }
    for (const char* other : {"prop_08", "Prop_01", "prop_1", ""})
        EXPECT_EQ(static_cast<int>(GameUtils::GetPropEnumById(other)), 0) << other;
    EXPECT_EQ(GameUtils::GetPropConfigId(PropEnum{0}), "");
    EXPECT_EQ(GameUtils::GetPropConfigId(PropEnum{8}), "");
}

// Bands are 50 points wide and include their upper end, so 50 and 51 fall in different ones. Zero
// joins the first band, and everything above 49950 shares the last.
TEST(GameUtilsTest, ScoreRegionBands) {
    struct Case {
        int score;
        const char* text;
    };
    const Case cases[] = {
        {0, "0-50"},         {1, "0-50"},      {50, "0-50"},           {51, "50-100"},
        {100, "50-100"},     {101, "100-150"}, {49950, "49900-49950"}, {49951, ">49950"},
        {1000000, ">49950"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameUtils::GetScoreRegion(c.score), c.text) << c.score;
}

TEST(GameUtilsTest, RunAnalyticsParametersInOrder) {
    GameData data;
    data.score = 51;
    data.round = 3;
    data.level = 2;
    // Sets the continued flag, which is reported as the text "True". Reset clears it along with
    // the score.
    data.Relife();
    const TKEventParams expected = {
        {"score", "50-100"}, {"round", "3"}, {"level", "2"}, {"hasRelife", "True"}};
    EXPECT_EQ(data.GetGameTKEventData(), expected);
    data.Reset();
    EXPECT_EQ(data.GetGameTKEventData()[0].second, "0-50");
    EXPECT_EQ(data.GetGameTKEventData()[3].second, "False");
}

// The lookup is a template over the component type, so an empty component is enough to test it
// without a real ball.
class MarkerBall : public eng::Component {};

TEST(GameUtilsTest, BallBehindACollider) {
    eng::Engine engine;
    eng::GameObject* ball = engine.CreateGameObject("Ball");
    auto* marker = ball->AddComponent<MarkerBall>();
    eng::GameObject* child = engine.CreateGameObject("Trigger", ball->transform());
    auto* childCollider = child->AddComponent<eng::SphereCollider>();
    auto* ownCollider = ball->AddComponent<eng::SphereCollider>();
    eng::GameObject* loose = engine.CreateGameObject("Loose");
    auto* looseCollider = loose->AddComponent<eng::SphereCollider>();

    // A collider may sit on the ball itself or on a child object, and both must lead to the same
    // component. A collider with no such component, or a null one, gives null.
    EXPECT_EQ(GameUtils::GetBallBaseByCollider<MarkerBall>(childCollider), marker);
    EXPECT_EQ(GameUtils::GetBallBaseByCollider<MarkerBall>(ownCollider), marker);
    EXPECT_EQ(GameUtils::GetBallBaseByCollider<MarkerBall>(looseCollider), nullptr);
    EXPECT_EQ(GameUtils::GetBallBaseByCollider<MarkerBall>(nullptr), nullptr);
}

}  // namespace
}  // namespace spinhole
