#pragma once
// A decoded picture: RGBA8 pixels, rows top to bottom.

#include <cstdint>
#include <vector>

namespace eng {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

}  // namespace eng
