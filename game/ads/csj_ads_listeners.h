/*
 * Each ad kind pairs a load listener, which receives the ad object and keeps it in one of the
 * adapter's handles, with an interaction listener that follows the ad on screen. Rewarded and
 * full-screen videos report both steps to the adapter: a load result first, then a close result
 * once the handle has been emptied and the ad disposed of. Splash and express ads queue no answer;
 * they act directly, through the Java splash manager or the SDK's ad manager. Most of these
 * listeners hold a plain reference to the adapter, which must therefore outlive them.
 */
#pragma once
// The listeners CSJAds hands to its SDK (included by csj_ads.cpp only). They run on the
// SDK's thread: they log, store or clear ad handles, and queue the answers for the main
// thread.

#include <map>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "game/ads/csj_ads.h"

namespace spinhole {

namespace na = sdk::network_a;

namespace csj_listeners {

// A missing key gives an empty string, so a log line can be built from whatever the SDK sent.
// Using find also keeps the lookup from adding entries to the map.
inline std::string Extra(const std::map<std::string, std::string>& extra, const std::string& key) {
    auto it = extra.find(key);
    return it == extra.end() ? std::string() : it->second;
}

// Both labels are printed even when a value is missing: a map holding only expireTimestamp "5"
// gives "expireTimestamp=5,materialMetaIsFromPreload=".
inline std::string LoadInfo(const std::map<std::string, std::string>& extra) {
    return "expireTimestamp=" + Extra(extra, "expireTimestamp") +
           ",materialMetaIsFromPreload=" + Extra(extra, "materialMetaIsFromPreload");
}

}  // namespace csj_listeners

using csj_listeners::LoadInfo;

// Keeps no state and no reference to the adapter, so a fresh one can be attached to each ad of any
// kind. Download progress only reaches the log and never affects an ad's answer.
class CSJAds::AppDownloadListener final : public na::AppDownloadListener {
public:
    void OnIdle() override {}
    void OnDownloadActive(long, long, const std::string&, const std::string&) override {
        eng::Log::Info("下载中，点击下载区域暂停");
    }
    void OnDownloadPaused(long, long, const std::string&, const std::string&) override {
        eng::Log::Info("下载暂停，点击下载区域继续");
    }
    void OnDownloadFailed(long, long, const std::string&, const std::string&) override {
        eng::Log::Error("下载失败，点击下载区域重新下载");
    }
    void OnDownloadFinished(long, const std::string&, const std::string&) override {
        eng::Log::Info("下载完成");
    }
    void OnInstalled(const std::string&, const std::string&) override {
        eng::Log::Info("安装完成，点击下载区域打开");
    }
};

// ---- rewarded video ----

class CSJAds::RewardAdInteractionListener final : public na::RewardAdInteractionListener {
public:
    explicit RewardAdInteractionListener(CSJAds& ads) : ads_(ads) {}
    void OnAdShow() override { eng::Log::Info("rewardVideoAd show"); }
    void OnAdVideoBarClick() override { eng::Log::Info("rewardVideoAd bar click"); }
    // The result is whatever the last verification left in isCompleteVideo, so a video closed
    // before OnRewardVerify(true) is answered (false, 0).
    void OnAdClose() override {
        eng::Log::Info("rewardVideoAd close");
        // Taking the ad out of the handle first means nobody else can fetch it while it is being
        // disposed of. The handle may already be empty, hence the test.
        if (auto ad = ads_.rewardAd.Take()) ad->Dispose();
        ads_.OnRewardVideoClosed(isCompleteVideo, 0);
    }
    // Watching to the end earns nothing by itself; only OnRewardVerify sets the flag that the
    // close reports.
    void OnVideoComplete() override { eng::Log::Info("rewardVideoAd complete"); }
    // A playback error is answered false even if the reward was verified earlier. The code is 0,
    // so callers cannot tell it from a close without a reward.
    void OnVideoError() override {
        if (auto ad = ads_.rewardAd.Take()) ad->Dispose();
        eng::Log::Error("rewardVideoAd error");
        ads_.OnRewardVideoClosed(false, 0);
    }
    void OnRewardVerify(bool rewardVerify, int rewardAmount,
                        const std::string& rewardName) override {
        eng::Log::Info(std::string("rewardVideoAd verify:") + (rewardVerify ? "True" : "False") +
                       " amount:" + std::to_string(rewardAmount) + " name:" + rewardName);
        // The last verification wins: true followed by false leaves false. Amount and name are
        // only logged, so the game must decide for itself what to grant.
        isCompleteVideo = rewardVerify;
    }
    void OnVideoSkip() override { eng::Log::Info("rewardVideoAd skip"); }

    // Starts false for every video, because each loaded ad gets its own interaction listener. It
    // must be set before OnAdClose, which reads it once.
    bool isCompleteVideo = false;

private:
    CSJAds& ads_;
};

class CSJAds::RewardVideoAdListener final : public na::RewardVideoAdListener {
public:
    explicit RewardVideoAdListener(CSJAds& ads) : ads_(ads) {}
    // The SDK's own error code is passed on to the waiting load callbacks. The handle is left as
    // it was, since no ad came with the failure.
    void OnError(int code, const std::string& message) override {
        eng::Log::Error("OnRewardError: " + message);
        ads_.OnRewardVideoLoaded(false, code);
    }
    void OnRewardVideoAdLoad(std::shared_ptr<na::RewardVideoAd> ad) override {
        if (ads_.debugMode)
            eng::Log::Info("OnRewardVideoAdLoad info:  " + LoadInfo(ad->GetMediaExtraInfo()));
        eng::Log::Info("OnRewardVideoAdLoad");
        // Both listeners go on before the ad is stored: once it is in the handle the main thread
        // may show it, and the move below leaves this pointer empty.
        ad->SetRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>(ads_));
        ad->SetDownloadListener(std::make_shared<AppDownloadListener>());
        ads_.rewardAd.Set(std::move(ad));  // stored before the answer is queued
        ads_.OnRewardVideoLoaded(true, 0);
    }
    void OnExpressRewardVideoAdLoad(std::shared_ptr<na::RewardVideoAd>) override {}
    void OnRewardVideoCached() override { eng::Log::Info("OnRewardVideoCached"); }
    // The ad passed here is ignored; the one to show was already stored by OnRewardVideoAdLoad.
    void OnRewardVideoCached(std::shared_ptr<na::RewardVideoAd>) override {
        eng::Log::Info("OnRewardVideoCached RewardVideoAd ad");
    }

private:
    CSJAds& ads_;
};

// ---- full-screen video ----

class CSJAds::FullScreenAdInteractionListener final : public na::FullScreenAdInteractionListener {
public:
    explicit FullScreenAdInteractionListener(CSJAds& ads) : ads_(ads) {}
    void OnAdShow() override { eng::Log::Info("fullScreenVideoAd show"); }
    void OnAdVideoBarClick() override { eng::Log::Info("fullScreenVideoAd bar click"); }
    // Any close counts as success here, also after a skip, because this kind has no reward to
    // verify. Only OnVideoError answers false.
    void OnAdClose() override {
        eng::Log::Info("fullScreenVideoAd close");
        if (auto ad = ads_.fullScreenVideoAd.Take()) ad->Dispose();
        ads_.OnFullScreenClosed(true, 0);
    }
    void OnVideoComplete() override { eng::Log::Info("fullScreenVideoAd complete"); }
    void OnSkippedVideo() override { eng::Log::Info("fullScreenVideoAd OnSkippedVideo"); }
    void OnVideoError() override {
        if (auto ad = ads_.fullScreenVideoAd.Take()) ad->Dispose();
        eng::Log::Info("fullScreenVideoAd OnVideoError");
        ads_.OnFullScreenClosed(false, 0);
    }

private:
    CSJAds& ads_;
};

class CSJAds::FullScreenVideoAdListener final : public na::FullScreenVideoAdListener {
public:
    explicit FullScreenVideoAdListener(CSJAds& ads) : ads_(ads) {}
    void OnError(int code, const std::string& message) override {
        eng::Log::Error("OnFullScreenError: " + message);
        ads_.OnFullScreenLoaded(false, code);
    }
    void OnFullScreenVideoAdLoad(std::shared_ptr<na::FullScreenVideoAd> ad) override {
        eng::Log::Info("OnFullScreenAdLoad info:  " + LoadInfo(ad->GetMediaExtraInfo()));
        eng::Log::Info("OnFullScreenAdLoad");
        // As with the rewarded video, the ad is fully wired before it is stored, and stored before
        // the answer is queued, so a callback that shows it at once finds it in the handle.
        ad->SetFullScreenVideoAdInteractionListener(
            std::make_shared<FullScreenAdInteractionListener>(ads_));
        ad->SetDownloadListener(std::make_shared<AppDownloadListener>());
        ads_.fullScreenVideoAd.Set(std::move(ad));
        ads_.OnFullScreenLoaded(true, 0);
    }
    void OnFullScreenVideoCached() override { eng::Log::Info("OnFullScreenVideoCached"); }
    void OnFullScreenVideoCached(std::shared_ptr<na::FullScreenVideoAd>) override {
        eng::Log::Info("OnFullScreenVideoCached FullScreenVideoAd ad");
    }

private:
    CSJAds& ads_;
};

// ---- splash ----

inline void CSJAds::DestorySplash(const JavaObject& splashManager, const JavaObject& activity) {
    eng::Log::Info("Destory Splash ");
    // With either object missing there is no view to remove, and the call ends after the log line.
    // The signature describes one Activity argument and a void return, and must stay in step with
    // both the argument list and the Java method.
    if (splashManager && activity)
        CallJavaMethod(splashManager, "destroySplashView", "(Landroid/app/Activity;)V", {activity});
}

// Works from its own activity and splash manager, handed over when the ad loaded, so the view is
// removed from the same activity it was shown in.
class CSJAds::SplashAdInteractionListener final : public na::SplashAdInteractionListener {
public:
    SplashAdInteractionListener(CSJAds& ads, JavaObject activity, JavaObject splashManager)
        : ads_(ads), activity_(std::move(activity)), splashManager_(std::move(splashManager)) {}
    void OnAdClicked(int type) override {
        eng::Log::Info("splash Ad OnAdClicked type " + std::to_string(type));
        // A click on a download ad leaves the splash up, and a later skip, time-over or close
        // removes it. Any other click removes it immediately.
        if (type != na::kInteractionTypeDownload) Remove();
    }
    void OnAdShow(int) override { eng::Log::Info("splash Ad OnAdShow"); }
    void OnAdSkip() override {
        eng::Log::Info("splash Ad OnAdSkip");
        Remove();
    }
    void OnAdTimeOver() override {
        eng::Log::Info("splash Ad OnAdTimeOver");
        Remove();
    }
    void OnAdClose() override {
        eng::Log::Info("splash Ad OnAdClose");
        Remove();
    }

private:
    void Remove() { DestorySplash(splashManager_, activity_); }
    [[maybe_unused]] CSJAds& ads_;
    JavaObject activity_;
    JavaObject splashManager_;
};

class CSJAds::SplashAdListener final : public na::SplashAdListener {
public:
    SplashAdListener(CSJAds& ads, JavaObject activity, JavaObject splashManager)
        : ads_(ads), activity_(std::move(activity)), splashManager_(std::move(splashManager)) {}
    void OnError(int code, const std::string& message) override {
        eng::Log::Info("splash load OnError:" + std::to_string(code) + ":" + message);
        // Also disposes of a splash ad still held from an earlier load, so the handle is empty
        // after a failure.
        if (auto ad = ads_.splashAd.Take()) ad->Dispose();
    }
    void OnSplashAdLoad(std::shared_ptr<na::SplashAd> ad) override {
        // Passed as a copy, not moved, because the ad is still used below.
        ads_.splashAd.Set(ad);
        eng::Log::Info("splash load OnSuccess:");
        // Attached before showSplashAd runs, so that a skip or close of the visible splash can
        // already reach Remove.
        ad->SetSplashInteractionListener(
            std::make_shared<SplashAdInteractionListener>(ads_, activity_, splashManager_));
        if (ad->GetInteractionType() == na::kInteractionTypeDownload) {
            eng::Log::Info("splash is download type ");
            ad->SetDownloadListener(std::make_shared<AppDownloadListener>());
        }
        // The arguments must keep the order of the signature: the activity, then the ad's Android
        // object wrapped as a plain Java object. Without an activity or manager the ad stays in
        // the handle but is not shown.
        if (splashManager_ && activity_)
            CallJavaMethod(splashManager_, "showSplashAd",
                           "(Landroid/app/Activity;Ljava/lang/Object;)V",
                           {activity_, JavaObject{"SplashAd", ad->GetAndroidObject()}});
    }
    void OnTimeout() override { eng::Log::Info("splash OnTimeout "); }

private:
    CSJAds& ads_;
    JavaObject activity_;
    JavaObject splashManager_;
};

// ---- express ads ----

class CSJAds::ExpressAdListener final : public na::ExpressAdListener {
public:
    // The type is fixed when the listener is made, since the load callback does not say which kind
    // was asked for; it picks the handle the ad goes into.
    ExpressAdListener(CSJAds& ads, int type) : ads_(ads), type_(type) {}
    void OnError(int, const std::string& message) override {
        eng::Log::Error("onExpressAdError: " + message);
    }
    void OnExpressAdLoad(std::vector<std::shared_ptr<na::ExpressAd>> ads) override {
        eng::Log::Error("OnExpressAdLoad");
        // Calling front() on an empty vector is undefined, so an empty result ends here and the
        // old handle stays. Of several ads only the first is kept.
        if (ads.empty()) return;
        if (type_ == kExpressBanner)
            ads_.mExpressBannerAd.Set(ads.front());
        else if (type_ == kExpressInterstitial)
            ads_.mExpressInterstitialAd.Set(ads.front());
        else if (type_ == kExpressFeed)
            eng::Log::Error("暂未添加 feed 信息流广告");
    }

private:
    CSJAds& ads_;
    int type_;
};

class CSJAds::ExpressAdInteractionListener final : public na::ExpressAdInteractionListener {
public:
    explicit ExpressAdInteractionListener(int type) : type_(type) {}
    void OnAdClicked(na::ExpressAd&, int) override { Note("express OnAdClicked,type:"); }
    void OnAdShow(na::ExpressAd&, int) override { Note("express OnAdShow,type:"); }
    void OnAdViewRenderError(na::ExpressAd&, int, const std::string&) override {
        Note("express OnAdViewRenderError,type:");
    }
    void OnAdViewRenderSucc(na::ExpressAd&, float, float) override {
        Note("express OnAdViewRenderSucc,type:");
    }
    void OnAdClose(na::ExpressAd&) override { Note("express OnAdClose,type:"); }
    void OnAdRemoved(na::ExpressAd&) override { Note("express onAdRemoved,type:"); }

private:
    // Appends the kind's number, so a banner (1) being shown logs "express OnAdShow,type:1".
    void Note(const char* text) const { eng::Log::Error(text + std::to_string(type_)); }
    int type_;
};

class CSJAds::ExpressAdDislikeCallback final : public na::ExpressAdDislikeCallback {
public:
    ExpressAdDislikeCallback(CSJAds& ads, int type) : ads_(ads), type_(type) {}
    void OnCancel() override { eng::Log::Error("express dislike OnCancel"); }
    void OnShow() override { eng::Log::Error("express dislike OnShow"); }
    void OnSelected(int, const std::string& reason) override {
        eng::Log::Error("express dislike OnSelected:" + reason);
        // Feed and banner ads have a handle to clear; any other type, such as interstitial (2),
        // gets null and the choice is only logged.
        AdHandle<na::ExpressAd>* held = type_ == kExpressFeed     ? &ads_.mExpressFeedad
                                        : type_ == kExpressBanner ? &ads_.mExpressBannerAd
                                                                  : nullptr;
        // The SDK is tested before Take, so without one the ad stays in its handle instead of
        // being lost undestroyed.
        if (!held || !ads_.sdk_) return;
        if (auto ad = held->Take()) ads_.sdk_->nativeAdManager().DestroyExpressAd(ad);
    }

private:
    CSJAds& ads_;
    int type_;
};

}  // namespace spinhole
