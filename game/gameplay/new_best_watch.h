#pragma once
// Watches a run for the moment its score passes the best score it started with: once per
// run (a continue keeps the run), and only for runs that had a best to beat. Then it tells
// the screen observer ("show", "NewBest"), plays the moment's sound and lets the in-game
// view show its mark. The end screen asks it whether the run is a new best.

#include <cstdint>

#include "game/foundation/mono_singleton.h"

namespace spinhole {

class NewBestWatch : public MonoSingleton<NewBestWatch> {
public:
    static constexpr const char* kMomentName = "NewBest";
    static constexpr const char* kSound = "VFX/Prop_Circle_Sfx";

    // The best score when the run started (0: none to beat).
    int32_t previousBest() const { return previousBest_; }
    // Whether the run's score has passed a best it had to beat.
    bool passed() const { return passed_; }

protected:
    void Start() override;
    void OnDestroyIns() override;

private:
    void OnGameStart();
    void OnAddScore();

    int32_t previousBest_ = 0;
    bool passed_ = false;
};

}  // namespace spinhole
