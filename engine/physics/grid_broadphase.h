#pragma once
// Candidate pairs from a uniform grid on the x-z plane (the field is a flat disc). Each body
// goes in every cell its extent covers; a pair sharing several cells is reported once, from
// the first cell both cover. Bodies too large for the grid (or at absurd coordinates) are
// paired with every other body instead. Buffers are kept between builds, so a warm grid
// allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class GridBroadphase {
public:
    // A body's extent on the x-z plane.
    struct Extent {
        float minX, minZ, maxX, maxZ;
    };

    // A body covering more cells than this is paired with everything instead.
    static constexpr int64_t kMaxCellsPerBody = 256;

    void Build(const std::vector<Extent>& extents, float cellSize);

    // Calls fn(i, j) once for every pair of bodies (i < j) that share a cell.
    template <class Fn>
    void ForEachCandidatePair(Fn&& fn) const;

private:
    struct CellRange {
        int32_t x0, z0, x1, z1;
        bool oversize;
    };
    struct Entry {
        uint32_t body;
        int32_t cx, cz;
    };

    static uint32_t Hash(int32_t cx, int32_t cz);

    std::vector<CellRange> ranges_;
    std::vector<uint32_t> oversize_;
    std::vector<Entry> unsorted_;
    std::vector<Entry> entries_;         // grouped by bucket
    std::vector<uint32_t> bucketStart_;  // bucket b holds entries_[start[b], start[b + 1])
    uint32_t bucketCount_ = 0;
};

template <class Fn>
void GridBroadphase::ForEachCandidatePair(Fn&& fn) const {
    for (uint32_t b = 0; b < bucketCount_; ++b) {
        const uint32_t begin = bucketStart_[b];
        const uint32_t end = bucketStart_[b + 1];
        for (uint32_t i = begin; i < end; ++i) {
            const Entry& e = entries_[i];
            for (uint32_t k = i + 1; k < end; ++k) {
                const Entry& f = entries_[k];
                // Different cells can share a bucket; only the same cell counts.
                if (f.cx != e.cx || f.cz != e.cz || f.body == e.body) continue;
                const CellRange& ra = ranges_[e.body];
                const CellRange& rb = ranges_[f.body];
                const int32_t firstX = ra.x0 > rb.x0 ? ra.x0 : rb.x0;
                const int32_t firstZ = ra.z0 > rb.z0 ? ra.z0 : rb.z0;
                if (e.cx != firstX || e.cz != firstZ) continue;
                if (e.body < f.body)
                    fn(e.body, f.body);
                else
                    fn(f.body, e.body);
            }
        }
    }
    const uint32_t count = static_cast<uint32_t>(ranges_.size());
    for (uint32_t o : oversize_) {
        for (uint32_t k = 0; k < count; ++k) {
            if (k == o || (ranges_[k].oversize && k < o)) continue;  // oversize pairs once
            if (o < k)
                fn(o, k);
            else
                fn(k, o);
        }
    }
}

}  // namespace eng
