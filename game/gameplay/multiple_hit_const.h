#pragma once
// The combo texts shown when the player ball bounces again before falling back.

#include <cstdint>
#include <string_view>

#include "game/foundation/texts.h"

namespace spinhole {

class MultipleHitConst {
public:
    MultipleHitConst() = delete;

    // Empty for 1 or less, then "二连击", "三连击", and "超击击" from 4 on (the language
    // table's "combo.2", "combo.3" and "combo.4").
    static std::string_view GetHitText(int32_t hitCount) {
        if (hitCount <= 1) return "";
        if (hitCount == 2) return Tr("combo.2");
        if (hitCount == 3) return Tr("combo.3");
        return Tr("combo.4");
    }
};

}  // namespace spinhole
