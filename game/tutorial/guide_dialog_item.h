#pragma once
// The tutorial's speech bubble in the game world, on the root of "Items/GuideDialogItem":
// it pops in when it starts, opens towards the left when its anchor is right of the screen's
// centre (towards the right otherwise), and shrinks away and removes itself at the next
// GuideEnd.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"

namespace spinhole {

class GuideDialogItem : public eng::Component {
public:
    static constexpr float kPopSeconds = 0.2f;

    // Set in the template.
    eng::Ref<eng::SpriteRenderer> img;
    eng::Ref<eng::WorldText> dialogText;

    void InitDialogText(std::string_view text);
    // Mirrors the picture and puts picture and text left of the anchor when `isLeft`;
    // unmirrored and right of it otherwise. Local y and z stay.
    void ChangeFlip(bool isLeft);

    void Start() override;
    void OnDestroy() override;

private:
    void OnGuideEnd();
    // Flips by where the anchor lands on the screen manager's canvas.
    void FlipBySide();

    bool subscribed_ = false;
    bool leaving_ = false;
};

}  // namespace spinhole
