/*
 * Writes the round multiplier into the world text at Start and again at every AddRound event, so
 * round 3 reads "x3". It holds a pointer to the run's data, not a copy, so each refresh reads the
 * current value.
 */
#include "game/gameplay/black_hole.h"

#include <fmt/format.h>

#include "game/gameplay/game_control.h"

namespace spinhole {

void BlackHole::Start() {
    if (GameControl::HasInstance()) gameData = &GameControl::instance()->gameData();
    RefreshRound();
    if (GameEvents::HasInstance())
        GameEvents::instance()->AddEvent(GameEventType::AddRound, {this, &BlackHole::OnAddRound});
}

void BlackHole::RefreshRound() {
    if (!round || !gameData) return;
    round->text = fmt::format("x{0}", gameData->round);
}

void BlackHole::OnAddRound(const GameEventPayload& /*param*/) {
    RefreshRound();
}

}  // namespace spinhole
