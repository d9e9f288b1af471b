#pragma once
// The common interface of the ad-network adapters, and the notes they leave for a trace.
//
// Contract of every adapter: a load is answered (true, 0) when a video is ready and (false,
// the network's code) when loading failed; a show is answered true only when the network
// confirmed the reward before the video closed. Answers arrive on the main thread through
// the dispatcher, on a later frame, except a load asked for while a video is ready, which
// is answered (true, 0) inside the call. A load asked for while one is in progress joins it:
// every waiting callback gets the one answer, in the order they were added.

#include <functional>
#include <string_view>

namespace spinhole {

class IAdsInterface {
public:
    using AdCallback = std::function<void(bool result, int code)>;

    virtual ~IAdsInterface() = default;
    // Starts the network's SDK. Called once, by the ad manager.
    virtual void Init() = 0;
    // A rewarded video is loaded and not yet shown.
    virtual bool HasRewardVideo() const = 0;
    // Makes sure a rewarded video is loaded; `loadCb` may be empty.
    virtual void LoadRewardVideo(AdCallback loadCb) = 0;
    // Shows a rewarded video, loading one first when none is ready.
    virtual void ShowRewardVideo(AdCallback showCb) = 0;
};

// What the adapters do, for the simulator's trace: "load" and "show" when they ask their
// SDK, "answer" when an answer reaches the waiting callbacks (main thread only).
class AdsTrace {
public:
    struct Note {
        std::string_view op;       // "load", "show" or "answer"
        std::string_view network;  // "CSJAds" or "GdtAds"
        std::string_view request;  // "reward", "fullscreen", "splash", "banner"; answers: of what
        bool ok = false;           // answers only
        int code = 0;              // answers only
    };
    using Observer = std::function<void(const Note&)>;

    static void SetObserver(Observer observer);
    static void Notify(const Note& note);
};

}  // namespace spinhole
