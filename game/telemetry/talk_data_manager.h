#pragma once
// The analytics manager: starts and ends the analytics SDK (sdk/analytics) and passes the
// game's custom events to it. Its scene object survives scene loads.
//
// At creation it always keeps its object across loads; only with both `appId` and
// `channelId` set does it log "Init TK Data, ChannelId: <channel>", start the SDK, ask the
// device id and register the account profile under it. At the end it logs "End TK Data" and
// tells the SDK. Every event goes to the SDK's event call, ids or not (an SDK that was not
// started keeps none). The SDK is pumped once per frame and flushed when the app loses the
// focus or goes to the background. Virtual so that tests can watch it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/mono_singleton.h"
#include "game/telemetry/tk_custom_event_id.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

class TalkDataManager : public MonoSingleton<TalkDataManager> {
public:
    std::string appId;
    std::string channelId;

    // Hands one custom event to the analytics SDK; `param` is absent for the menu buttons.
    virtual void SendCustomEvent(std::string_view eventId,
                                 const std::optional<TKEventParams>& param = std::nullopt);
    // The app lost the focus or went to the background: waiting events are written.
    void FlushEvents();

    void Update() override;

    // Hears every event at the call, on the main thread (the simulator's trace).
    using EventObserver =
        std::function<void(std::string_view eventId, const std::optional<TKEventParams>& param)>;
    static void SetEventObserver(EventObserver observer) {
        eventObserverSlot() = std::move(observer);
    }

    // While a kept run plays back, its events are not the player's: nothing is sent.
    static void SetMuted(bool muted) { mutedSlot() = muted; }
    static bool muted() { return mutedSlot(); }

protected:
    void OnInit() override;
    void OnDestroyIns() override;

private:
    // Per engine: each running engine has its own.
    static EventObserver& eventObserverSlot() {
        struct Tag;
        return eng::PerEngine<Tag, EventObserver>();
    }
    // Per engine: each running engine has its own.
    static bool& mutedSlot() {
        struct Tag;
        return eng::PerEngine<Tag, bool>();
    }
};

}  // namespace spinhole
