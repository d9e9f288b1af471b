#pragma once
// The numbers of one run. Owned by the run controller; the screens, the black hole and the
// analytics keep a reference and only read it.

#include <cstdint>

#include "game/gameplay/game_state.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

class GameData {
public:
    // The score from which a finished run may be continued once.
    static constexpr int32_t kRelifeScore = 300;

    int32_t score = 0;
    int32_t round = 1;  // full turns around the centre plus one; multiplies every score
    int32_t level = 1;
    bool hasRelife = false;
    GameState gameState = GameState::Start;

    void Reset() { *this = GameData{}; }
    void AddScore(int32_t value) { score += value; }
    void AddRound() { ++round; }
    void AddLevel() { ++level; }
    void StartGame() { gameState = GameState::InPlaying; }
    void EndGame() { gameState = GameState::End; }
    void Relife() { hasRelife = true; }
    bool CanRelife() const { return !hasRelife && score >= kRelifeScore; }
    TKEventParams GetGameTKEventData() const;
};

}  // namespace spinhole
