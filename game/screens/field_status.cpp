/*
 * Turns the live field into JSON by walking the ball manager's three containers and sorting the
 * children by class, so the container does not decide how an object is reported. FieldStatus hands
 * barriers to AddBarrier, which emits an entry per part, and score or power-up balls to AddBall;
 * the player's ball comes from GameControl. World positions go through Place to become an angle
 * and a distance. Without a GameControl the ball is null, and without a BallManager both lists are
 * empty.
 */
#include "game/screens/field_status.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/ball_manager.h"
#include "game/gameplay/barrier_base.h"
#include "game/gameplay/barrier_spikes.h"
#include "game/gameplay/barrier_stick.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_utils.h"
#include "game/gameplay/player_ball.h"
#include "game/gameplay/prop_ball.h"
#include "game/gameplay/score_ball.h"

namespace spinhole {
namespace {

// A barrier too small yet to tell its parts apart is one deadly circle this many times the
// size it grows to: it holds every part of every barrier kind at that size.
constexpr float kGrowingReach = 1.8f;
constexpr float kGrowingScale = 0.05f;
// How long the shield that follows the circle power-up (and other short shields) lasts at
// least, when the ball does not tell.
constexpr float kShortShield = 0.5f;

// Rounded to a tenth: the status changes only when something visibly moves.
double Round(float v) {
    // The tenth is taken in double: a float's 12.3 widened later would be written with a long tail
    // of digits.
    return std::round(static_cast<double>(v) * 10.0) / 10.0;
}

// With x before z, 0 degrees points along +z and 90 along +x; results lie between -180 and 180.
float Degrees(float x, float z) {
    return glm::degrees(std::atan2(x, z));
}

// Only x and z count, measured from the world's origin: (3, y, 4) gives rotation 36.9 and height 5
// whatever y is.
nlohmann::json Place(const glm::vec3& p) {
    return {{"rotation", Round(Degrees(p.x, p.z))}, {"height", Round(std::hypot(p.x, p.z))}};
}

const char* PowerName(std::string_view id) {
    switch (GameUtils::GetPropEnumById(id)) {
        case PropEnum::Whirlpool:
            return "whirlpool";
        case PropEnum::Burst:
            return "burst";
        case PropEnum::Magnet:
            return "magnet";
        case PropEnum::Jump:
            return "jump";
        case PropEnum::Reward:
            return "reward";
        case PropEnum::Circle:
            return "circle";
        case PropEnum::Invincibility:
            return "shield";
    }
    return "";
}

nlohmann::json Ball(const PlayerBall& ball) {
    // The longest source wins: timers of 0.2 and 0 with the circle active give 0.5, while a timer
    // of 2.3 stays 2.3.
    float shield = std::max(ball.invincibilityRemainTime, ball.rewardRemainTime);
    if (ball.isActiveCircle || ball.hasTempInvincibility) shield = std::max(shield, kShortShield);
    // An invincible ball must not read as 0, and 0.1 is the smallest step that Round can show.
    if (ball.isInvincibility()) shield = std::max(shield, 0.1f);
    return {{"rotation", Round(ball.rotation)},
            {"height", Round(ball.height)},
            {"speed", Round(ball.velocity)},
            {"turning", Round(ball.rotationSpeed.curSpeed)},
            {"shield", Round(shield)}};
}

// A score or power-up ball: its trigger sphere now.
void AddBall(const BallBase& ball, const GameControl* control, nlohmann::json& out) {
    const auto* sphere = ball.GetComponent<eng::SphereCollider>();
    if (!sphere || !sphere->isActiveAndEnabled()) return;
    const eng::WorldShape& shape = sphere->worldShape();
    if (!shape.IsFinite()) return;
    nlohmann::json item = Place(shape.center);
    item["radius"] = Round(shape.radius);
    float speed = 0.0f;
    if (const auto* score = dynamic_cast<const ScoreBall*>(&ball)) {
        item["kind"] = "score";
        // Positive speed leads away from the centre, negative towards it; a ball that is held
        // still, or seen outside a run in play, gets 0.
        const bool drifting = !score->isLockMove && score->scaleEnd && control &&
                              control->IsInGame() && !control->lockScoreBallAndPlayerMove();
        if (drifting) speed = score->isMoveCentrifugal ? score->moveSpeed : -score->moveSpeed;
        item["points"] = score->score;
    } else {
        item["kind"] = "power";
        item["power"] = PowerName(ball.ballId);
    }
    item["speed"] = Round(speed);
    out.push_back(std::move(item));
}

// Every part of a barrier, at the size it grows to.
void AddBarrier(const BarrierBase& barrier, int index, const GameControl* control,
                nlohmann::json& out) {
    const glm::vec3 pivot = barrier.transform()->position();
    float speed = 0.0f, spin = 0.0f;
    if (const auto* spike = dynamic_cast<const BarrierSpikes*>(&barrier))
        speed = control && control->lockBarrierMove() ? 0.0f : spike->selfMoveSpeed;
    if (const auto* stick = dynamic_cast<const BarrierStick*>(&barrier))
        spin = stick->selfRotateSpeed;
    const auto addPart = [&](nlohmann::json item, bool deadly) {
        item["deadly"] = deadly;
        item["barrier"] = index;
        item["points"] = barrier.score;
        item["speed"] = Round(speed);
        item["spin"] = Round(spin);
        out.push_back(std::move(item));
    };
    float grow = 1.0f;
    if (barrier.scaleTween.IsActive()) {
        const float scale = barrier.transform()->localScale().x;
        // Returning here also keeps the division below away from a scale near zero. With a
        // scaleEndNum of 2 the circle gets radius 3.6.
        if (scale < kGrowingScale) {
            nlohmann::json blob = Place(pivot);
            blob["radius"] = Round(kGrowingReach * barrier.scaleEndNum);
            addPart(std::move(blob), true);
            return;
        }
        // At scale 0.5 with an end size of 1 this is 2: a part 0.4 from the pivot is placed 0.8
        // from it and its extents double. The floor of 1 keeps a barrier beyond its end size from
        // being shrunk.
        grow = std::max(1.0f, barrier.scaleEndNum / scale);
    }
    std::vector<eng::Collider*> parts;
    barrier.gameObject()->GetComponentsInChildren(parts);
    for (const eng::Collider* part : parts) {
        if (!part->isActiveAndEnabled()) continue;
        const eng::WorldShape& shape = part->worldShape();
        if (!shape.IsFinite()) continue;
        nlohmann::json item = Place(pivot + (shape.center - pivot) * grow);
        if (shape.kind == eng::WorldShape::Kind::Sphere) {
            item["radius"] = Round(shape.radius * grow);
        } else {
            // The box is seen from above: its x axis gives the angle, and the radius is half the
            // diagonal, so half extents of 3 and 4 give a circle of 5 that holds the corners.
            const glm::vec2 along{shape.axes[0].x, shape.axes[0].z};
            const float alongHalf = shape.halfExtents.x * grow;
            const float acrossHalf = shape.halfExtents.z * grow;
            item["radius"] = Round(std::hypot(alongHalf, acrossHalf));
            item["box"] = {Round(alongHalf), Round(acrossHalf), Round(Degrees(along.x, along.y))};
        }
        addPart(std::move(item), part->gameObject()->name().starts_with("Dead"));
    }
}

}  // namespace

nlohmann::json FieldStatus() {
    nlohmann::json out;
    const GameControl* control = GameControl::HasInstance() ? GameControl::instance() : nullptr;
    const PlayerBall* ball = control ? control->playerBall() : nullptr;
    out["ball"] = eng::IsLive(ball) ? Ball(*ball) : nlohmann::json(nullptr);
    // Made as arrays at once, because a default json value is null and an empty field would be
    // written as null instead of [].
    nlohmann::json balls = nlohmann::json::array();
    nlohmann::json barriers = nlohmann::json::array();
    int barrierCount = 0;
    if (BallManager::HasInstance()) {
        const BallManager& m = *BallManager::instance();
        // The tutorial's power-up ball lies among the barriers.
        for (const eng::Transform* content :
             {m.scoreBallContent, m.barrierContent, m.propContent}) {
            if (!content) continue;
            for (const eng::Transform* child : content->children()) {
                const eng::GameObject* object = child->gameObject();
                if (!object->IsAlive() || !object->activeInHierarchy()) continue;  // pooled
                const auto* item = object->GetComponent<BallBase>();
                if (!item || item->isDead || !item->hasInit) continue;
                // The index rises for each barrier handed over, even one that adds no part, so
                // numbers can have gaps, but equal numbers mean the same barrier.
                if (const auto* barrier = dynamic_cast<const BarrierBase*>(item))
                    AddBarrier(*barrier, barrierCount++, control, barriers);
                else if (dynamic_cast<const ScoreBall*>(item) ||
                         dynamic_cast<const PropBall*>(item))
                    AddBall(*item, control, balls);
            }
        }
    }
    out["balls"] = std::move(balls);
    out["barriers"] = std::move(barriers);
    return out;
}

}  // namespace spinhole
