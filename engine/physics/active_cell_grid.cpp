#include "engine/physics/active_cell_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {
namespace {

// Bits z0 to z1 (z0 <= z1 < 32); the shifts wrap as unsigned values do, which gives the top
// bit its place too.
uint32_t Span(int z0, int z1) {
    return (2u << z1) - (1u << z0);
}

}  // namespace

ActiveCellGrid::ActiveCellGrid() : cells_(kMaxCellsPerSide * kMaxCellsPerSide, 0) {}

void ActiveCellGrid::Begin(float minX, float minZ, float maxX, float maxZ, float cellSize) {
    // Only the cells the last build filled need emptying.
    for (int x = 0; x < sideX_; ++x) {
        for (uint32_t bits = rows_[x]; bits != 0; bits &= bits - 1)
            cells_[static_cast<size_t>(x * sideZ_ + std::countr_zero(bits))] = 0;
        rows_[x] = 0;
    }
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
    const auto lastX = static_cast<float>(sideX_ - 1);
    const auto lastZ = static_cast<float>(sideZ_ - 1);
    const float origin[4] = {minX, minZ, minX, minZ};
    const float last[4] = {lastX, lastZ, lastX, lastZ};
    std::copy(origin, origin + 4, origin_);
    std::copy(last, last + 4, last_);
}

void ActiveCellGrid::AddActive(int bit, float minX, float minZ, float maxX, float maxZ) {
    if (OutsideReach(minX, minZ, maxX, maxZ)) return;
    const Range r = RangeOf(minX, minZ, maxX, maxZ);
    const uint64_t mask = uint64_t{1} << bit;
    for (int x = r.x0; x <= r.x1; ++x) {
        uint64_t* row = &cells_[static_cast<size_t>(x * sideZ_)];
        for (int z = r.z0; z <= r.z1; ++z) row[z] |= mask;
        rows_[x] |= Span(r.z0, r.z1);
    }
}

uint64_t ActiveCellGrid::CandidatesInRange(const Range& r) const {
    uint64_t found = 0;
    const uint32_t span = Span(r.z0, r.z1);
    for (int x = r.x0; x <= r.x1; ++x) {
        const uint64_t* row = &cells_[static_cast<size_t>(x * sideZ_)];
        for (uint32_t bits = rows_[x] & span; bits != 0; bits &= bits - 1)
            found |= row[std::countr_zero(bits)];
    }
    return found;
}

}  // namespace eng
