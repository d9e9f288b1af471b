#pragma once
// The saved tutorial progress ("GuideSaveData.json"): whether the whole tutorial has been
// passed. A missing file reads as not passed.

#include <tuple>

#include "game/foundation/record_fields.h"

namespace spinhole {

struct GuideSaveData {
    bool isPass = false;

    void SetPass(bool p) { isPass = p; }

    static constexpr auto Fields() {
        return std::make_tuple(Field("isPass", &GuideSaveData::isPass));
    }
};

}  // namespace spinhole
