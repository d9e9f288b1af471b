// A video on screen: scripted endings headless; in the window build's overlay, labelled a
// sample, the player closes it (early: no reward, which its close button says), its
// countdown and progress bar stand still while the window is out of focus, and the overlay
// goes when the video ends.
#include "sdk/ad_common/video_playback.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "sdk/ad_common/video_overlay.h"

namespace sdk {
namespace {

// With 240 frames standing for 2 s, one second of video is 120 ticks; the countdown values in the
// tests below follow from that.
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
    // Starts at 1 because the last Tick, the one that returns false, ends the loop without being
    // counted.
    int frames = 1;
    while (video.Tick()) ++frames;
    // value() throws if the video stopped without calling back, so a missing callback fails the
    // test instead of passing as some ending.
    return {frames, end.value()};
}

TEST(VideoPlayback, ScriptedVideosEndAsTheOptionsSay) {
    struct Case {
        VideoOutcome outcome;
        int frames;
        VideoEnd end;
    };
    // Against the full 240 frames, the early close comes after a third (80) and the failure after
    // a quarter (60). Unverified still ends as Watched, so at this level it cannot be told from
    // Success.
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
    // Focus and texts are set through free functions and not on the engine, so they would carry
    // over into the next test. The destructor puts them back even when an ASSERT has left the test
    // early.
    ~VideoOverlayTest() override {
        SetHostFocus(true);
        SetVideoOverlayTexts(nullptr);
    }
    // Looked up anew at each call, so it gives null once the overlay is gone and no stale pointer
    // is kept.
    eng::GameObject* Overlay() const { return engine.Find("AdVideoOverlay"); }
    void PressClose() { Overlay()->GetComponentInChildren<eng::Button>()->onClick.Invoke(); }
    // The overlay's element `name`, anywhere below it.
    template <typename T>
    T* Part(const std::string& name) const {
        // Matches both component type and object name, and gives null with no overlay or no match.
        // The helpers below use the result unchecked, so call them only while the overlay is up.
        const eng::GameObject* overlay = Overlay();
        if (!overlay) return nullptr;
        std::vector<T*> parts;
        overlay->GetComponentsInChildren(parts);
        for (T* part : parts)
            if (part->gameObject()->name() == name) return part;
        return nullptr;
    }
    std::string Countdown() const { return Part<eng::Text>("Countdown")->text; }
    std::string CloseLabel() const {
        return Part<eng::Button>("Close")->gameObject()->GetComponentInChildren<eng::Text>()->text;
    }
    float Progress() const { return Part<eng::Image>("Progress")->fillAmount; }

    eng::Engine engine;
    std::optional<VideoEnd> end;
};

TEST_F(VideoOverlayTest, ClosedBeforeTheEndGivesNoRewardAndTheOverlayGoes) {
    VideoPlayback video(Video(VideoOutcome::Success, true), [&](VideoEnd e) { end = e; });
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Part<eng::Text>("Title")->text, "Sample video") << "it says what it is";
    EXPECT_EQ(Countdown(), "2 s left");
    EXPECT_EQ(CloseLabel(), "Close (no reward)");
    EXPECT_FLOAT_EQ(Progress(), 0.0f);
    // After 130 of 240 frames 110 are left, about 0.92 s, and the label says 1: the seconds are
    // rounded up.
    for (int i = 0; i < 130; ++i) EXPECT_TRUE(video.Tick());
    EXPECT_EQ(Countdown(), "1 s left");
    EXPECT_NEAR(Progress(), 130.0f / 240.0f, 1e-4f);
    EXPECT_EQ(CloseLabel(), "Close (no reward)");
    PressClose();
    // The press does not end the video by itself; the next Tick returns false, and the ending has
    // been reported by then.
    EXPECT_FALSE(video.Tick());
    EXPECT_EQ(end, VideoEnd::ClosedEarly);
    // The overlay is looked for only after an engine frame has run, which is when its removal must
    // have taken effect.
    engine.Frame(1.0f / 120);
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(VideoOverlayTest, WatchedToTheEndThenClosedCountsAsWatchedAndFocusPausesIt) {
    VideoPlayback video(Video(VideoOutcome::Success, true), [&](VideoEnd e) { end = e; });
    for (int i = 0; i < 100; ++i) video.Tick();
    SetHostFocus(false);
    // Far more ticks than the 140 the video has left, so it would run out here if they counted.
    // The label stays at 2 because 140 frames are about 1.17 s, rounded up.
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(video.Tick());
    EXPECT_EQ(Countdown(), "2 s left") << "nothing plays while the window is in the background";
    SetHostFocus(true);
    // Exactly the rest: 100 + 140 = 240. Unlike a video without the overlay, Tick stays true at
    // the end, until the close button is pressed.
    for (int i = 0; i < 140; ++i) EXPECT_TRUE(video.Tick()) << "it waits to be closed";
    EXPECT_EQ(Countdown(), "Video complete");
    EXPECT_FLOAT_EQ(Progress(), 1.0f);
    EXPECT_EQ(CloseLabel(), "Close & claim reward") << "closing now earns the reward";
    PressClose();
    EXPECT_FALSE(video.Tick());
    EXPECT_EQ(end, VideoEnd::Watched);
}

TEST_F(VideoOverlayTest, TextsComeFromTheHostWhenEachVideoOpens) {
    int asked = 0;
    // The counter shows when the host is asked, which must be once for each video opened and not
    // once per tick.
    SetVideoOverlayTexts([&] {
        ++asked;
        VideoOverlayTexts texts;
        texts.title = "示例视频";
        texts.secondsLeft = "还剩 {0} 秒";
        texts.closeRewarded = "关闭并领取奖励";
        return texts;
    });
    {
        VideoPlayback video(Video(VideoOutcome::Success, true), [&](VideoEnd e) { end = e; });
        EXPECT_EQ(Part<eng::Text>("Title")->text, "示例视频");
        EXPECT_EQ(Countdown(), "还剩 2 秒");
        // Plays to the last frame, as the close button takes its rewarded label only then.
        for (int i = 0; i < 240; ++i) video.Tick();
        EXPECT_EQ(CloseLabel(), "关闭并领取奖励");
    }
    VideoPlayback again(Video(VideoOutcome::Success, true), [&](VideoEnd e) { end = e; });
    EXPECT_EQ(asked, 2) << "a language chosen in between shows in the next video";
}

}  // namespace
}  // namespace sdk
