#pragma once
// The ad manager: the one place through which the screens ask for a rewarded video (the
// continue offer and the skin unlocks). Every answer is a callback (success flag, integer
// code) on the main thread.
//
// For now no ad network is connected: a load starts nothing, and a show is answered at
// once as failed (kNoAdNetwork), so no screen ever waits for an answer that cannot come.
// The network adapters replace these bodies. Virtual so that tests can script answers.

#include <functional>

#include "game/foundation/mono_singleton.h"

namespace spinhole {

class AdsManager : public MonoSingleton<AdsManager> {
public:
    using AdCallback = std::function<void(bool result, int code)>;
    // The code of a show answered without any ad network.
    static constexpr int kNoAdNetwork = -1;

    // Makes sure a rewarded video is loading; `loadCb` may be empty.
    virtual void LoadRewardVideo(AdCallback loadCb = {});
    // Shows a rewarded video; `showCb` hears whether the reward was earned.
    virtual void ShowRewardVideo(AdCallback showCb);

protected:
    // The manager survives scene loads; a copy brought by a later scene removes itself.
    void OnInit() override;
};

}  // namespace spinhole
