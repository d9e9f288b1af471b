#pragma once
// The centre of the field: shows the run's round multiplier as "x{0}".

#include "engine/core/component.h"
#include "engine/render/world_text.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/game_data.h"

namespace spinhole {

class BlackHole : public eng::Component {
public:
    eng::Ref<eng::WorldText> round;  // set by the scene
    const GameData* gameData = nullptr;

    void RefreshRound();
    void OnAddRound(const GameEventPayload& param);

protected:
    void Start() override;
};

}  // namespace spinhole
