#pragma once
// The tutorial overlay, the screen "UIGuide": shows the step's tip, pauses the run and
// decides from the player's touches when the step ends.
//
// Step 1 (touch to spin): the run goes on only while the finger is down (the tip fades out
// meanwhile) and pauses again when it is lifted; as soon as the ball has turned 15 degrees
// the screen closes, the run resumes and the step ends, whether the finger is down or not.
// Steps 2 to 4 (tap to go on): taps in the first 0.3 seconds are ignored; the first tap after
// that ends the step, closes the screen and resumes the run with the ball thrown outwards
// and shielded for a moment (these steps open as it falls back towards the centre, too late
// to save it by holding).
//
// The screen's touch area shares its presses with the game, so the finger that holds the
// overlay open also spins the ball. The Space key, which spins the ball too, presses and
// releases like the finger.

#include <optional>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"
#include "game/screens/ui_base.h"
#include "game/tutorial/guide_data.h"

namespace spinhole {

class UIGuide : public UIBase, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    static constexpr float kSpinDegrees = 15.0f;
    static constexpr float kTouchGuardSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.2f;
    // After the tap that ends a tap step the ball is thrown out about as far as a bounce
    // would, so that without any further touch it stays out of the dead distance for this
    // long (and this far above it): a player who presses within the first second still has
    // a second of spinning to meet a ball. For as long it is shielded (as after a continue),
    // so a block it is thrown or steered into before the player has the feel of it breaks.
    static constexpr float kKeepUpSeconds = 2.0f;
    static constexpr float kKeepUpMargin = 0.5f;

    // Set in the template.
    eng::Ref<eng::Text> tipText;

    bool canTouch() const { return canTouch_; }
    const GuideData* guideData() const { return curGuideData ? &*curGuideData : nullptr; }

    void OnOpen(const std::any& uiData) override;
    void OnPointerDown(const eng::PointerEventData& eventData) override;
    void OnPointerUp(const eng::PointerEventData& eventData) override;
    void Update() override;
    void OnDestroy() override;

    void TextFadeIn();
    void TextFadeOut();
    void SetTipText(std::string_view text);

private:
    bool IsSpinStep() const;
    void FadeTip(float alpha);
    eng::Routine WaitCanTouch();

    // A copy of the manager's step taken at opening: the manager forgets its step when the
    // tutorial is passed, while this screen still closes after it.
    std::optional<GuideData> curGuideData;
    bool canTouch_ = false;
    bool ended_ = false;
    bool spaceHeld_ = false;  // as last seen; a key already held at opening is no press
};

}  // namespace spinhole
