#pragma once
// The saved state of one skin: confirmed unlocked or not, and the rewarded ads watched for
// it. A skin *can be unlocked* once its row's condition holds; it *is unlocked* only after
// the skin screen confirms it.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "game/foundation/config_records.h"
#include "game/foundation/record_fields.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

struct PlayerData;

class ShopBallData {
public:
    static constexpr std::string_view kConfigTable = "ShopConfig";

    std::string id;
    bool isUnlock = false;  // confirmed; skin "1" from its creation
    int32_t watchAdTimes = 0;

    // Sets the id; skin "1" starts unlocked.
    void InitId(std::string_view sId);
    // The skin's row of "ShopConfig", cached once found; null (logged, nothing cached) when
    // the table lacks it.
    const TShopConfig* GetConfig();
    // False when the state is already `unlock`.
    bool SetUnlock(bool unlock);
    // Stops at the largest count rather than wrapping round.
    void AddWatchAdTimes();
    // The unlock rule, against the live player's records (none: no record condition holds).
    bool CheckCanUnlock();
    bool CheckCanUnlock(const PlayerData* records);
    // Analytics parameters: "skinId", "isUnlock" ("True"/"False"), "watchAdTime".
    TKEventParams GetTKEventData() const;

    static constexpr auto Fields() {
        using R = ShopBallData;
        return std::make_tuple(Field("id", &R::id), Field("isUnlock", &R::isUnlock),
                               Field("watchAdTimes", &R::watchAdTimes));
    }

private:
    const TShopConfig* config = nullptr;  // never saved
};

}  // namespace spinhole
