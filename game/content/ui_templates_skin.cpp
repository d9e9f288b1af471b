// Templates of the skin screen and of its grid cell.
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/audio/sound_cues.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_screen_templates.h"
#include "game/screens/skin_item.h"
#include "game/screens/ui_skin.h"

namespace spinhole {
namespace {

namespace ui = eng::ui;
using namespace ui_kit;
using eng::GameObject;

// Used both to register the cell's template and to load it for the skin screen, so the two cannot
// drift apart.
constexpr const char* kSkinItemPath = "UI/SkinItem";
// Shared by the cell's own root and the grid that lays the cells out.
const glm::vec2 kCellSize{180.0f, 180.0f};

// One cell: the selection highlight behind the frame, the frame, the icon, the lock over a
// dimmed icon, and the red dot. The whole cell is the touch area.
void BuildSkinItem(GameObject& root) {
    ui::Place(root, ui::Fixed(ui::kCenter, {0, 0}, kCellSize));
    eng::Image* hitArea = root.AddComponent<eng::Image>();
    // Alpha 0 makes this image invisible, yet it spans the whole cell and is there to take the
    // touches; the decorations above it have raycastTarget switched off further down.
    hitArea->color = {1, 1, 1, 0};
    auto* button = root.AddComponent<eng::Button>();
    auto* item = root.AddComponent<SkinItem>();

    // Creation order is draw order, so the highlight comes first. The frame is inset by 10, which
    // leaves the highlight showing as a rim 10 wide.
    item->selectImage = ui::MakeImage(root, "SelectImage", ui::Stretch(), kAccent);
    item->frameImage = ui::MakeImage(root, "FrameImage", ui::Stretch(10.0f), eng::Color::White());
    // The button's feedback goes to the frame, because the image on the root cannot be seen.
    button->targetGraphic = item->frameImage.get();
    eng::Image* inner =
        ui::MakeImage(root, "Inner", ui::Stretch(20.0f), {0.09f, 0.10f, 0.17f, 1.0f});
    // The roundings shrink, 44, 38, 30, as the insets grow, 0, 10, 20, so the nested corners
    // follow each other.
    MakeRounded(item->selectImage.get(), 44.0f, 0.3f, false);
    MakeRounded(item->frameImage.get(), 38.0f, 0.8f, true);
    MakeRounded(inner, 30.0f, -0.0f, false);
    eng::Image* icon = ui::MakeImage(root, "IconImage", ui::Stretch(32.0f), eng::Color::White());
    icon->preserveAspect = true;
    item->iconImage = icon;
    // Has the same inset and rounding as Inner, so it dims exactly that area, and it is made after
    // the icon so as to lie over it.
    eng::Image* shade = ui::MakeImage(root, "LockShade", ui::Stretch(20.0f), {0, 0, 0.03f, 0.55f});
    MakeRounded(shade, 30.0f, 0.0f, false);
    eng::Image* lock = MakeLockIcon(root, "LockImage", ui::Fixed(ui::kCenter, {0, 0}, {84, 84}));
    // Shade and lock are kept in one list because they belong to the same locked state.
    item->lockImageList = {shade->gameObject(), lock->gameObject()};
    item->redPoint =
        MakeRedDot(root, "RedPoint", ui::Fixed(ui::kTopRight, {-14, -14}, {46, 46}))->gameObject();
    for (eng::Image* decor : {item->selectImage.get(), item->frameImage.get(), icon, shade})
        decor->raycastTarget = false;
    // The lambda holds a Ref instead of the raw pointer, and get() is checked before the call, so
    // a click that comes when the item is gone skips OnItemTouch. The sound plays in either case.
    button->onClick.AddListener([cell = eng::Ref<SkinItem>(item)] {
        if (SkinItem* live = cell.get()) live->OnItemTouch();
        sound::Play(sound::kClick);
    });
}

void BuildSkin(GameObject& root) {
    ui::Place(root, ui::Stretch());
    auto* screen = root.AddComponent<UISkin>();
    // The template is fetched while the screen is being built, so the cell's path has to be
    // registered by then; RegisterSkinScreenTemplates registers the two together.
    screen->skinItemPrefab = eng::Resources::Load<eng::Template>(kSkinItemPath);

    // The skin's name shares the top bar with the back button, above the preview's hole.
    MakeScreenButton(root, "BtnBack", "skin.back", ui::Fixed(ui::kTopLeft, {175, -110}, {320, 140}),
                     kNeutral, screen, "OnBtnBackClick", 56, kIconHome);
    screen->skinName =
        MakeLabel(root, "SkinName", "", 72, ui::Fixed(ui::kTop, {0, -110}, {420, 140}));

    // The two unlock panels, shown while the current skin is locked.
    GameObject* panels =
        ui::MakeRect(root, "BtnLayout", ui::Fixed(ui::kBottom, {0, 790}, {1000, 230}))
            ->gameObject();
    // In the 1000 wide holder this panel spans 5 to 475 and the ad button 525 to 995, so they
    // stand side by side with a gap of 50.
    eng::Image* condition = ui::MakeImage(*panels, "ConditionUnlock",
                                          ui::Fixed(ui::kLeft, {240, 0}, {470, 220}), kPanel);
    MakeRounded(condition, 60.0f, 0.4f);
    condition->raycastTarget = false;
    screen->conditionUnlockText =
        MakeLabel(*condition->gameObject(), "ConditionUnlockText", "", 54, ui::Stretch(8.0f));
    eng::Button* watchAd = ui::MakeButton(*panels, "BtnWatchAdUnlock",
                                          ui::Fixed(ui::kRight, {-240, 0}, {470, 220}), kPrimary);
    MakeRounded(watchAd->gameObject()->GetComponent<eng::Image>(), 60.0f);
    BindHandler(watchAd, screen, "OnWatchAdUnlock");
    eng::Image* video =
        ui::MakeImage(*watchAd->gameObject(), "Icon", ui::Fixed(ui::kLeft, {75, 0}, {90, 90}),
                      kCaption, kIconVideo);
    video->preserveAspect = true;
    video->raycastTarget = false;
    screen->watchAdUnlockText = ui::AddLabel(*watchAd->gameObject(), "", 50, kCaption);
    // AddLabel has already placed the text, so this overrides its area. The icon is centred at 75
    // and 90 wide, ending at 120; the text starts at 125 to clear it and stops 20 short of the
    // right edge.
    ui::Place(*screen->watchAdUnlockText->gameObject(),
              ui::Span(ui::kBottomLeft, ui::kTopRight, {125, 0}, {-20, 0}));
    // The screen gets the common holder, so both unlock panels can be switched with one object.
    screen->btnLayout = panels;

    // The grid: two rows of five cells at the bottom of the screen.
    GameObject* gridPanel =
        MakePanel(root, "GridPanel", ui::Fixed(ui::kBottom, {0, 330}, {1040, 520}));
    GameObject* content =
        ui::MakeRect(*gridPanel, "SkinItemContent", ui::Stretch(16.0f))->gameObject();
    auto* grid = content->AddComponent<eng::GridLayoutGroup>();
    // Five cells of 180 with four gaps of 20 take 980 in width, and two rows with a gap of 24 take
    // 384 in height, which fits the 1040 by 520 panel. Check these sums when changing the cell
    // size or the spacing.
    grid->cellSize = kCellSize;
    grid->spacing = {20.0f, 24.0f};
    grid->constraintCount = 5;
    grid->childAlignment = eng::TextAnchor::MiddleCenter;
    // No cells are made here; the screen gets this transform as the place to put them.
    screen->skinItemContent = content->transform();
}

}  // namespace

void RegisterSkinScreenTemplates(eng::Assets& assets) {
    assets.RegisterTemplate(kSkinItemPath, BuildSkinItem);
    assets.RegisterTemplate("UI/UISkin", BuildSkin);
}

}  // namespace spinhole
