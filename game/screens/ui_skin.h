#pragma once
// The skin screen: a grid with one cell per row of "ShopConfig" (cells that can be unlocked
// first), the current skin's name and, while it is locked, two unlock panels: the progress
// towards its record condition and the progress towards its ad count with a watch-ad
// button. Touching a cell makes it the screen's current skin; a skin that can be unlocked is
// confirmed then, and an unlocked one becomes the player's skin. A locked skin is previewed
// without becoming the player's skin.
//
// Open: preload an ad, take the player's skin as the current one, show the preview balls
// (ShowSkinBall), refresh, subscribe to SelectSkin and UnlockSkin, then build the cells (so
// the screen hears every selection before the cells do) and sort them. Close: hide the
// preview (HideSkinBall) and unsubscribe; the cells go with the screen.

#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/foundation/game_events.h"
#include "game/screens/ui_base.h"
#include "game/telemetry/tk_event_params.h"

namespace spinhole {

class ShopBallData;
class SkinItem;
struct PlayerData;

class UISkin : public UIBase {
public:
    UISkin();

    // Set in the template.
    eng::Ref<eng::Template> skinItemPrefab;  // one cell, carrying a SkinItem
    eng::Ref<eng::Text> skinName;
    eng::Transform* skinItemContent = nullptr;  // the grid; children laid out in child order
    eng::Ref<eng::GameObject> btnLayout;        // the two unlock panels
    eng::Ref<eng::Text> conditionUnlockText;
    eng::Ref<eng::Text> watchAdUnlockText;

    void OnOpen(const std::any& uiData) override;
    void RefreshTexts() override;
    void OnClose() override;

    // Back button: closes this screen, then opens the main menu.
    void OnBtnBackClick();
    // Watch-ad button: one rewarded video towards the current skin's ad count.
    void OnWatchAdUnlock();

    const std::string& curSkinId() const { return curSkinId_; }
    // The live cells in display order.
    std::vector<SkinItem*> skinItems() const;

private:
    void OnSelectSkin(const GameEventPayload& payload);
    void OnUnlockSkin();
    void Subscribe(bool on);

    void RefreshView();
    void RefreshName();
    void RefreshBtn();
    void InitSkinItem();
    void ClearSkinItems();
    void SortUnlockList();
    void OnWatchAdResult(bool result, const std::string& skinId, const TKEventParams& params);

    const PlayerData* playerData = nullptr;
    std::string curSkinId_;
    ShopBallData* curShopBallData = nullptr;
    std::vector<eng::Ref<SkinItem>> skinItemList;
};

}  // namespace spinhole
