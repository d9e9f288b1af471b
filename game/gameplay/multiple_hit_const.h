#pragma once
// The combo texts shown when the player ball bounces again before falling back.

#include <cstdint>
#include <string_view>

namespace spinhole {

class MultipleHitConst {
public:
    MultipleHitConst() = delete;

    // Empty for 1 or less, then "二连击", "三连击", and "超击击" from 4 on.
    static std::string_view GetHitText(int32_t hitCount) {
        if (hitCount <= 1) return "";
        if (hitCount == 2) return "二连击";
        if (hitCount == 3) return "三连击";
        return "超击击";
    }
};

}  // namespace spinhole
