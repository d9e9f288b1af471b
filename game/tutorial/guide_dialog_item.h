#pragma once
// The tutorial's speech bubble in the game world, on the root of "Items/GuideDialogItem":
// it pops in when it starts, opens towards the left when its anchor is right of the screen's
// centre (towards the right otherwise), and shrinks away and removes itself at the next
// GuideEnd. From its start to that GuideEnd the game camera keeps the thing it points at (at
// its anchor) and the whole bubble in the picture.

#include <array>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"

namespace spinhole {

class CameraFraming;

class GuideDialogItem : public eng::Component {
public:
    static constexpr float kPopSeconds = 0.2f;

    // Set in the template.
    eng::Ref<eng::SpriteRenderer> img;
    eng::Ref<eng::WorldText> dialogText;
    float targetRadius = 1.5f;  // what the bubble points at, round its anchor
    // While the bubble is shown the camera keeps it and its target below this line
    // (normalised screen height, -1 bottom to 1 top): under the overlay's tip.
    float frameTop = 1.0f;

    // The bubble's picture at full size, as world corners (after the flip); the camera frames
    // these.
    std::array<glm::vec3, 4> PictureCorners() const;

    void InitDialogText(std::string_view text);
    // Mirrors the picture and puts picture and text left of the anchor when `isLeft`;
    // unmirrored and right of it otherwise. Local y and z stay.
    void ChangeFlip(bool isLeft);

    // Shrinking away after its step ended.
    bool leaving() const { return leaving_; }

    void Start() override;
    void OnDestroy() override;

private:
    void OnGuideEnd();
    void FocusCamera();
    void ReleaseCamera();
    // Flips by where the anchor lands on the screen manager's canvas.
    void FlipBySide();

    bool subscribed_ = false;
    bool leaving_ = false;
    float fullScale_ = 1.0f;
    eng::Ref<CameraFraming> framing_;
};

}  // namespace spinhole
