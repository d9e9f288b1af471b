/*
 * Maps a step to a fixed literal, so the returned view never dangles; a value outside the four
 * steps gives "unknown".
 */
#include "game/tutorial/guide_id.h"

namespace spinhole {

std::string_view GuideIdName(GuideId id) {
    switch (id) {
        case GuideId::TouchAndSpinBall:
            return "TouchAndSpinBall";
        case GuideId::NoBlackCenter:
            return "NoBlackCenter";
        case GuideId::ScoreBallBlack:
            return "ScoreBallBlack";
        case GuideId::GetProp:
            return "GetProp";
    }
    return "unknown";
}

}  // namespace spinhole
