#pragma once
// The field as the picture shows it, for the game's status (game_status.h): the player ball
// and everything it can meet, in the field's own terms (degrees round the centre, distance
// from it, as BallBase keeps them), so that a player driven from outside can steer by sight.
//
//   ball      {rotation, height, speed (outwards, units/s), turning (degrees/s), shield
//             (seconds it is still invincible; 0 when it is not)}, or null
//   balls     score and power-up balls: {kind "score"|"power", rotation, height, radius,
//             speed (outwards, units/s; score balls drift through the centre)}; a score
//             ball also gives its points, a power-up its effect ("jump", "shield", ...)
//   barriers  every part of every live barrier: {rotation, height, radius (of the circle
//             round it), deadly (touching it ends the run; the other parts break the barrier
//             and lift the ball), barrier (which barrier of this list it belongs to: one
//             break takes all its parts), points, speed (outwards: spikes fly out), spin
//             (degrees/s about the barrier's centre)}, and for a box part its half extents
//             along and across its own axis and that axis' angle ({box: [along, across,
//             angle]})
//
// A barrier still growing in is given at the size it grows to (a player sees it coming);
// balls at their size now. Read only.

#include <nlohmann/json.hpp>

namespace spinhole {

nlohmann::json FieldStatus();

}  // namespace spinhole
