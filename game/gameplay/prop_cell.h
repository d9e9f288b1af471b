#pragma once
// A prop cell: one octant of 45 degrees around the centre and one height band inside it.
// Power-up balls are capped per cell (the spawner keeps the counts); (-1, -1) is "no cell".

namespace spinhole {

struct PropCell {
    int octant = -1;
    int heightIndex = -1;

    bool IsNone() const { return octant == -1 && heightIndex == -1; }
    bool operator==(const PropCell&) const = default;
};

inline constexpr PropCell kNoPropCell{-1, -1};

}  // namespace spinhole
