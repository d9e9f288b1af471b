#pragma once
// Field coordinates and the small helpers that the gameplay components share. All static and
// pure: conversions between (rotation, height) and world positions, the rotation-range test,
// power-up kinds and their config ids, the prop cell of a point, the score band text of the
// analytics, and the ball component behind a collider.

#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/prop_cell.h"
#include "game/gameplay/prop_enum.h"
#include "game/gameplay/rotation_height.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

class GameData;

class GameUtils {
public:
    GameUtils() = delete;

    // Bits of the player ball's set of power-ups that change its look.
    static constexpr int activeJump = 1;
    static constexpr int activeMagnet = 2;

    // (height sin r, 0, height cos r); no wrapping, so 450 degrees lands where 90 does.
    static glm::vec3 GetPosByRotationAndHeight(float rotation, float height);
    // (sin r, cos r) of a rotation in degrees: a position is the height times it.
    static glm::vec2 DirectionOfRotation(float rotation);
    // The inverse, rotation in [0, 360); y is ignored. The exact centre gives rotation 0.
    static RotationHeight GetRotationAndHeightByPos(const glm::vec3& pos);
    // min(a, b) <= check <= max(a, b) on raw degrees: no wrap-around at 0/360.
    static bool IsInRotationRange(float checkRotation, float rangeA, float rangeB);
    // Octant floor(r / 45) and height index floor(h / 4), after clamping r to [0, 359] and h
    // to [0, 199].
    static PropCell GetPropCellByRotationHeight(float r, float h);

    // "prop_01" .. "prop_07" (exact, case-sensitive) to their kind; anything else gives 0.
    static PropEnum GetPropEnumById(std::string_view id);
    // The inverse; any other value gives the empty text (no id).
    static std::string GetPropConfigId(PropEnum em);

    // Bands of 50 points: "0-50" up to 50, then "50-100", ...; above 49950 ">49950".
    static std::string GetScoreRegion(int score);
    // The run's analytics parameters: "score" (its band), "round", "level", "hasRelife".
    static TKEventParams GetGameTKEventData(const GameData& data);

    // The T on the collider's own object, else the nearest T on its ancestors; null if none.
    template <class T>
    static T* GetBallBaseByCollider(const eng::Collider* col) {
        if (!eng::IsLive(col)) return nullptr;
        const eng::GameObject* go = col->gameObject();
        if (T* own = go->GetComponent<T>()) return own;
        return go->GetComponentInParent<T>(true);
    }
};

}  // namespace spinhole
