#pragma once
// The phone's vibration in the browser build, through the page's `navigator.vibrate`
// (a pulse's strength cannot be set there: only its length counts). Vibration suits the
// device out of the box when the page runs on a phone (a coarse pointer or a phone's user
// agent) and the browser can vibrate; on a desktop it starts off. Installed as the engine's
// HapticsDevice for its lifetime; where the browser has no vibrate, pulses do nothing.

#include <cstdint>

#include "engine/input/haptics.h"

namespace eng::platform {

class WebHaptics final : public HapticsDevice {
public:
    WebHaptics();
    ~WebHaptics() override;
    WebHaptics(const WebHaptics&) = delete;
    WebHaptics& operator=(const WebHaptics&) = delete;

    bool Rumble(float strength, uint32_t milliseconds) override;
    bool onByDefault() const override { return phone_; }

private:
    bool phone_ = false;
};

}  // namespace eng::platform
