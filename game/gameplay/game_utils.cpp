/*
 * Converts between field coordinates, a rotation in degrees plus the distance from the centre, and
 * world positions on the y = 0 plane, and maps power-up ids and scores to the values other code
 * needs. The two position conversions must stay inverse to each other, so a change of axis or
 * direction in one has to be made in the other. Nothing here keeps state, so calls need no order.
 */
#include "game/gameplay/game_utils.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/gameplay/game_data.h"

namespace spinhole {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDegNegated = -57.29578f;

struct PropIdEntry {
    std::string_view id;
    PropEnum kind;
};
// Both lookups walk this one table and take the first match, so each id and each kind must appear
// only once.
constexpr PropIdEntry kPropIds[] = {
    {"prop_01", PropEnum::Whirlpool},     {"prop_02", PropEnum::Burst},
    {"prop_03", PropEnum::Magnet},        {"prop_04", PropEnum::Jump},
    {"prop_05", PropEnum::Reward},        {"prop_06", PropEnum::Circle},
    {"prop_07", PropEnum::Invincibility},
};

constexpr int kScoreBand = 50;
// A multiple of the band (999 x 50), so the last closed band is "49900-49950".
constexpr int kScoreRegionCap = 49950;

}  // namespace

// Rotation 0 points along +z and 90 along +x, hence the sine for x and the cosine for z.
glm::vec2 GameUtils::DirectionOfRotation(float rotation) {
    const float radians = rotation * kDegToRad;
    return {std::sin(radians), std::cos(radians)};
}

glm::vec3 GameUtils::GetPosByRotationAndHeight(float rotation, float height) {
    const glm::vec2 direction = DirectionOfRotation(rotation);
    return {height * direction.x, 0.0f, height * direction.y};
}

RotationHeight GameUtils::GetRotationAndHeightByPos(const glm::vec3& pos) {
    RotationHeight result;
    result.height = std::sqrt(pos.x * pos.x + pos.z * pos.z);
    // The centre itself has no direction; call it rotation 0 instead of computing 0 / 0.
    if (pos.x == 0.0f && pos.z == 0.0f) return result;
    // x == 0 divides to +-infinity, whose arctangent is +-pi/2: on the z axis, as wanted.
    const float a = std::atan(pos.z / pos.x);
    // The arctangent covers only half a turn, so the sign of x picks the half: (1, 0, 1) gives 90
    // - 45 = 45, (-1, 0, -1) gives 270 - 45 = 225.
    const float base = pos.x >= 0.0f ? 90.0f : 270.0f;
    result.rotation = std::fmod(base + a * kRadToDegNegated, 360.0f);
    return result;
}

bool GameUtils::IsInRotationRange(float checkRotation, float rangeA, float rangeB) {
    return std::min(rangeA, rangeB) <= checkRotation && checkRotation <= std::max(rangeA, rangeB);
}

PropCell GameUtils::GetPropCellByRotationHeight(float r, float h) {
    r = std::clamp(r, 0.0f, 359.0f);
    h = std::clamp(h, 0.0f, 199.0f);
    // The clamps keep the indices within 0 to 7 and 0 to 49; a rotation of 360 becomes 359 and
    // lands in octant 7, not 0.
    return {static_cast<int>(std::floor(r / 45.0f)), static_cast<int>(std::floor(h * 0.25f))};
}

PropEnum GameUtils::GetPropEnumById(std::string_view id) {
    for (const PropIdEntry& entry : kPropIds)
        if (entry.id == id) return entry.kind;
    return PropEnum{0};
}

std::string GameUtils::GetPropConfigId(PropEnum em) {
    for (const PropIdEntry& entry : kPropIds)
        if (entry.kind == em) return std::string(entry.id);
    return {};
}

std::string GameUtils::GetScoreRegion(int score) {
    // Scores are never negative in play; treat one like 0 rather than print "-50-0".
    if (score <= 0) return "0-50";
    if (score > kScoreRegionCap) return fmt::format(">{0}", kScoreRegionCap);
    // Rounds up to the band's upper edge: 50 stays 50, while 51 / 50 = 1.02 rounds to 2 and gives
    // "50-100".
    const int upper =
        static_cast<int>(std::ceil(static_cast<float>(score) / kScoreBand)) * kScoreBand;
    return fmt::format("{0}-{1}", upper - kScoreBand, upper);
}

TKEventParams GameUtils::GetGameTKEventData(const GameData& data) {
    return {
        {"score", GetScoreRegion(data.score)},
        {"round", std::to_string(data.round)},
        {"level", std::to_string(data.level)},
        {"hasRelife", data.hasRelife ? "True" : "False"},
    };
}

}  // namespace spinhole
