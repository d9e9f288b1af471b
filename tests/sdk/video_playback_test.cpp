// A video on screen: scripted endings headless; in the window build's overlay the player
// closes it (early: no reward), its countdown stands still while the window is out of focus,
// and the overlay goes when the video ends.
#include "sdk/ad_common/video_playback.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace sdk {
namespace {

// Steps a VideoPlayback by hand: Tick returns true while the video is up and false on its last
// frame, by which time the callback has stored the ending. Without the overlay the scripted
// outcome sets the length; with it the video stays until its button is pressed, and the next Tick
// returns false. The overlay tests reach the button and countdown through the engine's scene.
StandInOptions Video(VideoOutcome outcome, bool overlay) {
    StandInOptions o;
    o.outcome = outcome;
    o.videoFrames = 240;  // 2 s
    o.overlay = overlay;
    return o;
}

// Ticks until the video ends; returns the frames it took and how it ended.
std::pair<int, VideoEnd> PlayOut(const StandInOptions& options) {
    std::optional<VideoEnd> end;
    VideoPlayback video(options, [&](VideoEnd e) { end = e; });
    // Starts at 1 because the Tick that returns false is a frame too: 240 frames are 239 true
    // returns and one false.
    int frames = 1;
    while (video.Tick()) ++frames;
    return {frames, end.value()};
}

TEST(VideoPlayback, ScriptedVideosEndAsTheOptionsSay) {
    struct Case {
        VideoOutcome outcome;
        int frames;
        VideoEnd end;
    };
    // Of 240 frames, an early close comes after a third and a failure after a quarter. Unverified
    // ends as Watched, so the ending alone does not tell it from Success.
    for (Case c : {Case{VideoOutcome::Success, 240, VideoEnd::Watched},
                   Case{VideoOutcome::Unverified, 240, VideoEnd::Watched},
                   Case{VideoOutcome::CloseEarly, 80, VideoEnd::ClosedEarly},
                   Case{VideoOutcome::Fail, 60, VideoEnd::Failed}}) {
        auto [frames, end] = PlayOut(Video(c.outcome, false));
        EXPECT_EQ(frames, c.frames) << static_cast<int>(c.outcome);
        EXPECT_EQ(end, c.end) << static_cast<int>(c.outcome);
    }
}

class VideoOverlayTest : public ::testing::Test {
protected:
    // Focus is set outside the fixture and outlives it; left off, it would hold the countdown
    // still in the next test.
    ~VideoOverlayTest() override { SetHostFocus(true); }
    eng::GameObject* Overlay() const { return engine.Find("AdVideoOverlay"); }
    // Needs the overlay to be up, since Overlay() is null once it has gone.
    void PressClose() { Overlay()->GetComponentInChildren<eng::Button>()->onClick.Invoke(); }
    std::string Countdown() const {
        for (const eng::GameObject* root : engine.roots())
            if (root->IsAlive() && root->name() == "AdVideoOverlay")
                for (eng::Transform* child : root->transform()->children())
                    if (child->gameObject()->name() == "Countdown")
                        return child->gameObject()->GetComponent<eng::Text>()->text;
        return "";
    }

    eng::Engine engine;
    std::optional<VideoEnd> end;
};

TEST_F(VideoOverlayTest, ClosedBeforeTheEndGivesNoRewardAndTheOverlayGoes) {
    VideoPlayback video(Video(VideoOutcome::Success, true), [&](VideoEnd e) { end = e; });
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Countdown(), "2");
    // 240 - 130 leaves 110 frames, less than a second at 120 a second; the countdown rounds up, so
    // it shows 1.
    for (int i = 0; i < 130; ++i) EXPECT_TRUE(video.Tick());
    EXPECT_EQ(Countdown(), "1");
    PressClose();
    EXPECT_FALSE(video.Tick());
    EXPECT_EQ(end, VideoEnd::ClosedEarly);
    engine.Frame(1.0f / 120);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(VideoOverlayTest, WatchedToTheEndThenClosedCountsAsWatchedAndFocusPausesIt) {
    VideoPlayback video(Video(VideoOutcome::Success, true), [&](VideoEnd e) { end = e; });
    for (int i = 0; i < 100; ++i) video.Tick();
    SetHostFocus(false);
    // Far more ticks than the 140 frames left, so a countdown that ignored focus would have run
    // out.
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(video.Tick());
    EXPECT_EQ(Countdown(), "2") << "nothing plays while the window is in the background";
    SetHostFocus(true);
    // 100 + 140 reaches exactly 240 frames, from where closing counts as Watched.
    for (int i = 0; i < 140; ++i) EXPECT_TRUE(video.Tick()) << "it waits to be closed";
    EXPECT_EQ(Countdown(), "X");
    PressClose();
    EXPECT_FALSE(video.Tick());
    EXPECT_EQ(end, VideoEnd::Watched);
}

}  // namespace
}  // namespace sdk
