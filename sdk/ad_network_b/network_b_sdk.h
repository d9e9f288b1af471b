#pragma once
// Stand-in for the SDK of ad network B: start-up with the application id, and rewarded-video
// objects that load and show once. Requests are made on the main thread; the listener is
// called on the SDK's worker (a thread of its own in native builds), frames later, as the
// options say. The host pumps the SDK once per frame.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/ad_common/stand_in_core.h"

namespace sdk::network_b {

// The error of a load before start-up or without an application id.
inline constexpr int kErrorNotStarted = 4001;
// The error of a video that fails while it plays.
inline constexpr int kErrorVideoPlay = 5013;

struct RewardVideoAdListener {
    virtual ~RewardVideoAdListener() = default;
    virtual void OnADLoad() = 0;
    virtual void OnVideoCached() = 0;
    virtual void OnADShow() = 0;
    virtual void OnADExpose() = 0;
    virtual void OnReward(const std::map<std::string, std::string>& data) = 0;
    virtual void OnADClick() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnADClose() = 0;
    virtual void OnError(int code, const std::string& message) = 0;
};

class NetworkBSdk;
class Core;

// One rewarded video: loads once, shows once.
class RewardVideoAd {
public:
    RewardVideoAd(NetworkBSdk& sdk, std::string placementId,
                  std::shared_ptr<RewardVideoAdListener> listener);
    void SetVolumeOn(bool on);
    bool volumeOn() const;
    void LoadAD();  // main thread
    void ShowAD();  // main thread

private:
    std::weak_ptr<Core> core_;
    std::string placementId_;
    std::shared_ptr<RewardVideoAdListener> listener_;
    mutable std::mutex lock_;
    bool volumeOn_ = false;
    bool loaded_ = false;  // main thread
    bool shown_ = false;   // main thread
};

class NetworkBSdk {
public:
    explicit NetworkBSdk(StandInOptions options = GetStandInOptions(AdNetwork::B),
                         std::unique_ptr<ListenerWorker> worker = MakeListenerWorker());
    ~NetworkBSdk();
    NetworkBSdk(const NetworkBSdk&) = delete;
    NetworkBSdk& operator=(const NetworkBSdk&) = delete;

    // Main thread. Loads fail with kErrorNotStarted until started with a non-empty id.
    void Init(const std::string& appId);
    void Pump();  // main thread, once per frame

    int loadRequests() const;
    const std::string& appId() const;
    bool idle() const;

private:
    friend class RewardVideoAd;
    std::shared_ptr<Core> core_;
};

}  // namespace sdk::network_b
