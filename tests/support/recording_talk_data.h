#pragma once
// An analytics manager that records every custom event before passing it on to the SDK, as
// the game does, so that tests can compare what was sent.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/telemetry/talk_data_manager.h"

namespace spinhole::testing_support {

class RecordingTalkData : public TalkDataManager {
public:
    std::vector<std::pair<std::string, TKEventParams>> events;
    void SendCustomEvent(std::string_view eventId,
                         const std::optional<TKEventParams>& param) override {
        events.emplace_back(std::string(eventId), param.value_or(TKEventParams{}));
        TalkDataManager::SendCustomEvent(eventId, param);
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& e : events) ids.push_back(e.first);
        return ids;
    }
};

}  // namespace spinhole::testing_support
