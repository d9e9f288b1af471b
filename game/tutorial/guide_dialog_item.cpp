/*
 * Grows the bubble from nothing to its template size, picks the side it opens to and shrinks it
 * out of the scene when a step ends. `Start` sets up the tween, the subscription and the side;
 * `OnGuideEnd` swaps the tween for a shrinking one whose completion destroys the object.
 * `OnDestroy` undoes tween and subscription, whichever way the object goes.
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
#include "game/screens/ui_manager.h"

namespace spinhole {

void GuideDialogItem::InitDialogText(std::string_view text) {
    if (eng::WorldText* t = dialogText.get()) t->text = std::string(text);
}

void GuideDialogItem::ChangeFlip(bool isLeft) {
    const auto place = [isLeft](eng::Transform* t) {
        glm::vec3 p = t->localPosition();
        // Dropping the sign first makes the call repeatable: an x of 2 or -2 becomes -2 for left
        // and 2 for right.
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
    // Read before the scale is zeroed, because this is the size to grow back to.
    const float target = t->localScale().x;
    t->SetLocalScale(glm::vec3(0.0f));
    eng::Tweens::Scale(t, target, kPopSeconds);
    if (GameEvents::HasInstance()) {
        GameEvents::instance()->AddEvent(GameEventType::GuideEnd,
                                         {this, &GuideDialogItem::OnGuideEnd});
        subscribed_ = true;
    }
    FlipBySide();
}

void GuideDialogItem::FlipBySide() {
    const eng::Camera* camera = eng::Camera::main();
    if (!camera || !UIManager::HasInstance()) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(transform()->position());
    glm::vec2 local{0.0f};
    // A local x of 120 opens to the left, -120 or exactly 0 to the right. If the conversion fails,
    // the template's side stays.
    if (eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            UIManager::instance()->GetCanvasRectTransform(), glm::vec2(screen), nullptr, local))
        ChangeFlip(local.x > 0.0f);
}

void GuideDialogItem::OnGuideEnd() {
    if (leaving_) return;
    leaving_ = true;
    // The growing tween may still be running here and would work against the shrinking one.
    eng::Tweens::Kill(transform());
    eng::Tweens::Scale(transform(), 0.0f, kPopSeconds)
        .OnComplete([self = eng::Ref<GuideDialogItem>(this)] {
            if (GuideDialogItem* live = self.get()) eng::Engine::Get().Destroy(live->gameObject());
        });
}

void GuideDialogItem::OnDestroy() {
    eng::Tweens::Kill(transform());
    if (subscribed_ && GameEvents::HasInstance())
        GameEvents::instance()->RemoveEvent(GameEventType::GuideEnd,
                                            {this, &GuideDialogItem::OnGuideEnd});
    subscribed_ = false;
}

}  // namespace spinhole
