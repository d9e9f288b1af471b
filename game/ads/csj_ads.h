#pragma once
// The adapter of ad network A: starts its SDK, loads and shows rewarded videos and turns the
// SDK's listener calls into one answer (result, code) per request on the main thread,
// through the dispatcher. It also drives the network's full-screen video, splash ad (shown
// by the host's splash manager through the Android bridge) and express banner; no game code
// calls those.
//
// The SDK calls the adapter's listeners on its own thread. They only store or clear ad
// handles (guarded) and queue the rest with ThreadUtil::RunInMainThread; the flags and the
// waiting lists belong to the main thread.
//
// Two mends over the bare pattern, so no caller waits for ever:
// - without a slot id nothing loads, and a waiting callback is answered (false, -1) after
//   `noSlotTimeoutFrames` frames;
// - a show asked for while a video of that kind is on screen is answered (false, 0) when
//   that video closes.
// The adapter pumps its SDK after every frame's updates (LateUpdate).

#include <memory>
#include <string>
#include <vector>

#include "game/ads/ad_callbacks.h"
#include "game/ads/ads_interface.h"
#include "game/ads/android_bridge.h"
#include "game/foundation/mono_singleton.h"
#include "game/foundation/thread_util.h"
#include "sdk/ad_network_a/network_a_sdk.h"

namespace spinhole {

class CSJAds : public MonoSingleton<CSJAds>, public IAdsInterface {
public:
    static constexpr const char* kNetwork = "CSJAds";
    // The code of an answer given because no slot id is set.
    static constexpr int kNoSlotCode = -1;
    // Express ad kinds.
    static constexpr int kExpressFeed = 0;
    static constexpr int kExpressBanner = 1;
    static constexpr int kExpressInterstitial = 2;

    // Tunables, set in the scene.
    std::string expressRewardAdId;
    std::string expressFullScreenAdId;
    std::string splashAdId;
    int SPLASH_TIME_OUT = 3000;
    std::string bannerAdId;
    int bannerIntervalTime = 30;
    bool debugMode = false;
    int noSlotTimeoutFrames = 360;
    int screenWidthPx = 1080;

    // IAdsInterface.
    void Init() override;
    bool HasRewardVideo() const override;
    void LoadRewardVideo(AdCallback loadCb) override;
    void ShowRewardVideo(AdCallback closeCb) override;

    void LoadRewardVideo(std::string adId, AdCallback loadCb);
    void LoadExpressFullScreenVideoAd(AdCallback onLoadCb);
    void LoadExpressFullScreenVideoAd(std::string adId, AdCallback onLoadCb);
    void ShowExpressFullScreenVideoAd(AdCallback closeCb);
    void LoadSplashAd(std::string adId);
    void LoadExpressBannerAd(std::string adId, int widthPx, int heightPx);
    void ShowExpressBannerAd(float x, float y);
    void HideExpressBannerAd();
    JavaObject GetActivity();

    // State (main thread unless said otherwise).
    AdHandle<sdk::network_a::RewardVideoAd> rewardAd;  // any thread
    bool rewardVideoInLoading = false;
    bool rewardVideoInShow = false;
    AdCallbackList rewardVideoLoadCb;
    AdCallbackList rewardVideoCloseCb;
    AdHandle<sdk::network_a::FullScreenVideoAd> fullScreenVideoAd;  // any thread
    bool fullScreenInLoading = false;
    bool fullScreenInShow = false;
    AdCallbackList fullScreenVideoLoadCb;
    AdCallbackList fullScreenVideoCloseCb;
    AdHandle<sdk::network_a::SplashAd> splashAd;                 // any thread
    AdHandle<sdk::network_a::ExpressAd> mExpressFeedad;          // any thread
    AdHandle<sdk::network_a::ExpressAd> mExpressBannerAd;        // any thread
    AdHandle<sdk::network_a::ExpressAd> mExpressInterstitialAd;  // any thread

    // The SDK, once asked for (tests look at what it saw).
    sdk::network_a::NetworkASdk* sdk() const { return sdk_.get(); }

    void LateUpdate() override;

protected:
    void OnDestroyIns() override;

private:
    class RewardVideoAdListener;
    class RewardAdInteractionListener;
    class FullScreenVideoAdListener;
    class FullScreenAdInteractionListener;
    class SplashAdListener;
    class SplashAdInteractionListener;
    class ExpressAdListener;
    class ExpressAdInteractionListener;
    class ExpressAdDislikeCallback;
    class AppDownloadListener;

    sdk::network_a::NetworkASdk& Sdk();
    void OnInitCSJAd(bool success, const std::string& message);  // any thread
    std::shared_ptr<sdk::network_a::AdNative> AdNative();        // any thread
    // Any thread: queue the main-thread part of an answer.
    void OnRewardVideoLoaded(bool result, int code);
    void OnRewardVideoClosed(bool result, int code);
    void OnFullScreenLoaded(bool result, int code);
    void OnFullScreenClosed(bool result, int code);
    void Queue(void (CSJAds::*answer)(bool, int), bool result, int code);
    void AnswerRewardLoad(bool result, int code);
    void AnswerRewardClose(bool result, int code);
    void AnswerFullScreenLoad(bool result, int code);
    void AnswerFullScreenClose(bool result, int code);
    void WaitWithoutSlot(const char* request, AdCallback cb);
    JavaObject GetSplashAdManager();
    static void DestorySplash(const JavaObject& splashManager, const JavaObject& activity);
    static void CallJavaMethod(const JavaObject& javaObject, const std::string& methodName,
                               const std::string& signature, const std::vector<JavaValue>& obs);

    std::unique_ptr<sdk::network_a::NetworkASdk> sdk_;
    mutable std::mutex loaderLock_;  // guards adNative
    std::shared_ptr<sdk::network_a::AdNative> adNative;
    JavaObject activity;
    JavaObject mSplashAdManager;
    AdCallbackList droppedRewardShows_;  // shows asked for while one was on screen
    AdCallbackList droppedFullScreenShows_;
    struct NoSlotWait {
        int framesLeft;
        const char* request;  // "reward" or "fullscreen", for the trace
        AdCallback cb;
    };
    std::vector<NoSlotWait> noSlotWaits_;
    AdapterLife life_ = std::make_shared<int>(0);
    // This engine's queue, kept for the SDK's thread (which runs no engine).
    ThreadUtil::QueueHandle mainThread_ = ThreadUtil::MainThreadQueue();
};

}  // namespace spinhole
