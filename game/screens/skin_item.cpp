/*
 * Binds a grid cell to one skin and keeps its look in step with the screen and the shop data. Init
 * stores the references first, then runs the refresh steps that read them; later events rerun just
 * the selection or the lock part. A touch does not change the cell directly: it emits SelectSkin,
 * and the mark follows when the cell's own subscription hears that event.
 */
#include "game/screens/skin_item.h"

#include "engine/assets/assets.h"
#include "engine/core/transform.h"
#include "engine/ui/color_utility.h"
#include "game/progress/shop_ball_data.h"
#include "game/progress/shop_manager.h"
#include "game/screens/ui_skin.h"

namespace spinhole {

void SkinItem::Init(const std::string& id, const TShopConfig* c, UISkin* ui) {
    skinId_ = id;
    config = c;
    uiSkin = ui;
    // Kept as a pointer, so RefreshUnlock reads the state as it is at that moment; without a
    // manager it is null and the cell shows as locked.
    shopBallData =
        ShopManager::HasInstance() ? &ShopManager::instance()->GetShopBallData(id) : nullptr;
    RefreshView();
    RefreshSelect();
    RefreshUnlock();
}

void SkinItem::OnItemTouch() {
    UISkin* screen = uiSkin.get();
    if (screen && screen->curSkinId() == skinId_) return;
    if (GameEvents::HasInstance())
        GameEvents::instance()->Emit(GameEventType::SelectSkin, {skinId_});
}

void SkinItem::SetGameObjSiblingIndex(int order) {
    transform()->SetSiblingIndex(order);
}

void SkinItem::OnEnable() {
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->AddEvent(GameEventType::SelectSkin, {this, &SkinItem::OnSelectSkin});
    GameEvents::instance()->AddEvent(GameEventType::UnlockSkin, {this, &SkinItem::OnUnlockSkin});
}

void SkinItem::OnDisable() {
    if (!GameEvents::HasInstance()) return;
    GameEvents::instance()->RemoveEvent(GameEventType::SelectSkin, {this, &SkinItem::OnSelectSkin});
    GameEvents::instance()->RemoveEvent(GameEventType::UnlockSkin, {this, &SkinItem::OnUnlockSkin});
}

void SkinItem::OnSelectSkin() {
    // Runs whichever skin was chosen, so the cell selected before drops its mark as well.
    RefreshSelect();
}

void SkinItem::OnUnlockSkin(const GameEventPayload& payload) {
    if (PayloadText(payload, 0) == skinId_) RefreshUnlock();
}

void SkinItem::RefreshView() {
    StartCoroutine(RefreshIcon());
    RefreshFrameColor();
}

eng::Routine SkinItem::RefreshIcon() {
    eng::Image* icon = iconImage.get();
    if (!icon) co_return;
    // Transparent until the picture has arrived, so the template's own picture does not show
    // meanwhile.
    icon->SetAlpha(0.0f);
    if (!config || config->imgPath.empty()) co_return;  // the icon stays invisible
    auto request = eng::Resources::LoadAsync(std::string(kIconFolder) + config->imgPath);
    while (!request->isDone) co_await eng::NextFrame{};
    // Fetched again, because the image may have been destroyed during the frames spent waiting.
    icon = iconImage.get();
    if (!icon) co_return;
    icon->SetPicture(dynamic_cast<eng::PictureAsset*>(request->asset.get()));
    // White brings the alpha back to full and leaves the picture untinted.
    icon->color = eng::Color::White();
}

void SkinItem::RefreshFrameColor() {
    if (!config) return;
    // The table's colours are written without the leading "#", so it is added for the parser; a
    // text that does not parse leaves the image's colour as it was.
    eng::Color color;
    if (eng::Image* frame = frameImage.get();
        frame && eng::ColorUtility::TryParseHtmlString("#" + config->frameColor, color))
        frame->color = color;
    if (eng::Image* select = selectImage.get();
        select && eng::ColorUtility::TryParseHtmlString("#" + config->selectImgColor, color))
        select->color = color;
}

void SkinItem::RefreshSelect() {
    const UISkin* screen = uiSkin.get();
    if (eng::Image* select = selectImage.get())
        select->gameObject()->SetActive(screen && screen->curSkinId() == skinId_);
}

void SkinItem::RefreshUnlock() {
    // Two flags give the look: not unlockable shows the locks and no dot, unlockable but
    // unconfirmed shows the dot alone, and unlockable and confirmed shows neither.
    const bool confirmed = shopBallData && shopBallData->isUnlock;
    const bool canUnlock = shopBallData && shopBallData->CheckCanUnlock();
    for (const auto& lock : lockImageList)
        if (eng::GameObject* go = lock.get()) go->SetActive(!canUnlock);
    isUnlock_ = canUnlock;
    if (eng::GameObject* dot = redPoint.get()) dot->SetActive(canUnlock && !confirmed);
}

}  // namespace spinhole
