#pragma once
// The tutorial step in progress: which step, whether it has ended, and its "GuideConfig" row
// (none when the table has no row for it).

#include <string_view>

#include "game/foundation/config_records.h"
#include "game/tutorial/guide_id.h"

namespace spinhole {

class GuideData {
public:
    static constexpr std::string_view kConfigTable = "GuideConfig";

    GuideId curId() const { return curId_; }
    bool isEnd = false;

    // Starts over as step `id`: its row (looked up by the step's value in decimal), not ended.
    void Init(GuideId id);
    void EndGuide() { isEnd = true; }
    // The row's tip and bubble texts; empty without a row.
    std::string_view GetDesc() const;
    std::string_view GetItemDesc() const;
    const TGuideConfig* GetConfig() const { return _config; }

private:
    GuideId curId_ = GuideId::TouchAndSpinBall;
    const TGuideConfig* _config = nullptr;  // owned by the process-wide table cache
};

}  // namespace spinhole
