/*
 * Copies score, round, level and the hasRelife flag from the live game control into the result,
 * and the height if a ball exists; without a control the result stays as the caller made it.
 */
#include "apps/sim/run_summary.h"

#include "game/gameplay/game_control.h"
#include "game/gameplay/player_ball.h"

namespace spinhole::sim {

void ReadRunSummary(eng::Engine&, SimResult& out) {
    if (!GameControl::HasInstance()) return;
    const GameControl* control = GameControl::instance();
    const GameData& data = control->gameData();
    out.score = data.score;
    out.round = data.round;
    out.level = data.level;
    out.hasRelife = data.hasRelife;
    if (const PlayerBall* ball = control->playerBall()) out.maxHeight = ball->maxHeight();
}

}  // namespace spinhole::sim
