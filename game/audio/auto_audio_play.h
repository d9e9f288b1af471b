#pragma once
// Plays an effect whenever its scene object is enabled; optionally stops it when the
// object is disabled.

#include <string>

#include "engine/core/component.h"

namespace spinhole {

class AutoAudioPlay : public eng::Component {
public:
    std::string audioPath;       // effect path under "Audio/"; empty: nothing plays
    bool isLoop = false;         // play the effect looping
    bool stopOnDisable = false;  // stop the effect when the object is disabled

    int audioIdx() const { return audioIdx_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int audioIdx_ = -1;  // handle of the effect it started; -1: none
};

}  // namespace spinhole
