/*
 * Takes a snapshot of what the tutorial currently shows, changing nothing. The step and tip come
 * from the open overlay, and the bubble's text, target and rectangle from the first shown bubble
 * projected through the main camera. The two halves are independent, so either can be filled
 * without the other.
 */
#include "game/tutorial/guide_status.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"
#include "engine/ui/text.h"
#include "game/screens/ui_manager.h"
#include "game/tutorial/guide_data.h"
#include "game/tutorial/guide_dialog_item.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/ui_guide.h"

namespace spinhole {
namespace {

constexpr glm::vec2 kReference{1080.0f, 1920.0f};

// Looks at root objects only and passes over inactive ones and bubbles already shrinking away, so
// an ending step's bubble is not reported beside its successor.
const GuideDialogItem* ShownBubble(const eng::Engine& engine) {
    for (eng::GameObject* root : engine.roots()) {
        if (!eng::IsLive(root) || !root->activeInHierarchy()) continue;
        if (const auto* bubble = root->GetComponent<GuideDialogItem>();
            bubble && !bubble->leaving())
            return bubble;
    }
    return nullptr;
}

}  // namespace

GuideStatus ReadGuideStatus(const eng::Engine& engine) {
    GuideStatus status;
    const UIBase* open = UIManager::HasInstance()
                             ? UIManager::instance()->GetOpenUI(GuideManager::kGuideScreen)
                             : nullptr;
    if (const auto* overlay = dynamic_cast<const UIGuide*>(open); overlay && overlay->guideData()) {
        status.step = overlay->guideData()->curId();
        if (const eng::Text* tip = overlay->tipText.get()) status.tip = tip->text;
    }
    const GuideDialogItem* bubble = ShownBubble(engine);
    const eng::Camera* camera = eng::Camera::main();
    if (!bubble || !camera) return status;
    status.hasBubble = true;
    if (const eng::WorldText* text = bubble->dialogText.get()) status.bubbleText = text->text;
    // Scales camera pixels to the reference size: a 540 by 960 camera gives a factor of 2, so
    // pixel (100, 200) becomes (200, 400). The floor of 1 prevents a division by zero.
    const glm::vec2 toReference = kReference / glm::vec2(std::max(camera->pixelWidth(), 1),
                                                         std::max(camera->pixelHeight(), 1));
    const auto onScreen = [&](const glm::vec3& world) {
        return glm::vec2(camera->WorldToScreenPoint(world)) * toReference;
    };
    const glm::vec3 anchor = bubble->transform()->position();
    // A point behind the camera still projects to some x and y, so the sign of the depth is kept
    // separately.
    status.targetInFront = camera->WorldToScreenPoint(anchor).z > 0.0f;
    status.target = onScreen(anchor);
    if (const eng::SpriteRenderer* picture = bubble->img.get()) {
        // The live matrix includes the pop-in scale, so the rectangle grows and shrinks with the
        // picture, unlike PictureCorners.
        const glm::mat4 world = picture->transform()->localToWorldMatrix();
        const glm::vec2 h = picture->size * 0.5f;
        // Starts inverted so that the first corner replaces both bounds. All four corners are
        // needed because rotation or perspective can make any of them the extreme.
        glm::vec2 lo{1e9f}, hi{-1e9f};
        for (const glm::vec2 corner : {glm::vec2{-h.x, -h.y}, glm::vec2{h.x, -h.y},
                                       glm::vec2{h.x, h.y}, glm::vec2{-h.x, h.y}}) {
            const glm::vec2 p = onScreen(glm::vec3(world * glm::vec4(corner, 0.0f, 1.0f)));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        status.bubbleRect = eng::Rect::MinMax(lo, hi);
    }
    return status;
}

}  // namespace spinhole
