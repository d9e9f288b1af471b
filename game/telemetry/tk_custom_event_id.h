/*
 * Gives each reported action a compile-time view of a literal, which stays valid for the whole
 * program. Changing a text makes it a different event for the service, while renaming a constant
 * changes nothing there.
 */
#pragma once
// The analytics event ids. Each id is also the event's name at the analytics service.

#include <string_view>

namespace spinhole {

struct TKCustomEventId {
    static constexpr std::string_view clickRecordBtn = "最新记录按钮";
    static constexpr std::string_view clickSkinBtn = "皮肤按钮";
    static constexpr std::string_view clickSettingBtn = "设置按钮";
    static constexpr std::string_view clickPlayBtn = "开始按钮";
    static constexpr std::string_view relife = "复活界面复活";
    // The ad shown for a revive reports its outcome under ids of its own, apart from the choice to
    // revive.
    static constexpr std::string_view relifeSuccess = "复活看广告成功";
    static constexpr std::string_view relifeFail = "复活看广告失败";
    static constexpr std::string_view noRelife = "复活界面不复活";
    static constexpr std::string_view restart = "结束界面重开";
    static constexpr std::string_view restartHome = "结束界面到主页";
    static constexpr std::string_view gameOver = "游戏结束";
    static constexpr std::string_view clickSkinItem = "选择皮肤";
    static constexpr std::string_view clickSkinItemUnlockBtn = "皮肤解锁按钮";
    static constexpr std::string_view clickSkinItemUnlockBtnSuccess = "皮肤解锁看广告成功";
    static constexpr std::string_view clickSkinItemUnlockBtnFail = "皮肤解锁看广告失败";
};

}  // namespace spinhole
