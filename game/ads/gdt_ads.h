#pragma once
// The adapter of ad network B: rewarded videos only, one at a time. It starts the SDK with
// the application id, loads and shows, and turns the SDK's listener calls into one answer
// (result, code) per request on the main thread, through the dispatcher. A show asked for
// while a video is on screen joins it: every caller gets the one answer when it closes.
//
// The listener runs on the SDK's thread: it writes the ad object and the ready flag, reads
// the loading and showing flags, and queues the rest; the waiting lists belong to the main
// thread.
//
// Mends over the bare pattern: without a placement id nothing loads and the waiting load
// callbacks are answered (false, -1) after `noSlotTimeoutFrames` frames; a ready video
// whose ad object the SDK has dropped (an error after the load) is loaded again instead of
// shown. The adapter pumps its SDK after every frame's updates (LateUpdate).

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "game/ads/ad_callbacks.h"
#include "game/ads/ads_interface.h"
#include "game/foundation/thread_util.h"
#include "sdk/ad_network_b/network_b_sdk.h"

namespace spinhole {

class GdtAds : public eng::Component, public IAdsInterface {
public:
    static constexpr const char* kNetwork = "GdtAds";
    static constexpr int kNoSlotCode = -1;

    // Tunables, set in the scene.
    std::string androidAppId;
    std::string rewardVideoAndroidId;
    int noSlotTimeoutFrames = 360;

    // IAdsInterface.
    void Init() override;
    bool HasRewardVideo() const override { return rewardVideoCanShow; }
    void LoadRewardVideo(AdCallback loadCb) override;
    void ShowRewardVideo(AdCallback showCb) override;

    // State.
    AdHandle<sdk::network_b::RewardVideoAd> rewardVideoAd;  // any thread
    std::atomic<bool> rewardVideoInLoading{false};          // written on the main thread
    std::atomic<bool> rewardVideoCanShow{false};            // also set by the listener
    std::atomic<bool> rewardVideoInShow{false};             // written on the main thread
    AdCallbackList loadCbList;                              // main thread
    AdCallbackList showCbList;                              // main thread

    sdk::network_b::NetworkBSdk* sdk() const { return sdk_.get(); }

    void LateUpdate() override;
    void OnDestroy() override;

private:
    class RewardVideoAdListener;

    sdk::network_b::NetworkBSdk& Sdk();
    void _LoadRewardAd();
    void _ShowRewardAd();
    void OnRewardAdLoad(bool result, int code);   // any thread
    void OnRewardAdClose(bool result, int code);  // any thread

    std::unique_ptr<sdk::network_b::NetworkBSdk> sdk_;
    int noSlotFramesLeft_ = 0;  // counting while load callbacks wait without a placement id
    AdapterLife life_ = std::make_shared<int>(0);
    // This engine's queue, kept for the SDK's thread (which runs no engine).
    ThreadUtil::QueueHandle mainThread_ = ThreadUtil::MainThreadQueue();
};

}  // namespace spinhole
