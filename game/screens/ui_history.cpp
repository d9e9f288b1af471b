/*
 * Fills three record texts from the live player record on opening and again whenever RefreshTexts
 * is called, so a language switch takes the same path as an open. Without a player manager a
 * default-constructed record supplies the numbers, and a text missing from the template is
 * skipped.
 */
#include "game/screens/ui_history.h"

#include <cmath>
#include <cstdint>

#include "game/foundation/texts.h"
#include "game/progress/player_manager.h"
#include "game/replay/replay_watch.h"
#include "game/screens/screen_text.h"

namespace spinhole {
namespace {

// The distance as a whole number; a value that is not a finite number shows as 0.
int64_t WholeDistance(float height) {
    // Converting NaN or infinity to an integer is undefined behaviour, so this check has to come
    // before the cast.
    if (!std::isfinite(height)) return 0;
    // Rounds down rather than toward zero: 12.9 gives 12, and -0.5 gives -1.
    return static_cast<int64_t>(std::floor(static_cast<double>(height)));
}

}  // namespace

UIHistory::UIHistory() {
    RegisterHandler("OnBtnWatchBestClick", [this] { OnBtnWatchBestClick(); });
    SetBackAction([this] { CloseUI(); });
}

void UIHistory::OnBtnWatchBestClick() {
    replay::WatchBestRun();
}

void UIHistory::OnOpen(const std::any&) {
    if (eng::GameObject* button = watchBestBtn.get()) button->SetActive(replay::CanWatchBestRun());
    RefreshTexts();
}

void UIHistory::RefreshTexts() {
    const PlayerData defaults;
    const PlayerData& data =
        PlayerManager::HasInstance() ? PlayerManager::instance()->playerData() : defaults;
    if (eng::Text* t = highScore.get())
        t->text = FormatText(Tr("history.high_score"), {data.highScore});
    if (eng::Text* t = highHeight.get())
        t->text = FormatText(Tr("history.high_height"), {WholeDistance(data.maxHeight)});
    if (eng::Text* t = highLevel.get())
        t->text = FormatText(Tr("history.high_level"), {data.maxLevel});
}

}  // namespace spinhole
