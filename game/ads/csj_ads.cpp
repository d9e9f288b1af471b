/*
 * Loads and shows rewarded, full-screen, splash and banner ads through the network's SDK. A load
 * fills a slot and gives the SDK a listener. For the two video kinds the outcome comes back
 * through an On... method, which queues the matching Answer... method for the main thread; that
 * one clears the in-progress flag and calls the waiting callbacks. LateUpdate pumps the SDK and
 * times out callers that had no slot id. Sdk() has to run before AdNative(), which uses sdk_
 * without a check.
 */
#include "game/ads/csj_ads.h"

#include <utility>

#include "game/ads/csj_ads_listeners.h"

#include "engine/core/log.h"
#include "game/foundation/thread_util.h"

namespace spinhole {

using sdk::network_a::AdSlot;

namespace {

constexpr int kImageWidth = 1080;
constexpr int kImageHeight = 1920;
constexpr int kBannerWidthDefault = 600;
constexpr int kBannerHeightDefault = 90;
constexpr int kBannerIntervalDefaultMs = 30000;
constexpr const char* kSplashManagerClass = "SplashAdManager";

// Called before the callbacks run, so in the trace an answer stands ahead of whatever its
// callbacks ask for next.
void NoteAnswer(std::string_view request, bool result, int code) {
    AdsTrace::Notify({"answer", CSJAds::kNetwork, request, result, code});
}

}  // namespace

// ---- start-up and the SDK ----

sdk::network_a::NetworkASdk& CSJAds::Sdk() {
    // Made on first use, so a load asked for before Init still has an SDK to go to.
    if (!sdk_) sdk_ = std::make_unique<sdk::network_a::NetworkASdk>();
    return *sdk_;
}

void CSJAds::Init() {
    // The SDK keeps this callback, so it carries a weak watch and leaves `this` alone once the
    // adapter has gone.
    AdapterLifeWatch watch = life_;
    Sdk().Init([this, watch](bool success, const std::string& message) {
        if (!watch.expired()) OnInitCSJAd(success, message);
    });
}

void CSJAds::OnInitCSJAd(bool success, const std::string& message) {
    eng::Log::Info(std::string("SDK 初始化 ") + (success ? "True" : "False") + "  mes: " + message);
    // Makes the loader ahead of the first request. This happens after a failed start too;
    // `success` only reaches the log.
    AdNative();
}

std::shared_ptr<sdk::network_a::AdNative> CSJAds::AdNative() {
    // The lock keeps two threads from each creating a loader. The permission request below is
    // repeated on every call, not just the one that creates the loader.
    std::lock_guard guard(loaderLock_);
    if (!adNative) adNative = sdk_->CreateAdNative();
    sdk_->RequestPermissionIfNecessary();
    return adNative;
}

void CSJAds::LateUpdate() {
    if (sdk_) sdk_->Pump();
    // Callers waiting on a kind of ad without a slot id hear (false, -1) in the end.
    for (auto it = noSlotWaits_.begin(); it != noSlotWaits_.end();) {
        // Counts down once per LateUpdate: an entry with framesLeft 3 goes to 2, then 1, and is
        // answered in the third pass.
        if (--it->framesLeft > 0) {
            ++it;
            continue;
        }
        AdCallback cb = std::move(it->cb);
        const char* request = it->request;
        it = noSlotWaits_.erase(it);
        NoteAnswer(request, false, kNoSlotCode);
        cb(false, kNoSlotCode);
    }
}

void CSJAds::OnDestroyIns() {
    sdk_.reset();  // joins the listener thread: no listener runs after this
    // Answers already queued for the main thread now find their watch expired and do nothing, so
    // callbacks still in the lists are not called.
    life_.reset();
}

void CSJAds::WaitWithoutSlot(const char* request, AdCallback cb) {
    eng::Log::Warning(std::string("CSJAds: no slot id set for ") + request + ", nothing is loaded");
    // An empty callback leaves only the warning, as there is nobody to answer.
    if (cb) noSlotWaits_.push_back({noSlotTimeoutFrames, request, std::move(cb)});
}

// ---- answers, queued from the SDK's thread ----

void CSJAds::Queue(void (CSJAds::*answer)(bool, int), bool result, int code) {
    // The queued action may run after the adapter has gone, so it tests the watch before it
    // touches `this`. The member pointer lets the four On... methods share this one path.
    AdapterLifeWatch watch = life_;
    ThreadUtil::RunInMainThread(mainThread_, [this, watch, answer, result, code] {
        if (!watch.expired()) (this->*answer)(result, code);
    });
}

// Changes no flag or list itself: that is left to the queued method, so this state is handled on
// the main thread.
void CSJAds::OnRewardVideoLoaded(bool result, int code) {
    Queue(&CSJAds::AnswerRewardLoad, result, code);
}
void CSJAds::OnRewardVideoClosed(bool result, int code) {
    Queue(&CSJAds::AnswerRewardClose, result, code);
}
void CSJAds::OnFullScreenLoaded(bool result, int code) {
    Queue(&CSJAds::AnswerFullScreenLoad, result, code);
}
void CSJAds::OnFullScreenClosed(bool result, int code) {
    Queue(&CSJAds::AnswerFullScreenClose, result, code);
}

void CSJAds::AnswerRewardLoad(bool result, int code) {
    // Cleared before the callbacks run, because one of them may ask for a new load. With the flag
    // still set, that request would only join the list and wait for an answer nobody had asked the
    // SDK for.
    rewardVideoInLoading = false;
    NoteAnswer("reward", result, code);
    rewardVideoLoadCb.Answer(result, code);
}

void CSJAds::AnswerRewardClose(bool result, int code) {
    // Cleared first so that a callback can start the next show instead of being put among the
    // dropped ones.
    rewardVideoInShow = false;
    NoteAnswer("reward", result, code);
    rewardVideoCloseCb.Answer(result, code);
    // Shows asked for while this one ran get no video of their own. If one show was running and
    // two more came in, the first hears the real result, then the other two hear (false, 0).
    if (!droppedRewardShows_.empty()) {
        NoteAnswer("reward", false, 0);
        droppedRewardShows_.Answer(false, 0);
    }
}

// Follows AnswerRewardLoad, with the flag and list of the full-screen kind, so the two kinds can
// load side by side.
void CSJAds::AnswerFullScreenLoad(bool result, int code) {
    fullScreenInLoading = false;
    NoteAnswer("fullscreen", result, code);
    fullScreenVideoLoadCb.Answer(result, code);
}

void CSJAds::AnswerFullScreenClose(bool result, int code) {
    fullScreenInShow = false;
    NoteAnswer("fullscreen", result, code);
    fullScreenVideoCloseCb.Answer(result, code);
    if (!droppedFullScreenShows_.empty()) {
        NoteAnswer("fullscreen", false, 0);
        droppedFullScreenShows_.Answer(false, 0);
    }
}

// ---- rewarded video ----

bool CSJAds::HasRewardVideo() const {
    return static_cast<bool>(rewardAd);
}

void CSJAds::LoadRewardVideo(AdCallback loadCb) {
    LoadRewardVideo(std::string(), std::move(loadCb));
}

void CSJAds::LoadRewardVideo(std::string adId, AdCallback loadCb) {
    // A joining request shares the running load even if it names another adId; likewise a video
    // that is already loaded satisfies any adId.
    if (rewardVideoInLoading) {
        rewardVideoLoadCb.Add(std::move(loadCb));
        return;
    }
    if (rewardAd) {
        if (loadCb) {
            NoteAnswer("reward", true, 0);
            loadCb(true, 0);
        }
        return;
    }
    // The caller's id wins over the configured one. With neither, the callback hears (false,
    // kNoSlotCode) after the frame timeout rather than inside this call.
    if (adId.empty()) adId = expressRewardAdId;
    if (adId.empty()) {
        WaitWithoutSlot("reward", std::move(loadCb));
        return;
    }
    // Flag and callback are in place before the SDK is asked, so the answer finds them whenever it
    // comes.
    rewardVideoInLoading = true;
    rewardVideoLoadCb.Add(std::move(loadCb));
    AdSlot slot;
    slot.codeId = adId;
    slot.supportDeepLink = true;
    slot.imageAcceptedWidth = kImageWidth;
    slot.imageAcceptedHeight = kImageHeight;
    slot.userId = "user123";
    slot.mediaExtra = "media_extra";
    slot.orientation = sdk::network_a::kOrientationHorizontal;
    slot.downloadType = sdk::network_a::kDownloadTypeNoPopup;
    Sdk();
    AdsTrace::Notify({"load", kNetwork, "reward"});
    AdNative()->LoadRewardVideoAd(slot, std::make_shared<RewardVideoAdListener>(*this));
}

void CSJAds::ShowRewardVideo(AdCallback closeCb) {
    if (rewardVideoInShow) {
        droppedRewardShows_.Add(std::move(closeCb));
        return;
    }
    // Get returns an owning copy, so the ad outlives the call below even if a listener thread
    // clears the handle meanwhile.
    if (std::shared_ptr<sdk::network_a::RewardVideoAd> ad = rewardAd.Get()) {
        rewardVideoCloseCb.Add(std::move(closeCb));
        rewardVideoInShow = true;
        AdsTrace::Notify({"show", kNetwork, "reward"});
        ad->ShowRewardVideoAd();
        return;
    }
    // With nothing loaded, the show waits as a load callback and calls this method again on
    // success. If two shows come in during one load, the first plays the video; the second then
    // finds rewardVideoInShow set and hears (false, 0) when it closes. A failed load passes its
    // code on to closeCb.
    LoadRewardVideo(std::string(), [this, closeCb](bool result, int code) {
        if (result)
            ShowRewardVideo(closeCb);
        else if (closeCb)
            closeCb(false, code);
    });
}

// ---- full-screen video ----

void CSJAds::LoadExpressFullScreenVideoAd(AdCallback onLoadCb) {
    LoadExpressFullScreenVideoAd(std::string(), std::move(onLoadCb));
}

void CSJAds::LoadExpressFullScreenVideoAd(std::string adId, AdCallback onLoadCb) {
    // Same order of checks as for the rewarded video: join a running load, answer at once from a
    // loaded ad, and only then look for a slot id.
    if (fullScreenInLoading) {
        fullScreenVideoLoadCb.Add(std::move(onLoadCb));
        return;
    }
    if (fullScreenVideoAd) {
        if (onLoadCb) {
            NoteAnswer("fullscreen", true, 0);
            onLoadCb(true, 0);
        }
        return;
    }
    if (adId.empty()) adId = expressFullScreenAdId;
    if (adId.empty()) {
        WaitWithoutSlot("fullscreen", std::move(onLoadCb));
        return;
    }
    fullScreenInLoading = true;
    fullScreenVideoLoadCb.Add(std::move(onLoadCb));
    AdSlot slot;
    slot.codeId = adId;
    slot.supportDeepLink = true;
    slot.imageAcceptedWidth = kImageWidth;
    slot.imageAcceptedHeight = kImageHeight;
    slot.orientation = sdk::network_a::kOrientationHorizontal;
    slot.downloadType = sdk::network_a::kDownloadTypeNoPopup;
    Sdk();
    AdsTrace::Notify({"load", kNetwork, "fullscreen"});
    AdNative()->LoadFullScreenVideoAd(slot, std::make_shared<FullScreenVideoAdListener>(*this));
}

void CSJAds::ShowExpressFullScreenVideoAd(AdCallback closeCb) {
    if (fullScreenInShow) {
        droppedFullScreenShows_.Add(std::move(closeCb));
        return;
    }
    if (std::shared_ptr<sdk::network_a::FullScreenVideoAd> ad = fullScreenVideoAd.Get()) {
        fullScreenVideoCloseCb.Add(std::move(closeCb));
        fullScreenInShow = true;
        AdsTrace::Notify({"show", kNetwork, "fullscreen"});
        ad->ShowFullScreenVideoAd();
        return;
    }
    // Loads first and comes back here on success, as ShowRewardVideo does.
    LoadExpressFullScreenVideoAd(std::string(), [this, closeCb](bool result, int code) {
        if (result)
            ShowExpressFullScreenVideoAd(closeCb);
        else if (closeCb)
            closeCb(false, code);
    });
}

// ---- splash ----

JavaObject CSJAds::GetActivity() {
    // Asked of the bridge once and then kept; a result of none is not kept, so the next call asks
    // again.
    if (!activity) activity = AndroidBridge::Current().GetCurrentActivity();
    return activity;
}

JavaObject CSJAds::GetSplashAdManager() {
    if (!mSplashAdManager)
        mSplashAdManager = AndroidBridge::Current().CallStaticObjectMethod(
            kSplashManagerClass, "getSplashAdManager", "()LSplashAdManager;");
    return mSplashAdManager;
}

void CSJAds::LoadSplashAd(std::string adId) {
    if (adId.empty()) adId = splashAdId;
    // There is no callback to tell, so without an id the call just ends, with no log and no
    // timeout.
    if (adId.empty()) return;
    AdSlot slot;
    slot.codeId = adId;
    slot.imageAcceptedWidth = kImageWidth;
    slot.imageAcceptedHeight = kImageHeight;
    slot.splashButtonType = sdk::network_a::kSplashButtonFullScreen;
    slot.downloadType = sdk::network_a::kDownloadTypeNoPopup;
    Sdk();
    AdsTrace::Notify({"load", kNetwork, "splash"});
    // The activity and the splash manager are fetched here, on the caller's thread, and handed to
    // the listener ready-made.
    AdNative()->LoadSplashAd(
        slot, std::make_shared<SplashAdListener>(*this, GetActivity(), GetSplashAdManager()),
        SPLASH_TIME_OUT);
}

void CSJAds::CallJavaMethod(const JavaObject& javaObject, const std::string& methodName,
                            const std::string& signature, const std::vector<JavaValue>& obs) {
    AndroidBridge& bridge = AndroidBridge::Current();
    const long long method = bridge.GetMethodID(javaObject, methodName, signature);
    // Checked before the argument array is made, so this return has nothing to free.
    if (method == 0) {
        eng::Log::Error("CallJavaMethod: no method " + methodName + signature + " on " +
                        javaObject.className);
        return;
    }
    // The argument array is freed whatever the call does.
    struct Arguments {
        AndroidBridge& bridge;
        long long handle;
        ~Arguments() { bridge.DeleteArgumentArray(handle); }
    } arguments{bridge, bridge.NewArgumentArray(obs)};
    if (!bridge.CallVoidMethod(javaObject, method, arguments.handle))
        eng::Log::Error("CallJavaMethod: " + methodName + " failed on " + javaObject.className);
}

// ---- express banner ----

void CSJAds::LoadExpressBannerAd(std::string adId, int widthPx, int heightPx) {
    // Take empties the handle as it returns the old banner, so that banner is disposed of once.
    // This comes before the id check: a call without an id still removes it.
    if (std::shared_ptr<sdk::network_a::ExpressAd> held = mExpressBannerAd.Take()) held->Dispose();
    if (adId.empty()) adId = bannerAdId;
    if (adId.empty()) return;
    // A width of 0 (or less, which would make no sense) counts as 600, a height of 0 as 90.
    const int width = widthPx > 0 ? widthPx : kBannerWidthDefault;
    const int height = heightPx > 0 ? heightPx : kBannerHeightDefault;
    AdSlot slot;
    slot.codeId = adId;
    // The requested view is as wide as the screen; the width and height above only enter into its
    // height.
    slot.expressViewWidth = static_cast<float>(screenWidthPx);
    slot.expressViewHeight = static_cast<float>(screenWidthPx / width * height);
    slot.supportDeepLink = true;
    slot.imageAcceptedWidth = kImageWidth;
    slot.imageAcceptedHeight = kImageHeight;
    slot.adCount = 1;
    slot.orientation = sdk::network_a::kOrientationHorizontal;
    slot.downloadType = sdk::network_a::kDownloadTypeNoPopup;
    Sdk();
    AdsTrace::Notify({"load", kNetwork, "banner"});
    AdNative()->LoadExpressBannerAd(slot,
                                    std::make_shared<ExpressAdListener>(*this, kExpressBanner));
}

void CSJAds::ShowExpressBannerAd(float, float) {
    // Get leaves the banner in the handle, so it can be shown again and HideExpressBannerAd can
    // still dispose of it.
    std::shared_ptr<sdk::network_a::ExpressAd> banner = mExpressBannerAd.Get();
    if (!banner) {
        eng::Log::Error("请先加载广告");
        return;
    }
    // A set interval is multiplied by 1000 for the SDK, so 5 becomes 5000; zero or less gives the
    // default of 30000.
    banner->SetSlideIntervalTime(bannerIntervalTime > 0 ? bannerIntervalTime * 1000
                                                        : kBannerIntervalDefaultMs);
    AdsTrace::Notify({"show", kNetwork, "banner"});
    Sdk().nativeAdManager().ShowExpressBannerAd(
        GetActivity().id, banner, std::make_shared<ExpressAdInteractionListener>(kExpressBanner),
        std::make_shared<ExpressAdDislikeCallback>(*this, kExpressBanner));
}

void CSJAds::HideExpressBannerAd() {
    // The handle is empty afterwards, so a second call does nothing and another show needs a new
    // load.
    if (std::shared_ptr<sdk::network_a::ExpressAd> held = mExpressBannerAd.Take()) held->Dispose();
}

}  // namespace spinhole
