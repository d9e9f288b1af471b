/*
 * Turns game events into device vibrations: HapticsFeedback listens for collisions and the end of
 * a run, and Haptics::Pulse checks the device and the player's switch before it rumbles with the
 * strength and length of that pulse. The switch is read from the stored settings on each pulse, so
 * a change applies from the next one.
 */
#include "game/audio/haptics.h"

#include <string>

#include "engine/core/settings.h"
#include "engine/input/haptics.h"
#include "game/foundation/game_events.h"

namespace spinhole {
namespace {

const std::string& Key() {
    static const std::string key(kVibrationSettingKey);
    return key;
}

}  // namespace

bool Haptics::IsOn() {
    const eng::HapticsDevice* device = eng::Haptics::device();
    // Without a device, or with one that isn't on by default, a missing setting reads as off; a
    // stored value overrides this.
    const int fallback = device && device->onByDefault() ? 1 : 0;
    return eng::PlayerPrefs::GetInt(Key(), fallback) == 1;
}

void Haptics::SetOn(bool on) {
    eng::PlayerPrefs::SetInt(Key(), on ? 1 : 0);
}

float Haptics::Strength(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Bounce:
            return 0.35f;
        case HapticPulse::Break:
            return 0.6f;
        case HapticPulse::RunEnd:
            return 1.0f;
    }
    return 0.0f;
}

uint32_t Haptics::Milliseconds(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Bounce:
            return 25;
        case HapticPulse::Break:
            return 45;
        case HapticPulse::RunEnd:
            return 220;
    }
    return 0;
}

void Haptics::Pulse(HapticPulse pulse) {
    if (!eng::Haptics::device() || !IsOn()) return;
    eng::Haptics::Rumble(Strength(pulse), Milliseconds(pulse));
}

void HapticsFeedback::Start() {
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->AddEvent(GameEventType::OnCollider,
                                     GameEventHandler(this, &HapticsFeedback::OnCollider));
    GameEvents::instance()->AddEvent(GameEventType::GameEnd,
                                     GameEventHandler(this, &HapticsFeedback::OnGameEnd));
}

void HapticsFeedback::OnDestroy() {
    // The event hub may be gone before this component at teardown. Removal builds its handlers
    // from the same object and methods as Start, so that they match those added.
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->RemoveEvent(GameEventType::OnCollider,
                                        GameEventHandler(this, &HapticsFeedback::OnCollider));
    GameEvents::instance()->RemoveEvent(GameEventType::GameEnd,
                                        GameEventHandler(this, &HapticsFeedback::OnGameEnd));
}

void HapticsFeedback::OnCollider() {
    Haptics::Pulse(HapticPulse::Bounce);
}

void HapticsFeedback::OnGameEnd() {
    Haptics::Pulse(HapticPulse::RunEnd);
}

}  // namespace spinhole
