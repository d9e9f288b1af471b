#include "game/foundation/game_events.h"

#include <algorithm>

#include "engine/core/log.h"

namespace spinhole {

std::string_view GameEventTypeName(GameEventType type) {
    // The order must match the enumerators' values, since the value is the index.
    static constexpr std::array<std::string_view, kGameEventTypeCount> kNames = {
        "OnCollider",   "OnPickProp",   "AddScore",   "AddRound",   "AddLevel",
        "GamePrestart", "GameStart",    "GameEnd",    "GamePause",  "GameResume",
        "ShowSkinBall", "HideSkinBall", "SelectSkin", "UnlockSkin", "UnlockSkinWatchAd",
        "GuideStart",   "GuideEnd"};
    // Going through uint32_t makes a negative value huge, so one bound check covers both ends: -1
    // becomes 4294967295 and gives "?".
    const auto index = static_cast<size_t>(static_cast<uint32_t>(type));
    return index < kNames.size() ? kNames[index] : std::string_view("?");
}

int32_t PayloadInt(const GameEventPayload& payload, size_t index, int32_t fallback) {
    if (index >= payload.size()) return fallback;
    const auto* value = std::get_if<int32_t>(&payload[index]);
    return value ? *value : fallback;
}

const std::string& PayloadText(const GameEventPayload& payload, size_t index) {
    // Static, so the reference returned for a missing text stays valid after the call.
    static const std::string kEmpty;
    if (index >= payload.size()) return kEmpty;
    const auto* value = std::get_if<std::string>(&payload[index]);
    return value ? *value : kEmpty;
}

glm::vec3 PayloadPosition(const GameEventPayload& payload, size_t index, glm::vec3 fallback) {
    if (index >= payload.size()) return fallback;
    const auto* value = std::get_if<glm::vec3>(&payload[index]);
    return value ? *value : fallback;
}

std::shared_ptr<GameEvents::HandlerList>* GameEvents::ListOf(GameEventType key) {
    const auto index = static_cast<size_t>(static_cast<uint32_t>(key));
    return index < eventDict.size() ? &eventDict[index] : nullptr;
}

GameEvents::HandlerList& GameEvents::WritableList(std::shared_ptr<HandlerList>& list) {
    if (!list)
        list = std::make_shared<HandlerList>();
    else if (list.use_count() > 1)
        list = std::make_shared<HandlerList>(*list);
    return *list;
}

void GameEvents::AddEvent(GameEventType key, const GameEventHandler& action) {
    if (!action) {
        eng::Log::Warning("AddEvent action == null");
        return;
    }
    auto* list = ListOf(key);
    if (!list || tornDown_) return;
    HandlerList& handlers = WritableList(*list);
    // Owners destroyed without unsubscribing would otherwise pile up in long-lived lists.
    std::erase_if(handlers, [](const GameEventHandler& h) { return !h.OwnerAlive(); });
    handlers.push_back(action);
}

void GameEvents::RemoveEvent(GameEventType key, const GameEventHandler& action) {
    if (!action) {
        eng::Log::Warning("RemoveEvent action == null");
        return;
    }
    auto* list = ListOf(key);
    if (!list || !*list) return;
    const auto& current = **list;
    // Searching first avoids copying the list when there is nothing to remove. The search is
    // repeated below because WritableList may have put another vector in the slot, where this
    // iterator would not belong.
    if (std::find(current.begin(), current.end(), action) == current.end()) return;
    HandlerList& handlers = WritableList(*list);
    handlers.erase(std::find(handlers.begin(), handlers.end(), action));
}

void GameEvents::Emit(GameEventType key, const GameEventPayload& param) {
    if (emitObserverSlot()) emitObserverSlot()(key, param);
    auto* list = ListOf(key);
    if (!list || !*list) return;
    // Hold the list as it is now: changes made by the handlers land in a copy.
    const std::shared_ptr<const HandlerList> snapshot = *list;
    for (const GameEventHandler& handler : *snapshot) {
        if (tornDown_) return;  // a handler tore the scene (and this bus) down
        if (handler.OwnerAlive()) handler(param);
    }
}

void GameEvents::OnDestroyIns() {
    // Dropping the lists is enough: an emission under way holds its own share of one and
    // walks it to the torn-down check; clearing it under that walk would pull the
    // elements from beneath its iterator.
    for (auto& list : eventDict) list.reset();
    tornDown_ = true;
}

}  // namespace spinhole
