#include "game/content/guide_templates.h"

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_text.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/content/ui_kit.h"
#include "game/tutorial/guide_dialog_item.h"
#include "game/tutorial/guide_manager.h"
#include "game/tutorial/guide_utils.h"
#include "game/tutorial/ui_guide.h"

namespace spinhole {
namespace {

namespace ui = eng::ui;
using eng::GameObject;

// The tip: up to three lines (what to mind, that holding keeps the ball up, how to go on);
// up to 20 Chinese characters or about 40 Latin ones fit across the screen.
constexpr int kTipFontSize = 52;
constexpr glm::vec2 kTipCentreFromTop{0, -540};
constexpr glm::vec2 kTipSize{1040, 240};
constexpr float kReferenceHeight = 1920.0f;
// The camera keeps the bubble and its target below the tip, with a little room.
constexpr float kUnderTip =
    1.0f - 2.0f * (-kTipCentreFromTop.y + kTipSize.y * 0.5f + 20.0f) / kReferenceHeight;
constexpr std::string_view kBubblePicture = "Texture/UI/Bubble";
// The bubble in field units; its tail's tip is the picture's lower left corner, so the
// picture's centre sits half a bubble up and right of the anchor.
constexpr glm::vec2 kBubbleSize{7.0f, 3.5f};
// The body's middle, away from the tail: where the text goes.
constexpr glm::vec2 kBubbleTextOffset{0.35f, 0.45f};
// See-through things draw far ones first; the text is offset across the picture, so from a
// tilted camera it can lie farther than the picture's centre and vanish behind it. Their own
// draw orders put the picture over the field's effects and the text over the picture.
constexpr int kBubblePictureOrder = 20;
constexpr int kBubbleTextOrder = 21;
// Above the field by more than the player ball's radius, so that the ball passes under it.
constexpr float kBubbleLift = 2.0f;

// A light dim over the whole screen that takes every touch (shared with the ball, so the
// finger that holds the overlay open also spins it), and the tip line over the field.
void BuildGuide(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UIGuide>();
    eng::Image* area = ui_kit::MakeBackdrop(root, 0.3f);
    area->gameObject()->SetName("TouchArea");
    area->sharesPressWithWorld = true;
    eng::Text* tip =
        ui_kit::MakeLabel(root, "TipText", "", kTipFontSize,
                          ui::Fixed(ui::kTop, kTipCentreFromTop, kTipSize), ui_kit::kAccent);
    tip->SetAlpha(0.0f);  // fades in when the screen opens
    screen->tipText = tip;
}

// Lies flat on the field facing the camera above; picture and text float over it.
void BuildDialog(GameObject& root) {
    root.transform()->SetLocalEulerAngles({90, 0, 0});
    auto* dialog = root.AddComponent<GuideDialogItem>();
    dialog->frameTop = kUnderTip;

    GameObject* picture = root.engine().CreateGameObject("Img", root.transform());
    picture->transform()->SetLocalPosition(
        {kBubbleSize.x * 0.5f, kBubbleSize.y * 0.5f, -kBubbleLift});
    auto* sprite = picture->AddComponent<eng::SpriteRenderer>();
    sprite->SetPicture(kBubblePicture);
    sprite->size = kBubbleSize;
    sprite->color = {1.0f, 0.97f, 0.86f, 0.95f};
    sprite->sortingOrder = kBubblePictureOrder;
    dialog->img = sprite;

    GameObject* label = root.engine().CreateGameObject("DialogText", root.transform());
    label->transform()->SetLocalPosition({kBubbleSize.x * 0.5f + kBubbleTextOffset.x,
                                          kBubbleSize.y * 0.5f + kBubbleTextOffset.y,
                                          -kBubbleLift - 0.1f});
    auto* text = label->AddComponent<eng::WorldText>();
    text->size = 0.8f;
    text->color = ui_kit::kCaption;
    text->sortingOrder = kBubbleTextOrder;
    dialog->dialogText = text;
}

}  // namespace

void RegisterGuideTemplates(eng::Assets& assets) {
    assets.RegisterTemplate("UI/" + std::string(GuideManager::kGuideScreen), BuildGuide);
    assets.RegisterTemplate(std::string(GuideUtils::kDialogTemplate), BuildDialog);
}

}  // namespace spinhole
