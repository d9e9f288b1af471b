#pragma once
// The HUD badge of the power-up in action: its icon on its colour, and a ring round it that
// shrinks with the time left. It shows the last power-up picked while that one lasts: the
// magnet for its lifetime, the reward phase and the timed invincibility by the player ball's
// own clocks, the free spin while it turns the ball, the jump until the ball falls back; the
// whirlpool and the burst, which act at once, for a short moment. When several last at once
// it shows the one picked last; when that one ends, the next one still running. Hidden
// otherwise.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/prop_enum.h"

namespace spinhole {

class PowerUpBadge : public eng::Component {
public:
    static constexpr float kInstantSeconds = 1.0f;  // whirlpool and burst

    // Set in the template: the badge (shown while a power-up lasts), its disc, icon and ring.
    eng::Ref<eng::GameObject> body;
    eng::Ref<eng::Image> disc;
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Image> ring;

    PropEnum kind() const { return kind_; }
    // The part of the power-up's time left, 0..1; 0 when none is in action.
    float remaining() const { return remaining_; }

    // The icon picture of a kind ("Texture/Prop/Prop_01" ..) and the badge's colour.
    static std::string_view IconPath(PropEnum kind);
    static eng::Color KindColor(PropEnum kind);

protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnPickProp(const GameEventPayload& payload);
    float Measure(PropEnum kind) const;
    void ShowKind(PropEnum kind);

    static constexpr int kKinds = 8;  // indexed by PropEnum value
    PropEnum kind_{};
    float pickedAt_[kKinds] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float remaining_ = 0.0f;
};

}  // namespace spinhole
