#pragma once
// A world for the ad tests: an engine with the dispatcher, one scene object for the ad
// components, the stand-in options of both networks (reset afterwards), and a recorder of
// answers. The stand-ins run their real listener threads; the tests step the fixed clock.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ads/ads_interface.h"
#include "game/foundation/thread_util.h"
#include "sdk/ad_common/stand_in_options.h"

namespace spinhole::ads_testing {

inline sdk::StandInOptions QuickOptions(sdk::VideoOutcome outcome = sdk::VideoOutcome::Success,
                                        int loadErrorCode = 0) {
    sdk::StandInOptions o;
    o.outcome = outcome;
    o.loadErrorCode = loadErrorCode;
    o.loadFrames = 10;
    o.videoFrames = 60;
    o.splashFrames = 30;
    return o;
}

// Records answers as "tag:result,code", in arrival order; main thread.
struct Answers {
    std::vector<std::string> got;
    IAdsInterface::AdCallback To(std::string tag) {
        return [this, tag](bool result, int code) {
            got.push_back(tag + ":" + (result ? "true" : "false") + "," + std::to_string(code));
        };
    }
};

class AdsWorld : public ::testing::Test {
protected:
    explicit AdsWorld(sdk::StandInOptions a = QuickOptions(),
                      sdk::StandInOptions b = QuickOptions()) {
        sdk::SetStandInOptions(sdk::AdNetwork::A, a);
        sdk::SetStandInOptions(sdk::AdNetwork::B, b);
        ThreadUtil::CreateIns();
    }
    ~AdsWorld() override { sdk::ResetStandInOptions(); }

    // Adds the components inside one construction scope, so they wake together.
    template <class... T>
    std::tuple<T*...> Make() {
        eng::Engine::ConstructionScope scope(engine);
        eng::GameObject* object = engine.CreateGameObject("AdsManager");
        return std::tuple<T*...>{object->AddComponent<T>()...};
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 120.0f);
    }
    // Steps until `done` holds, at most `limit` frames; returns the frames stepped.
    int StepUntil(const std::function<bool()>& done, int limit = 3000) {
        int frames = 0;
        while (!done() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    eng::Engine engine;
    eng::TestLogSink log;
    Answers answers;
};

}  // namespace spinhole::ads_testing
