#include "engine/physics/active_cell_grid.h"

#include <algorithm>
#include <cmath>

namespace eng {

ActiveCellGrid::ActiveCellGrid() : cells_(kMaxCellsPerSide * kMaxCellsPerSide, 0) {}

void ActiveCellGrid::Begin(float minX, float minZ, float maxX, float maxZ, float cellSize) {
    minX_ = minX;
    minZ_ = minZ;
    maxX_ = maxX;
    maxZ_ = maxZ;
    const float width = maxX - minX;
    const float depth = maxZ - minZ;
    const float cell = std::max({cellSize, width / kMaxCellsPerSide, depth / kMaxCellsPerSide});
    if (std::isfinite(cell) && cell > 0) {
        inverseCell_ = 1.0f / cell;
        // Rounding may put the far edge one past the last cell: Cell clamps it.
        sideX_ = std::clamp(static_cast<int>(width * inverseCell_) + 1, 1, kMaxCellsPerSide);
        sideZ_ = std::clamp(static_cast<int>(depth * inverseCell_) + 1, 1, kMaxCellsPerSide);
    } else {  // a reach too wide for floats: one cell holds everything
        inverseCell_ = 0;
        sideX_ = sideZ_ = 1;
    }
    std::fill_n(cells_.begin(), sideX_ * sideZ_, uint64_t{0});
}

int ActiveCellGrid::Cell(float offset, float inverseCell, int side) {
    // 0 <= offset <= the reach's width, which is finite whenever the cells are smaller than
    // everything: the truncation is the floor, and the mapping never decreases.
    const float v = offset * inverseCell;
    if (!(v < static_cast<float>(side - 1))) return side - 1;
    return v > 0 ? static_cast<int>(v) : 0;
}

ActiveCellGrid::Range ActiveCellGrid::RangeOf(float minX, float minZ, float maxX,
                                              float maxZ) const {
    Range out;
    out.x0 = Cell(std::max(minX, minX_) - minX_, inverseCell_, sideX_);
    out.x1 = Cell(std::min(maxX, maxX_) - minX_, inverseCell_, sideX_);
    out.z0 = Cell(std::max(minZ, minZ_) - minZ_, inverseCell_, sideZ_);
    out.z1 = Cell(std::min(maxZ, maxZ_) - minZ_, inverseCell_, sideZ_);
    return out;
}

void ActiveCellGrid::AddActive(int bit, float minX, float minZ, float maxX, float maxZ) {
    if (OutsideReach(minX, minZ, maxX, maxZ)) return;
    const Range r = RangeOf(minX, minZ, maxX, maxZ);
    const uint64_t mask = uint64_t{1} << bit;
    for (int x = r.x0; x <= r.x1; ++x) {
        uint64_t* row = &cells_[static_cast<size_t>(x * sideZ_)];
        for (int z = r.z0; z <= r.z1; ++z) row[z] |= mask;
    }
}

uint64_t ActiveCellGrid::CandidatesInReach(float minX, float minZ, float maxX, float maxZ) const {
    const Range r = RangeOf(minX, minZ, maxX, maxZ);
    uint64_t found = 0;
    for (int x = r.x0; x <= r.x1; ++x) {
        const uint64_t* row = &cells_[static_cast<size_t>(x * sideZ_)];
        for (int z = r.z0; z <= r.z1; ++z) found |= row[z];
    }
    return found;
}

}  // namespace eng
