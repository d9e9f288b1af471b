// Vibration pulses reach the device only while the switch is on; the switch's default
// follows the device (a phone on, a desktop off).
#include "game/audio/haptics.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "engine/input/haptics.h"
#include "game/foundation/game_events.h"

namespace spinhole {
namespace {

struct FakeMotor : eng::HapticsDevice {
    bool phone = false;
    std::vector<uint32_t> pulses;
    bool Rumble(float, uint32_t ms) override {
        pulses.push_back(ms);
        return true;
    }
    bool onByDefault() const override { return phone; }
};

struct HapticsTest : ::testing::Test {
    eng::Engine engine;
    FakeMotor motor;
    HapticsTest() { eng::Haptics::SetDevice(&motor); }
    ~HapticsTest() override { eng::Haptics::SetDevice(nullptr); }
};

TEST_F(HapticsTest, OffByDefaultOnADesktopOnOnAPhone) {
    EXPECT_FALSE(Haptics::IsOn());
    Haptics::Pulse(HapticPulse::Bounce);
    EXPECT_TRUE(motor.pulses.empty());
    motor.phone = true;
    EXPECT_TRUE(Haptics::IsOn());
    Haptics::SetOn(false);  // the player's choice beats the default
    EXPECT_FALSE(Haptics::IsOn());
    EXPECT_EQ(eng::PlayerPrefs::GetInt("Vibration", -1), 0);
}

TEST_F(HapticsTest, PulsesWhileOnEachWithItsOwnLength) {
    Haptics::SetOn(true);
    for (HapticPulse p : {HapticPulse::Bounce, HapticPulse::Break, HapticPulse::RunEnd})
        Haptics::Pulse(p);
    ASSERT_EQ(motor.pulses.size(), 3u);
    EXPECT_LT(motor.pulses[0], motor.pulses[1]);  // a bounce is the lightest,
    EXPECT_LT(motor.pulses[1], motor.pulses[2]);  // the end of a run the longest
    eng::Haptics::SetDevice(nullptr);
    Haptics::Pulse(HapticPulse::Bounce);  // no device: nothing, no crash
    EXPECT_EQ(motor.pulses.size(), 3u);
}

TEST_F(HapticsTest, TheGameSceneFeelsBouncesAndTheEndOfARun) {
    GameEvents* events = nullptr;
    {
        eng::Engine::ConstructionScope scope(engine);
        eng::GameObject* managers = engine.CreateGameObject("Managers");
        events = managers->AddComponent<GameEvents>();
        managers->AddComponent<HapticsFeedback>();
    }
    engine.Frame(1.0f / 120.0f);  // Start subscribes
    Haptics::SetOn(true);
    events->Emit(GameEventType::OnCollider, {});
    events->Emit(GameEventType::AddScore, {});  // not felt
    events->Emit(GameEventType::GameEnd, {});
    EXPECT_EQ(motor.pulses, (std::vector<uint32_t>{Haptics::Milliseconds(HapticPulse::Bounce),
                                                   Haptics::Milliseconds(HapticPulse::RunEnd)}));
}

}  // namespace
}  // namespace spinhole
