#pragma once
// Tutorial progression for one game scene: decides when each of the four steps starts, keeps
// the step in progress, opens the overlay "UIGuide" for it and places the step's speech
// bubble, and records in "GuideSaveData.json" that the whole tutorial has been passed (only
// when the last step ends, so a tutorial left half way starts again with the next scene).
//
// Steps are asked for by the run: run control asks for step 1 when a run starts, the player
// ball for steps 2 to 4 each time it comes back towards the centre. A step starts only when
// the one before it has ended, so asking for 2, 3 and 4 in a row starts at most one.
// Virtual where tests of the callers watch the calls.

#include <functional>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "game/foundation/mono_singleton.h"
#include "game/tutorial/guide_data.h"
#include "game/tutorial/guide_id.h"
#include "game/tutorial/guide_save_data.h"

namespace eng {
class GameObject;
}

namespace spinhole {

class GuideManager : public MonoSingleton<GuideManager> {
public:
    static constexpr std::string_view GuideSaveDataStoreKey = "GuideSaveData.json";
    static constexpr std::string_view kGuideScreen = "UIGuide";

    // True while the tutorial has not been passed.
    virtual bool HasGuide();
    // The current or last step of this scene's life; null before the first step and after
    // the tutorial is passed.
    const GuideData* GetGuideData() const { return curGuideData ? &*curGuideData : nullptr; }
    const GuideSaveData& guideSaveData() const { return guideSaveData_; }

    // Asks for a step; it starts when its rule holds (nothing once the tutorial is passed).
    virtual void CheckGuide(GuideId idEnum);
    // Starts a step whatever the rules say.
    void StartGuide(GuideId idEnum);
    // Ends the current step (the overlay calls it); the last step passes the tutorial. With
    // no step, or one already ended, nothing happens.
    void EndGuide();
    // Takes a pass that another copy of the game stored, and saves it.
    void MergeStored(const GuideSaveData& theirs);

    // Hears ("start", id) and ("end", id) for every step started and ended (the simulator's
    // trace); null: nobody.
    using GuideObserver = std::function<void(std::string_view op, GuideId id)>;
    static void SetGuideObserver(GuideObserver observer) { observerSlot() = std::move(observer); }

protected:
    void OnInit() override { LoadGuideSaveData(); }

private:
    void LoadGuideSaveData();
    void SaveGuideSaveData();
    bool CheckTouchAndSpinGuide() const;
    // True when the current step is `previous` and has ended.
    bool HasEnded(GuideId previous) const;
    void OnStartGuide();
    // Where the step's bubble points: the centre for step 2, the tutorial barrier or power-up
    // ball for steps 3 and 4; none for step 1 or when the spawner made nothing.
    std::optional<glm::vec3> BubbleAnchor(GuideId id) const;

    std::optional<GuideData> curGuideData;
    GuideSaveData guideSaveData_;

    // Per engine: each running engine has its own.
    static GuideObserver& observerSlot() {
        struct Tag;
        return eng::PerEngine<Tag, GuideObserver>();
    }
};

}  // namespace spinhole
