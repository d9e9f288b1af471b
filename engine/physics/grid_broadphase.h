#pragma once
// Candidate pairs from a uniform grid on the x-z plane (the field is a flat disc). Every
// active body goes in each cell its extent covers; every body then looks through its own
// cells for them, so a pair of two passive bodies is never looked at (the physics only lets
// pairs with a rigidbody touch, and few bodies have one) and passive bodies are never hashed. A
// pair sharing several cells is reported once, from the first cell both cover. Bodies too large for
// the grid (or at absurd coordinates) are paired directly instead. With only a few active bodies (a
// player ball on a full field) the grid is not filled at all: each active body looks at every other
// body's extent, which costs less than placing every body in its cells. Buffers are kept between
// builds, so a warm grid allocates nothing.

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
    // Up to this many active bodies, each is checked against every other body directly.
    static constexpr size_t kMaxDirectActiveBodies = 16;

    // Room for `bodies` bodies of up to four cells each, so that builds of up to that many
    // allocate nothing.
    void Reserve(size_t bodies);

    // `extents` must stay as they are until the pairs have been walked.
    void Build(const std::vector<Extent>& extents, float cellSize);

    // Calls fn(i, j) with i < j once for every pair of bodies that share a cell and of which
    // at least one is active (when checking directly: whose extents meet).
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
    struct Passive {  // a body without a rigidbody, for the direct check
        float minX, maxX, minZ, maxZ;
        uint32_t body;
    };
    static bool Apart(const Extent& a, float minX, float maxX, float minZ, float maxZ) {
        // Written so that a NaN anywhere keeps the pair, as the grid pairs such a body with
        // every other.
        return a.minX > maxX || minX > a.maxX || a.minZ > maxZ || minZ > a.maxZ;
    }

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
    template <class Fn>
    void ForEachDirectPair(Fn& fn) const;
    void BuildGrid(const std::vector<Extent>& extents, float cellSize);

    bool direct_ = false;                           // this build pairs the active bodies directly
    const std::vector<Extent>* extents_ = nullptr;  // the build's extents, when direct
    std::vector<Passive> passive_;  // when direct: the other bodies that may meet an active one
    std::vector<CellRange> ranges_;
    std::vector<uint32_t> active_;    // when direct: the active bodies
    std::vector<uint32_t> oversize_;  // bodies kept out of the grid
    std::vector<Entry> unsorted_;
    std::vector<Entry> entries_;         // grouped by bucket
    std::vector<uint32_t> bucketStart_;  // bucket b holds entries_[start[b], start[b + 1])
    uint32_t bucketMask_ = 0;
};

template <class Fn>
void GridBroadphase::ForEachDirectPair(Fn& fn) const {
    const Extent* extents = extents_->data();
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t q = active_[i];
        const Extent& a = extents[q];
        for (const Passive& b : passive_)
            if (!Apart(a, b.minX, b.maxX, b.minZ, b.maxZ)) Report(q, b.body, fn);
        for (size_t j = i + 1; j < active_.size(); ++j) {
            const Extent& b = extents[active_[j]];
            if (!Apart(a, b.minX, b.maxX, b.minZ, b.maxZ)) Report(q, active_[j], fn);
        }
    }
}

template <class Fn>
void GridBroadphase::ForEachCandidatePair(Fn&& fn) const {
    if (direct_) {
        ForEachDirectPair(fn);
        return;
    }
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
