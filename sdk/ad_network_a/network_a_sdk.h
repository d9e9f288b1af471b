#pragma once
// Stand-in for the SDK of ad network A: start-up, the ad loader, slot descriptions, rewarded
// and full-screen videos, splash ads with a load timeout, and express banners that change
// at an interval. Requests are made on the main thread; every listener is called on the
// SDK's worker (a thread of its own in native builds), frames later, as the options say.
//
// The host pumps the SDK once per frame (Pump). Ads and loaders may be released from the
// listener threads; their own state is guarded.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/ad_common/stand_in_core.h"

namespace sdk::network_a {

inline constexpr int kOrientationHorizontal = 1;
inline constexpr int kOrientationVertical = 2;
inline constexpr int kDownloadTypeNoPopup = 0;
inline constexpr int kDownloadTypePopup = 1;
inline constexpr int kSplashButtonFullScreen = 1;
inline constexpr int kInteractionTypeBrowser = 2;
inline constexpr int kInteractionTypeDownload = 4;
// The error of a request that reached the SDK with nothing it could serve.
inline constexpr int kErrorNoSlot = 40004;

// What is asked for.
struct AdSlot {
    std::string codeId;
    bool supportDeepLink = false;
    int imageAcceptedWidth = 0;
    int imageAcceptedHeight = 0;
    float expressViewWidth = 0;
    float expressViewHeight = 0;
    int adCount = 1;
    std::string userId;
    std::string mediaExtra;
    int orientation = kOrientationVertical;
    int downloadType = kDownloadTypePopup;
    int splashButtonType = 0;
};

class RewardVideoAd;
class FullScreenVideoAd;
class SplashAd;
class ExpressAd;

struct AppDownloadListener {
    virtual ~AppDownloadListener() = default;
    virtual void OnIdle() = 0;
    virtual void OnDownloadActive(long total, long current, const std::string& file,
                                  const std::string& app) = 0;
    virtual void OnDownloadPaused(long total, long current, const std::string& file,
                                  const std::string& app) = 0;
    virtual void OnDownloadFailed(long total, long current, const std::string& file,
                                  const std::string& app) = 0;
    virtual void OnDownloadFinished(long total, const std::string& file,
                                    const std::string& app) = 0;
    virtual void OnInstalled(const std::string& file, const std::string& app) = 0;
};

struct RewardVideoAdListener {
    virtual ~RewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void OnExpressRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
    virtual void OnRewardVideoCached() = 0;
    virtual void OnRewardVideoCached(std::shared_ptr<RewardVideoAd> ad) = 0;
};

struct RewardAdInteractionListener {
    virtual ~RewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnRewardVerify(bool rewardVerify, int rewardAmount,
                                const std::string& rewardName) = 0;
    virtual void OnVideoSkip() = 0;
};

struct FullScreenVideoAdListener {
    virtual ~FullScreenVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) = 0;
    virtual void OnFullScreenVideoCached() = 0;
    virtual void OnFullScreenVideoCached(std::shared_ptr<FullScreenVideoAd> ad) = 0;
};

struct FullScreenAdInteractionListener {
    virtual ~FullScreenAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnSkippedVideo() = 0;
    virtual void OnVideoError() = 0;
};

struct SplashAdListener {
    virtual ~SplashAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnSplashAdLoad(std::shared_ptr<SplashAd> ad) = 0;
    virtual void OnTimeout() = 0;
};

struct SplashAdInteractionListener {
    virtual ~SplashAdInteractionListener() = default;
    virtual void OnAdClicked(int type) = 0;
    virtual void OnAdShow(int type) = 0;
    virtual void OnAdSkip() = 0;
    virtual void OnAdTimeOver() = 0;
    virtual void OnAdClose() = 0;
};

struct ExpressAdListener {
    virtual ~ExpressAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnExpressAdLoad(std::vector<std::shared_ptr<ExpressAd>> ads) = 0;
};

struct ExpressAdInteractionListener {
    virtual ~ExpressAdInteractionListener() = default;
    virtual void OnAdClicked(ExpressAd& ad, int type) = 0;
    virtual void OnAdShow(ExpressAd& ad, int type) = 0;
    virtual void OnAdViewRenderError(ExpressAd& ad, int code, const std::string& message) = 0;
    virtual void OnAdViewRenderSucc(ExpressAd& ad, float width, float height) = 0;
    virtual void OnAdClose(ExpressAd& ad) = 0;
    virtual void OnAdRemoved(ExpressAd& ad) = 0;
};

struct ExpressAdDislikeCallback {
    virtual ~ExpressAdDislikeCallback() = default;
    virtual void OnCancel() = 0;
    virtual void OnShow() = 0;
    virtual void OnSelected(int index, const std::string& reason) = 0;
};

class Core;

// A loaded rewarded video; shown once, then released.
class RewardVideoAd {
public:
    explicit RewardVideoAd(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void SetRewardAdInteractionListener(std::shared_ptr<RewardAdInteractionListener> listener);
    void SetDownloadListener(std::shared_ptr<AppDownloadListener> listener);
    // Main thread. The listener hears show, then verify / complete / skip / error, and close.
    void ShowRewardVideoAd();
    void Dispose();  // any thread
    bool disposed() const;
    std::map<std::string, std::string> GetMediaExtraInfo() const;

private:
    mutable std::mutex lock_;
    std::weak_ptr<Core> core_;
    std::shared_ptr<RewardAdInteractionListener> listener_;
    std::shared_ptr<AppDownloadListener> download_;
    bool shown_ = false;
    bool disposed_ = false;
};

class FullScreenVideoAd {
public:
    explicit FullScreenVideoAd(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void SetFullScreenVideoAdInteractionListener(
        std::shared_ptr<FullScreenAdInteractionListener> listener);
    void SetDownloadListener(std::shared_ptr<AppDownloadListener> listener);
    void ShowFullScreenVideoAd();  // main thread
    void Dispose();                // any thread
    bool disposed() const;
    std::map<std::string, std::string> GetMediaExtraInfo() const;

private:
    mutable std::mutex lock_;
    std::weak_ptr<Core> core_;
    std::shared_ptr<FullScreenAdInteractionListener> listener_;
    std::shared_ptr<AppDownloadListener> download_;
    bool shown_ = false;
    bool disposed_ = false;
};

// A loaded splash ad. Once the host has put it on screen (through its Android side) it
// reports its show, then its time running out.
class SplashAd {
public:
    SplashAd(std::weak_ptr<Core> core, long long androidId)
        : core_(std::move(core)), androidId_(androidId) {}
    void SetSplashInteractionListener(std::shared_ptr<SplashAdInteractionListener> listener);
    void SetDownloadListener(std::shared_ptr<AppDownloadListener> listener);
    int GetInteractionType() const { return kInteractionTypeDownload; }
    // The ad's object on the Android side, to hand to the host's splash manager.
    long long GetAndroidObject() const { return androidId_; }
    void Dispose();  // any thread
    bool disposed() const;

private:
    friend class AdNative;
    std::shared_ptr<SplashAdInteractionListener> listener() const;
    mutable std::mutex lock_;
    std::weak_ptr<Core> core_;
    long long androidId_;
    std::shared_ptr<SplashAdInteractionListener> listener_;
    std::shared_ptr<AppDownloadListener> download_;
    bool disposed_ = false;
};

// A loaded express ad (a banner here): its view size and, once shown, how often it changes.
class ExpressAd {
public:
    ExpressAd(float width, float height) : width_(width), height_(height) {}
    void SetSlideIntervalTime(int milliseconds);
    int slideIntervalTime() const;
    float expressViewWidth() const { return width_; }
    float expressViewHeight() const { return height_; }
    void Dispose();  // any thread
    bool disposed() const;

private:
    mutable std::mutex lock_;
    float width_;
    float height_;
    int intervalMs_ = 0;
    bool disposed_ = false;
};

// The ad loader.
class AdNative {
public:
    explicit AdNative(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    // Main thread. Each answers its listener once, on the worker.
    void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<RewardVideoAdListener> listener);
    void LoadFullScreenVideoAd(const AdSlot& slot,
                               std::shared_ptr<FullScreenVideoAdListener> listener);
    void LoadSplashAd(const AdSlot& slot, std::shared_ptr<SplashAdListener> listener,
                      int timeoutMs);
    void LoadExpressBannerAd(const AdSlot& slot, std::shared_ptr<ExpressAdListener> listener);

private:
    std::weak_ptr<Core> core_;
};

// Shows and removes express ads.
class NativeAdManager {
public:
    explicit NativeAdManager(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    // Main thread. The banner renders, shows, and shows a new ad at every change interval
    // until it is destroyed.
    void ShowExpressBannerAd(long long activity, std::shared_ptr<ExpressAd> ad,
                             std::shared_ptr<ExpressAdInteractionListener> listener,
                             std::shared_ptr<ExpressAdDislikeCallback> dislike);
    void DestroyExpressAd(const std::shared_ptr<ExpressAd>& ad);  // any thread

private:
    std::weak_ptr<Core> core_;
};

// The SDK itself: one per host, created with the network's stand-in options.
class NetworkASdk {
public:
    using InitCallback = std::function<void(bool success, const std::string& message)>;

    explicit NetworkASdk(StandInOptions options = GetStandInOptions(AdNetwork::A),
                         std::unique_ptr<ListenerWorker> worker = MakeListenerWorker());
    ~NetworkASdk();
    NetworkASdk(const NetworkASdk&) = delete;
    NetworkASdk& operator=(const NetworkASdk&) = delete;

    // Main thread. `done` is called on the worker.
    void Init(InitCallback done);
    // Any thread.
    std::shared_ptr<AdNative> CreateAdNative();
    void RequestPermissionIfNecessary();
    NativeAdManager& nativeAdManager() { return *nativeAds_; }
    // Main thread, once per frame.
    void Pump();

    // What the stand-in saw, for tests and the log.
    int loadRequests() const;
    AdSlot lastSlot() const;
    int lastSplashTimeoutMs() const;
    int permissionRequests() const;
    bool idle() const;

private:
    std::shared_ptr<Core> core_;
    std::unique_ptr<NativeAdManager> nativeAds_;
};

}  // namespace sdk::network_a
