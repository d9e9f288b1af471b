/*
 * Shows a grid of skins with the details of the selected one, and lets the player wear or unlock
 * them. A SelectSkin event sets curSkinId_, RefreshView looks up its shop entry, and RefreshName
 * and RefreshBtn draw from that entry. RefreshBtn does more than draw: it also unlocks the entry
 * once its conditions are met. An UnlockSkin event updates the cells and sorts them again. OnOpen
 * subscribes to both events and OnClose unsubscribes, so the two must stay paired.
 */
#include "game/screens/ui_skin.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/ads/ads_manager.h"
#include "game/foundation/csv_manager.h"
#include "game/foundation/texts.h"
#include "game/progress/player_manager.h"
#include "game/progress/shop_ball_data.h"
#include "game/progress/shop_manager.h"
#include "game/progress/shop_unlock_type.h"
#include "game/screens/screen_services.h"
#include "game/screens/screen_text.h"
#include "game/screens/skin_item.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_message.h"

namespace spinhole {
namespace {

void Emit(GameEventType type, const GameEventPayload& payload = {}) {
    if (GameEvents::HasInstance()) GameEvents::instance()->Emit(type, payload);
}

}  // namespace

UISkin::UISkin() {
    RegisterHandler("OnBtnBackClick", [this] { OnBtnBackClick(); });
    SetBackAction([this] { OnBtnBackClick(); });
    RegisterHandler("OnWatchAdUnlock", [this] { OnWatchAdUnlock(); });
}

void UISkin::OnOpen(const std::any&) {
    if (AdsManager::HasInstance()) AdsManager::instance()->LoadRewardVideo();
    playerData = PlayerManager::HasInstance() ? &PlayerManager::instance()->playerData() : nullptr;
    // Starts on the skin the player is wearing, or on a new record's default without a player
    // manager.
    curSkinId_ = playerData ? playerData->ballId : PlayerData{}.ballId;
    Emit(GameEventType::ShowSkinBall);
    // May unlock the skin on show, so it runs before the cells are built.
    RefreshView();
    // Subscribes before InitSkinItem creates the cells; OnUnlockSkin is written for that order.
    Subscribe(true);
    InitSkinItem();
    SortUnlockList();
}

void UISkin::OnClose() {
    Emit(GameEventType::HideSkinBall);
    Subscribe(false);
}

void UISkin::Subscribe(bool on) {
    if (!GameEvents::HasInstance()) return;
    GameEvents& events = *GameEvents::instance();
    // Both handlers are built anew on every call from the same object and method, so removal
    // relies on them matching the ones added earlier.
    const GameEventHandler select{this, &UISkin::OnSelectSkin};
    const GameEventHandler unlock{this, &UISkin::OnUnlockSkin};
    if (on) {
        events.AddEvent(GameEventType::SelectSkin, select);
        events.AddEvent(GameEventType::UnlockSkin, unlock);
    } else {
        events.RemoveEvent(GameEventType::SelectSkin, select);
        events.RemoveEvent(GameEventType::UnlockSkin, unlock);
    }
}

void UISkin::OnBtnBackClick() {
    CloseUI();
    OpenScreen("UIMain");
}

void UISkin::OnWatchAdUnlock() {
    if (!curShopBallData) return;
    eng::Log::Info("Watch Ad");
    TKEventParams params = curShopBallData->GetTKEventData();
    SendTKEvent(TKCustomEventId::clickSkinItemUnlockBtn, params);
    // The id is copied because the selection can change while the ad runs. If skin A is asked for
    // and B is then selected, the answer still counts for A. The Ref turns null if the screen has
    // gone by then.
    AdsManager::AdCallback answer = [self = eng::Ref<UISkin>(this), id = curSkinId_, params](
                                        bool result, int) {
        if (UISkin* screen = self.get()) screen->OnWatchAdResult(result, id, params);
    };
    // Without an ad manager there is no video: answered at once as failed.
    if (AdsManager::HasInstance())
        AdsManager::instance()->ShowRewardVideo(std::move(answer));
    else
        answer(false, AdsManager::kNoAdNetwork);
}

void UISkin::OnWatchAdResult(bool result, const std::string& skinId, const TKEventParams& params) {
    if (result) {
        SendTKEvent(TKCustomEventId::clickSkinItemUnlockBtnSuccess, params);
        // The ad was watched for the skin shown when it was asked for.
        if (ShopManager::HasInstance()) ShopManager::instance()->AddWatchAdTimes(skinId);
        // Works on the skin selected now, which need not be the one just credited.
        RefreshBtn();
        return;
    }
    eng::Log::Info("看广告失败");
    SendTKEvent(TKCustomEventId::clickSkinItemUnlockBtnFail, params);
    if (UIManager::HasInstance())
        UIManager::instance()->OpenUIMore("UIMessage", MessageKey{"skin.ad_failed"});
}

std::vector<SkinItem*> UISkin::skinItems() const {
    std::vector<SkinItem*> items;
    for (const auto& item : skinItemList)
        if (SkinItem* live = item.get()) items.push_back(live);
    return items;
}

void UISkin::OnSelectSkin(const GameEventPayload& payload) {
    const std::string& id = PayloadText(payload, 0);
    // An event without an id leaves the selection as it was.
    if (id.empty()) return;
    curSkinId_ = id;
    RefreshView();
    if (!curShopBallData) return;
    // Tested after RefreshView, which may have just unlocked the skin, so one earned at this
    // moment is worn at once. A locked skin is shown with its conditions but not worn.
    if (curShopBallData->isUnlock && PlayerManager::HasInstance())
        PlayerManager::instance()->SelectBallSkin(id);
    SendTKEvent(TKCustomEventId::clickSkinItem, curShopBallData->GetTKEventData());
}

// The screen hears UnlockSkin before the cells do, so the cells' states are refreshed here
// first: sorting on their stale states would leave the unlocked skin behind locked ones.
void UISkin::OnUnlockSkin() {
    for (const auto& ref : skinItemList)
        if (SkinItem* item = ref.get()) item->RefreshUnlock();
    SortUnlockList();
}

void UISkin::RefreshView() {
    // Keeps the address of the shop's own entry, so later reads see its current counts and state
    // without another lookup.
    curShopBallData = ShopManager::HasInstance()
                          ? &ShopManager::instance()->GetShopBallData(curSkinId_)
                          : nullptr;
    RefreshName();
    RefreshBtn();
}

void UISkin::RefreshName() {
    eng::Text* name = skinName.get();
    if (!name || !curShopBallData) return;
    if (const TShopConfig* row = curShopBallData->GetConfig())
        name->text = ConfigText("ShopConfig", row->id, "name", row->name);
}

void UISkin::RefreshBtn() {
    if (!curShopBallData) return;
    ShopBallData& entry = *curShopBallData;
    // The unlock must come before isUnlock is read below, so that the panel and texts follow the
    // new state in this same pass.
    if (entry.CheckCanUnlock() && ShopManager::HasInstance())
        ShopManager::instance()->SetBallUnlock(entry.id, true);
    if (eng::GameObject* panels = btnLayout.get()) panels->SetActive(!entry.isUnlock);
    // The unlock texts keep their old content here, which does not show because their panel was
    // just switched off.
    if (entry.isUnlock) return;
    const TShopConfig* row = entry.GetConfig();
    if (!row) return;
    const PlayerData records = playerData ? *playerData : PlayerData{};
    if (eng::Text* condition = conditionUnlockText.get()) {
        // Gives the player's record first and the target second: a highest level of 4 against a
        // target of 10 passes 4 and 10. A type outside these three cases leaves the previous text
        // in place.
        switch (static_cast<ShopUnlockType>(row->unlockType)) {
            case ShopUnlockType::Level:
                condition->text =
                    FormatText(Tr("skin.level"), {records.maxLevel, row->unlockParam});
                break;
            case ShopUnlockType::Round:
                condition->text =
                    FormatText(Tr("skin.round"), {records.maxRound, row->unlockParam});
                break;
            case ShopUnlockType::Score:
                condition->text =
                    FormatText(Tr("skin.score"), {records.highScore, row->unlockParam});
                break;
        }
    }
    if (eng::Text* ads = watchAdUnlockText.get())
        ads->text = FormatText(Tr("skin.watch_ad"), {entry.watchAdTimes, row->watchAdTimeUnlock});
}

void UISkin::InitSkinItem() {
    ClearSkinItems();
    const eng::Template* prefab = skinItemPrefab.get();
    if (!prefab || !skinItemContent) return;
    const auto& table =
        CSVManager::instance().GetCSVAllLine<TShopConfig>(ShopBallData::kConfigTable);
    // Bound by reference, so the address given to Init is that of the row in the table and not of
    // a copy that ends with each turn of the loop.
    for (const auto& [id, row] : table) {
        eng::GameObject* cell = eng::Engine::Get().Instantiate(*prefab, skinItemContent);
        auto* item = cell->GetComponent<SkinItem>();
        if (!item) {
            eng::Log::Warning("skin cell template without a SkinItem");
            eng::Engine::Get().Destroy(cell);
            // Every cell comes from the same template, so the remaining rows would fail in the
            // same way. This happens at the first row, with the list still empty and nothing to
            // sort.
            return;
        }
        item->Init(id, &row, this);
        skinItemList.push_back(item);
    }
    SortUnlockList();
}

// A re-open builds the grid again: the old cells leave it at once (switched off, so they
// stop listening and take no cell) and are destroyed at the end of the frame.
void UISkin::ClearSkinItems() {
    for (const auto& ref : skinItemList) {
        SkinItem* item = ref.get();
        if (!item) continue;
        item->gameObject()->SetActive(false);
        eng::Engine::Get().Destroy(item->gameObject());
    }
    skinItemList.clear();
}

void UISkin::SortUnlockList() {
    // Dead Refs go first, because the comparison and the loop below use the cells without checking
    // them.
    std::erase_if(skinItemList, [](const eng::Ref<SkinItem>& item) { return !item; });
    // Cells that can be unlocked first; the table's order among equals.
    std::stable_sort(skinItemList.begin(), skinItemList.end(),
                     [](const eng::Ref<SkinItem>& a, const eng::Ref<SkinItem>& b) {
                         // True only for an unlocked cell against a locked one, so equal cells
                         // keep their order. Four cells with the second and fourth unlocked come
                         // out as 2, 4, 1, 3.
                         return a->isUnlock() && !b->isUnlock();
                     });
    // Indexes are handed out from the front, so placing a cell does not disturb those already
    // placed before it.
    for (size_t i = 0; i < skinItemList.size(); ++i)
        skinItemList[i]->SetGameObjSiblingIndex(static_cast<int>(i));
}

void UISkin::RefreshTexts() {
    // Before the first open there is no entry, so a language switch then has nothing to redraw.
    if (curShopBallData) RefreshView();
}

}  // namespace spinhole
