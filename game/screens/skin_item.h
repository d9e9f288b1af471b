#pragma once
// One cell of the skin screen's grid: the skin's icon (loaded asynchronously), its frame and
// selection colours from its table row, the lock while it cannot be unlocked, and a red dot
// while it can be unlocked but is not confirmed. Touching it selects the skin, unless the
// screen shows that skin already.
//
// While enabled it listens to SelectSkin (refreshes its selection mark; the screen, which
// subscribed before creating the cells, has already taken the new skin) and UnlockSkin
// (refreshes its lock when the id is its own).

#include <string>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/foundation/config_records.h"
#include "game/foundation/game_events.h"

namespace spinhole {

class ShopBallData;
class UISkin;

class SkinItem : public eng::Component {
public:
    static constexpr const char* kIconFolder = "Texture/Ball/";

    // Set in the cell template.
    eng::Ref<eng::Image> iconImage;
    eng::Ref<eng::Image> frameImage;
    eng::Ref<eng::Image> selectImage;
    eng::Ref<eng::GameObject> redPoint;
    std::vector<eng::Ref<eng::GameObject>> lockImageList;

    // Binds the cell to skin `id` with its row `c`, owned by screen `ui`, and shows it.
    void Init(const std::string& id, const TShopConfig* c, UISkin* ui);
    // The cell's button: selects this skin unless the screen already shows it.
    void OnItemTouch();
    // Moves the cell to position `order` among the grid's children.
    void SetGameObjSiblingIndex(int order);

    // Shows the lock and the red dot as the skin's state is now; also what the sort reads.
    void RefreshUnlock();

    const std::string& skinId() const { return skinId_; }
    // Whether the skin can be unlocked now (what the grid's sort uses).
    bool isUnlock() const { return isUnlock_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSelectSkin();
    void OnUnlockSkin(const GameEventPayload& payload);

    void RefreshView();
    eng::Routine RefreshIcon();
    void RefreshFrameColor();
    void RefreshSelect();

    std::string skinId_;
    const TShopConfig* config = nullptr;
    ShopBallData* shopBallData = nullptr;
    eng::Ref<UISkin> uiSkin;
    bool isUnlock_ = false;
};

}  // namespace spinhole
