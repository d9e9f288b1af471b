#pragma once
// The config records, one per table under "Config/". Field names are the tables' column
// names; fields are filled in this declaration order. A text field with no cell stays empty
// (the tables' "null"), numbers stay 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "game/foundation/record_fields.h"

namespace spinhole {

// One kind of field ball (table "BallConfig"). The id's beginning gives the kind: "score",
// "barrier" or "prop".
struct TBallConfig {
    std::string id;
    std::string itemtype;     // carried, not read by the game
    std::string prefab_name;  // template "Ball/<prefab_name>", also the ball's pool name
    std::string description;  // carried, not read by the game
    float movableMin = 0;     // move speed bounds
    float movableMax = 0;
    float rotatableMin = 0;  // spin speed bounds, degrees per second
    float rotatableMax = 0;
    float rangeMin = 0;  // spawn height bounds
    float rangeMax = 0;
    int32_t duration = 0;          // carried, not read by the game
    int32_t level_limits = 0;      // first level that draws this kind
    int32_t level_limits_end = 0;  // last level that draws it; 0: no last level
    int32_t score = 0;
    float weight = 0;  // 0 keeps the kind out of the draws
    float scale_min = 0;
    float scale_max = 0;

    static constexpr std::string_view kTypeName = "TBallConfig";
    static constexpr auto Fields() {
        using R = TBallConfig;
        return std::make_tuple(
            Field("id", &R::id), Field("itemtype", &R::itemtype),
            Field("prefab_name", &R::prefab_name), Field("description", &R::description),
            Field("movableMin", &R::movableMin), Field("movableMax", &R::movableMax),
            Field("rotatableMin", &R::rotatableMin), Field("rotatableMax", &R::rotatableMax),
            Field("rangeMin", &R::rangeMin), Field("rangeMax", &R::rangeMax),
            Field("duration", &R::duration), Field("level_limits", &R::level_limits),
            Field("level_limits_end", &R::level_limits_end), Field("score", &R::score),
            Field("weight", &R::weight), Field("scale_min", &R::scale_min),
            Field("scale_max", &R::scale_max));
    }
};

// One skin (table "ShopConfig"). Skin "1" is the fallback skin.
struct TShopConfig {
    std::string id;
    std::string name;
    std::string materialName;  // "BallMaterial/<materialName>"
    std::string trailPrefab;   // "BallTrail/<trailPrefab>"
    std::string imgPath;       // "Texture/Ball/<imgPath>"; empty: no icon
    int32_t unlockType = 0;    // ShopUnlockType: 1 score, 2 round, 3 level
    int32_t unlockParam = 0;
    int32_t watchAdTimeUnlock = 0;
    std::string frameColor;      // hex digits without the leading "#"
    std::string selectImgColor;  // same form

    static constexpr std::string_view kTypeName = "TShopConfig";
    static constexpr auto Fields() {
        using R = TShopConfig;
        return std::make_tuple(
            Field("id", &R::id), Field("name", &R::name), Field("materialName", &R::materialName),
            Field("trailPrefab", &R::trailPrefab), Field("imgPath", &R::imgPath),
            Field("unlockType", &R::unlockType), Field("unlockParam", &R::unlockParam),
            Field("watchAdTimeUnlock", &R::watchAdTimeUnlock), Field("frameColor", &R::frameColor),
            Field("selectImgColor", &R::selectImgColor));
    }
};

// One tutorial step (table "GuideConfig"); id is the GuideId in decimal, "1" to "4".
struct TGuideConfig {
    std::string id;
    std::string desc;
    std::string itemId;  // carried, not read by the game
    std::string itemDesc;

    static constexpr std::string_view kTypeName = "TGuideConfig";
    static constexpr auto Fields() {
        using R = TGuideConfig;
        return std::make_tuple(Field("id", &R::id), Field("desc", &R::desc),
                               Field("itemId", &R::itemId), Field("itemDesc", &R::itemDesc));
    }
};

}  // namespace spinhole
