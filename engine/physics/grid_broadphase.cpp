#include "engine/physics/grid_broadphase.h"

#include <cmath>

namespace eng {
namespace {

// Cell indices stay far inside int32 so that ranges and products cannot overflow.
constexpr double kMaxCellIndex = 1 << 28;

bool CellIndex(float coordinate, float cellSize, int32_t& out) {
    const double cell = std::floor(static_cast<double>(coordinate) / cellSize);
    if (!(std::abs(cell) < kMaxCellIndex)) return false;  // also false for NaN
    out = static_cast<int32_t>(cell);
    return true;
}

}  // namespace

uint32_t GridBroadphase::Hash(int32_t cx, int32_t cz) {
    return (static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cz) * 19349663u);
}

void GridBroadphase::Build(const std::vector<Extent>& extents, float cellSize) {
    ranges_.resize(extents.size());
    oversize_.clear();
    unsorted_.clear();
    for (size_t i = 0; i < extents.size(); ++i) {
        const Extent& e = extents[i];
        CellRange& r = ranges_[i];
        r.oversize = !(CellIndex(e.minX, cellSize, r.x0) && CellIndex(e.minZ, cellSize, r.z0) &&
                       CellIndex(e.maxX, cellSize, r.x1) && CellIndex(e.maxZ, cellSize, r.z1));
        if (!r.oversize) {
            const int64_t cells = (int64_t{r.x1} - r.x0 + 1) * (int64_t{r.z1} - r.z0 + 1);
            r.oversize = cells > kMaxCellsPerBody || cells <= 0;
        }
        if (r.oversize) {
            oversize_.push_back(static_cast<uint32_t>(i));
            continue;
        }
        for (int32_t x = r.x0; x <= r.x1; ++x)
            for (int32_t z = r.z0; z <= r.z1; ++z)
                unsorted_.push_back({static_cast<uint32_t>(i), x, z});
    }

    // Counting sort of the entries into a power-of-two number of buckets (about two per
    // entry, so that most buckets hold one cell).
    uint32_t buckets = 64;
    while (buckets < unsorted_.size() * 2) buckets *= 2;
    bucketCount_ = buckets;
    bucketStart_.assign(buckets + 1, 0);
    const uint32_t mask = buckets - 1;
    for (const Entry& e : unsorted_) ++bucketStart_[(Hash(e.cx, e.cz) & mask) + 1];
    for (uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    entries_.resize(unsorted_.size());
    // Scatter using the start offsets as cursors, then shift them back.
    for (const Entry& e : unsorted_) entries_[bucketStart_[Hash(e.cx, e.cz) & mask]++] = e;
    for (uint32_t b = buckets; b > 0; --b) bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;
}

}  // namespace eng
