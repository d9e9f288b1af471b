#include "engine/physics/grid_broadphase.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {
namespace {

// Cell indices stay far inside int32 so that ranges and products cannot overflow.
constexpr float kMaxCellIndex = static_cast<float>(1 << 28);

bool CellIndex(float coordinate, float inverseCell, int32_t& out) {
    const float v = coordinate * inverseCell;
    if (!(std::abs(v) < 2 * kMaxCellIndex)) return false;  // also false for NaN
    // The floor through a truncation, without a call into the maths library: exact, as every
    // float this large is a whole number and every smaller whole number is a float.
    int32_t cell = static_cast<int32_t>(v);
    if (static_cast<float>(cell) > v) --cell;
    if (!(std::abs(static_cast<float>(cell)) < kMaxCellIndex)) return false;
    out = cell;
    return true;
}

}  // namespace

void GridBroadphase::Reserve(size_t bodies) {
    const auto reserve = [](auto& buffer, size_t count) {
        if (buffer.capacity() < count) buffer.reserve(std::max(count, 2 * buffer.capacity()));
    };
    constexpr size_t kCellsPerBody = 4;
    reserve(ranges_, bodies);
    reserve(oversize_, bodies);
    reserve(unsorted_, bodies * kCellsPerBody);
    reserve(entries_, bodies * kCellsPerBody);
    reserve(bucketStart_, std::bit_ceil(std::max<size_t>(64, bodies * kCellsPerBody)) + 1);
}

void GridBroadphase::Build(const std::vector<Extent>& extents, float cellSize) {
    const float inverseCell = 1.0f / cellSize;
    ranges_.resize(extents.size());
    oversize_.clear();
    unsorted_.clear();
    for (size_t i = 0; i < extents.size(); ++i) {
        const Extent& e = extents[i];
        CellRange& r = ranges_[i];
        r.active = e.active;
        r.oversize =
            !(CellIndex(e.minX, inverseCell, r.x0) && CellIndex(e.minZ, inverseCell, r.z0) &&
              CellIndex(e.maxX, inverseCell, r.x1) && CellIndex(e.maxZ, inverseCell, r.z1));
        if (!r.oversize) {
            const int64_t cells = (int64_t{r.x1} - r.x0 + 1) * (int64_t{r.z1} - r.z0 + 1);
            r.oversize = cells > kMaxCellsPerBody || cells <= 0;
        }
        const auto body = static_cast<uint32_t>(i);
        if (r.oversize) {
            oversize_.push_back(body);
            continue;
        }
        if (!r.active) continue;  // looks for active bodies in its cells, but is not hashed
        for (int32_t x = r.x0; x <= r.x1; ++x)
            for (int32_t z = r.z0; z <= r.z1; ++z) unsorted_.push_back({body, x, z});
    }

    // Counting sort of the entries into a power-of-two number of buckets, about one per
    // entry: counts, running totals (each bucket's end), then a scatter that walks every
    // bucket's cursor back to its start.
    uint32_t buckets = 64;
    while (buckets < unsorted_.size()) buckets *= 2;
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);
    for (const Entry& e : unsorted_) ++bucketStart_[Hash(e.cx, e.cz) & bucketMask_];
    for (uint32_t b = 1; b <= buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
    entries_.resize(unsorted_.size());
    for (const Entry& e : unsorted_) entries_[--bucketStart_[Hash(e.cx, e.cz) & bucketMask_]] = e;
}

}  // namespace eng
