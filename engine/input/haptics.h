#pragma once
// Short vibrations of the device, where it has a motor. The window build installs a device
// (SDL's haptic or rumble API); without one every pulse does nothing. Tests install their own
// to see the pulses.

#include <cstdint>

namespace eng {

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    // `strength` 0..1 for `milliseconds`; false when the device cannot.
    virtual bool Rumble(float strength, uint32_t milliseconds) = 0;
    // Whether vibration suits this device out of the box (a phone: yes; a desktop: no).
    virtual bool onByDefault() const { return false; }
};

class Haptics {
public:
    // The device stays owned by the caller, who removes it (null) before it goes.
    static void SetDevice(HapticsDevice* device) { device_ = device; }
    static HapticsDevice* device() { return device_; }
    static bool Rumble(float strength, uint32_t milliseconds) {
        return device_ && device_->Rumble(strength, milliseconds);
    }

private:
    static inline HapticsDevice* device_ = nullptr;
};

}  // namespace eng
