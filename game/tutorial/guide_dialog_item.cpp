/*
 * Runs the bubble from pop-in to removal. Start reads the template's scale, starts the pop-in,
 * subscribes to GuideEnd, picks the side and then hands the camera framing five spheres to keep in
 * view. GuideEnd gives the camera back and shrinks the bubble, whose object is destroyed when that
 * tween completes. OnDestroy undoes whatever is still in place, so the object may also go early
 * with its scene.
 */
#include "game/tutorial/guide_dialog_item.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/foundation/game_events.h"
#include "game/gameplay/camera_framing.h"
#include "game/screens/ui_manager.h"

namespace spinhole {

namespace {

// The bubble's corners are framed with a little room round them.
constexpr float kCornerRadius = 0.3f;

}  // namespace

void GuideDialogItem::InitDialogText(std::string_view text) {
    if (eng::WorldText* t = dialogText.get()) t->text = std::string(text);
}

void GuideDialogItem::ChangeFlip(bool isLeft) {
    const auto place = [isLeft](eng::Transform* t) {
        glm::vec3 p = t->localPosition();
        // The sign is set from the absolute value, not toggled, so repeated calls agree: 1.2
        // becomes -1.2 for the left and stays -1.2 on a second call.
        p.x = isLeft ? -std::abs(p.x) : std::abs(p.x);
        t->SetLocalPosition(p);
    };
    if (eng::SpriteRenderer* picture = img.get()) {
        picture->flipX = isLeft;
        place(picture->transform());
    }
    if (eng::WorldText* text = dialogText.get()) place(text->transform());
}

void GuideDialogItem::Start() {
    eng::Transform* t = transform();
    // Read before the scale is zeroed, because it is both the tween's end value and the size
    // PictureCorners works with. Only x is read, so the scale is taken as uniform.
    const float target = t->localScale().x;
    fullScale_ = target;
    t->SetLocalScale(glm::vec3(0.0f));
    eng::Tweens::Scale(t, target, kPopSeconds);
    if (GameEvents::HasInstance()) {
        GameEvents::instance()->AddEvent(GameEventType::GuideEnd,
                                         {this, &GuideDialogItem::OnGuideEnd});
        subscribed_ = true;
    }
    // The side is settled before the camera is focused, since the corners handed over there are
    // computed once from the picture's flipped position.
    FlipBySide();
    FocusCamera();
}

std::array<glm::vec3, 4> GuideDialogItem::PictureCorners() const {
    std::array<glm::vec3, 4> corners{};
    const eng::SpriteRenderer* picture = img.get();
    const eng::Transform* t = transform();
    const glm::vec3 origin = t->position();
    // Without a picture all four corners collapse onto the anchor, so the framing still gets valid
    // points.
    if (!picture) {
        corners.fill(origin);
        return corners;
    }
    // From the root's own rotation and full size: the pop-in scale does not move the frame.
    const glm::vec3 centre = picture->transform()->localPosition();
    // Half the size on each side of the centre. With centre (2, 1), size 4 by 2, full scale 0.5
    // and no rotation, the corners run from (0, 0) to (1, 0.5) times 2, that is (2, 1), relative
    // to the anchor.
    const glm::vec2 h = picture->size * 0.5f;
    const glm::vec2 offsets[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = origin + t->rotation() * ((centre + glm::vec3(offsets[i], 0.0f)) * fullScale_);
    return corners;
}

void GuideDialogItem::FocusCamera() {
    if (!framing_) framing_ = gameObject()->engine().FindObjectOfType<CameraFraming>();
    CameraFraming* framing = framing_.get();
    if (!framing) return;
    std::array<FramedSphere, 5> spheres{};
    spheres[0] = {transform()->position(), targetRadius};
    const std::array<glm::vec3, 4> corners = PictureCorners();
    for (size_t i = 0; i < corners.size(); ++i) spheres[i + 1] = {corners[i], kCornerRadius};
    framing->SetFocus(spheres, frameTop);
}

void GuideDialogItem::ReleaseCamera() {
    if (CameraFraming* framing = framing_.get()) framing->ClearFocus();
    framing_.reset();
}

void GuideDialogItem::FlipBySide() {
    const eng::Camera* camera = eng::Camera::main();
    if (!camera || !UIManager::HasInstance()) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(transform()->position());
    glm::vec2 local{0.0f};
    // The local point is relative to the canvas rectangle, so x above 0 opens the bubble to the
    // left; if the conversion fails, the template's side stays.
    if (eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            UIManager::instance()->GetCanvasRectTransform(), glm::vec2(screen), nullptr, local))
        ChangeFlip(local.x > 0.0f);
}

void GuideDialogItem::OnGuideEnd() {
    // A second GuideEnd during the shrink must not restart the tween.
    if (leaving_) return;
    leaving_ = true;
    ReleaseCamera();
    // The pop-in may still be running and would pull against the shrink.
    eng::Tweens::Kill(transform());
    eng::Tweens::Scale(transform(), 0.0f, kPopSeconds)
        .OnComplete([self = eng::Ref<GuideDialogItem>(this)] {
            if (GuideDialogItem* live = self.get()) eng::Engine::Get().Destroy(live->gameObject());
        });
}

void GuideDialogItem::OnDestroy() {
    eng::Tweens::Kill(transform());
    ReleaseCamera();
    if (subscribed_ && GameEvents::HasInstance())
        GameEvents::instance()->RemoveEvent(GameEventType::GuideEnd,
                                            {this, &GuideDialogItem::OnGuideEnd});
    subscribed_ = false;
}

}  // namespace spinhole
