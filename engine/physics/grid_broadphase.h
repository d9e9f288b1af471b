#pragma once
// Candidate pairs from a uniform grid on the x-z plane (the field is a flat disc), for a pass
// with many active bodies (the physics takes fewer through ActiveCellGrid). Every active body
// goes in each cell its extent covers; every body then looks through its own cells for them,
// so a pair of two passive bodies is never looked at (the physics only lets pairs with a
// rigidbody touch) and passive bodies are never hashed. A pair sharing several cells is
// reported once, from the first cell both cover. Bodies too large for the grid (or at absurd
// coordinates) are paired directly instead. Buffers are kept between builds, so a warm grid
// allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class GridBroadphase {
public:
    // A body's extent on the x-z plane, and whether it seeks contacts (has a rigidbody).
    struct Extent {
        float minX, minZ, maxX, maxZ;
        bool active;
    };

    // A body covering more cells than this is paired directly instead.
    static constexpr int64_t kMaxCellsPerBody = 256;

    // Room for `bodies` bodies of up to four cells each, so that builds of up to that many
    // allocate nothing.
    void Reserve(size_t bodies);

    // `extents` must stay as they are until the pairs have been walked.
    void Build(const std::vector<Extent>& extents, float cellSize);

    // Calls fn(i, j) with i < j once for every pair of bodies that share a cell and of which
    // at least one is active.
    template <class Fn>
    void ForEachCandidatePair(Fn&& fn) const;

private:
    struct CellRange {
        int32_t x0, z0, x1, z1;
        bool oversize;
        bool active;
    };
    struct Entry {
        uint32_t body;
        int32_t cx, cz;
    };
    static uint32_t Hash(int32_t cx, int32_t cz) {
        return (static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cz) * 19349663u);
    }
    template <class Fn>
    static void Report(uint32_t i, uint32_t j, Fn& fn) {
        if (i < j)
            fn(i, j);
        else
            fn(j, i);
    }
    std::vector<CellRange> ranges_;
    std::vector<uint32_t> oversize_;  // bodies kept out of the grid
    std::vector<Entry> unsorted_;
    std::vector<Entry> entries_;         // grouped by bucket
    std::vector<uint32_t> bucketStart_;  // bucket b holds entries_[start[b], start[b + 1])
    uint32_t bucketMask_ = 0;
};

template <class Fn>
void GridBroadphase::ForEachCandidatePair(Fn&& fn) const {
    // Only active bodies are in the cells; every body looks through its own cells for them.
    // A pair of two active bodies is reported by the later one.
    if (!entries_.empty()) {
        const auto bodies = static_cast<uint32_t>(ranges_.size());
        for (uint32_t q = 0; q < bodies; ++q) {
            const CellRange& rq = ranges_[q];
            if (rq.oversize) continue;
            for (int32_t x = rq.x0; x <= rq.x1; ++x) {
                for (int32_t z = rq.z0; z <= rq.z1; ++z) {
                    const uint32_t bucket = Hash(x, z) & bucketMask_;
                    for (uint32_t k = bucketStart_[bucket]; k < bucketStart_[bucket + 1]; ++k) {
                        const Entry& e = entries_[k];
                        // Different cells can share a bucket; only this cell counts.
                        if (e.cx != x || e.cz != z || (rq.active && e.body >= q)) continue;
                        const CellRange& ro = ranges_[e.body];
                        const int32_t firstX = rq.x0 > ro.x0 ? rq.x0 : ro.x0;
                        const int32_t firstZ = rq.z0 > ro.z0 ? rq.z0 : ro.z0;
                        if (x != firstX || z != firstZ) continue;
                        Report(q, e.body, fn);
                    }
                }
            }
        }
    }
    const auto count = static_cast<uint32_t>(ranges_.size());
    for (uint32_t o : oversize_) {
        const bool oActive = ranges_[o].active;
        for (uint32_t k = 0; k < count; ++k) {
            const CellRange& rk = ranges_[k];
            if (k == o || (rk.oversize && k < o) || (!oActive && !rk.active)) continue;
            Report(o, k, fn);
        }
    }
}

}  // namespace eng
