#include "engine/physics/active_cell_grid.h"

#include <algorithm>
#include <cmath>

namespace eng {

ActiveCellGrid::ActiveCellGrid() : heads_(kMinCells, 0) {}

void ActiveCellGrid::Reserve(size_t bodies) {
    const auto reserve = [](auto& buffer, size_t count) {
        if (buffer.capacity() < count) buffer.reserve(std::max(count, 2 * buffer.capacity()));
    };
    const size_t cells = std::max(kMinCells, kCellsPerBody * bodies);
    if (heads_.size() < cells) heads_.resize(std::max(cells, 2 * heads_.size()), 0);
    reserve(filled_, kCellsPerBody * bodies);
    reserve(entries_, kCellsPerBody * bodies);
    reserve(extents_, bodies);
    reserve(wide_, bodies);
    if (found_.size() < bodies) found_.resize(std::max(bodies, 2 * found_.size()));
}

void ActiveCellGrid::Begin(float minX, float minZ, float maxX, float maxZ, float cellSize) {
    // Only the cells the last build filled need emptying.
    for (const uint32_t cell : filled_) heads_[cell] = 0;
    filled_.clear();
    entries_.clear();
    extents_.clear();
    wide_.clear();
    wideCount_ = 0;
    activeCount_ = 0;
    minX_ = minX;
    minZ_ = minZ;
    maxX_ = maxX;
    maxZ_ = maxZ;
    // Cells of the size asked for, unless the reach needs more than there is room for: then
    // large enough that (width / cell + 1) * (depth / cell + 1) stays within the room (the
    // area term at most half of it, the edge term a quarter). Worked out in double so that a
    // wide reach does not overflow on the way.
    const double room = static_cast<double>(heads_.size());
    const double width = static_cast<double>(maxX) - minX;
    const double depth = static_cast<double>(maxZ) - minZ;
    const double cell = std::max({static_cast<double>(cellSize),
                                  std::sqrt(2 * width * depth / room), 4 * (width + depth) / room});
    const auto inverse = static_cast<float>(1 / cell);
    if (inverse > 0 && std::isfinite(inverse)) {
        inverseCell_ = inverse;
        // Rounding may put the far edge one past the last cell: Cell clamps it.
        const auto side = [&](double extent, int most) {  // extent >= 0: the cast floors
            return static_cast<int>(std::min(extent / cell, most - 1.0)) + 1;
        };
        const auto cells = static_cast<int>(heads_.size());
        sideX_ = side(width, cells);
        sideZ_ = side(depth, cells / sideX_);
    } else {  // a reach too wide (or cells too small) for floats: one cell holds everything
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

void ActiveCellGrid::AddActive(float minX, float minZ, float maxX, float maxZ) {
    const uint32_t active = activeCount_++;
    const Extent extent{minX, minZ, maxX, maxZ};
    extents_.push_back(extent);
    if (found_.size() < activeCount_)
        found_.resize(std::max<size_t>(activeCount_, 2 * found_.size()));
    const Range r = RangeOf(minX, minZ, maxX, maxZ);
    if (r.x1 - r.x0 >= kMaxActiveSide || r.z1 - r.z0 >= kMaxActiveSide) {
        wide_.push_back(active);
        wideCount_ = static_cast<uint32_t>(wide_.size());
        return;
    }
    for (int x = r.x0; x <= r.x1; ++x) {
        for (int z = r.z0; z <= r.z1; ++z) {
            const auto cell = static_cast<uint32_t>(x * sideZ_ + z);
            if (heads_[cell] == 0) filled_.push_back(cell);
            entries_.push_back({extent, active, heads_[cell], r.x0, r.z0});
            heads_[cell] = static_cast<uint32_t>(entries_.size());
        }
    }
}

std::span<const uint32_t> ActiveCellGrid::MeetingInRange(const Range& r, const Extent& extent) {
    uint32_t* const out = found_.data();
    uint32_t count = 0;
    // An entry found in cell (x, z) is taken there only if that is the first cell both
    // ranges cover (the larger of their first cells each way), so once per pair: `x` must be
    // the query's first column or the entry's, and `z` likewise.
    const auto take = [&](uint32_t head, auto&& first) {
        for (uint32_t k = head; k != 0;) {
            const Entry& e = entries_[k - 1];
            k = e.next;
            if (first(e) && e.extent.Meets(extent)) out[count++] = e.active;
        }
    };
    if (r.x1 - r.x0 < 2 && r.z1 - r.z0 < 2) {  // the corner cells, each once
        const uint32_t* row0 = &heads_[static_cast<size_t>(r.x0 * sideZ_)];
        const uint32_t* row1 = &heads_[static_cast<size_t>(r.x1 * sideZ_)];
        take(row0[r.z0], [](const Entry&) { return true; });
        if (r.z1 != r.z0) take(row0[r.z1], [&](const Entry& e) { return e.z0 == r.z1; });
        if (r.x1 != r.x0) {
            take(row1[r.z0], [&](const Entry& e) { return e.x0 == r.x1; });
            if (r.z1 != r.z0)
                take(row1[r.z1], [&](const Entry& e) { return e.x0 == r.x1 && e.z0 == r.z1; });
        }
    } else if ((int64_t{r.x1} - r.x0 + 1) * (int64_t{r.z1} - r.z0 + 1) > activeCount_) {
        // A wide extent: looking at every active body costs less than at its cells.
        for (uint32_t a = 0; a < activeCount_; ++a)
            if (extents_[a].Meets(extent)) out[count++] = a;
        return {out, count};
    } else {
        for (int x = r.x0; x <= r.x1; ++x) {
            const uint32_t* row = &heads_[static_cast<size_t>(x * sideZ_)];
            for (int z = r.z0; z <= r.z1; ++z)
                take(row[z], [&](const Entry& e) {
                    return (x == r.x0 || x == e.x0) && (z == r.z0 || z == e.z0);
                });
        }
    }
    for (const uint32_t a : wide_)
        if (extents_[a].Meets(extent)) out[count++] = a;
    return {out, count};
}

}  // namespace eng
