#pragma once
// A grid on the x-z plane over the box that holds the active bodies of a trigger pass (those
// with a rigidbody), each cell holding the active bodies whose extent covers it. A passive
// body finds the active bodies it may meet by walking the cells its own extent covers:
// nothing is hashed or sorted, a passive body far from every active one costs a few compares
// and four reads, and a pair is found once however many cells it shares. The work per body
// is the same however many bodies there are: cells are at least the cell size asked for, and
// grow only when the reach would need more of them than the grid has room for (room kept in
// proportion to the bodies, see Reserve).
//
// Cell indices come from one monotonic mapping of coordinates, so two extents that overlap
// always share a cell, whatever rounding does; extents outside the reach share none.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class ActiveCellGrid {
public:
    // An active body covering more cells than this either way is kept aside: every lookup
    // that finds anything near also checks it.
    static constexpr int kMaxActiveSide = 8;
    // Room for cells: at least kMinCells, and kCellsPerBody for each body reserved.
    static constexpr size_t kMinCells = 1024;
    static constexpr size_t kCellsPerBody = 4;

    ActiveCellGrid();

    // Room for passes of up to `bodies` bodies of a few cells each, so that they allocate
    // nothing. Not while an answer of Meeting is still in use (it may move).
    void Reserve(size_t bodies);

    // Starts a grid over the reach [minX, maxX] x [minZ, maxZ] (finite, min <= max) with
    // cells of at least `cellSize`.
    void Begin(float minX, float minZ, float maxX, float maxZ, float cellSize);
    // Adds an active body; they are numbered 0, 1, ... in the order they are added.
    void AddActive(float minX, float minZ, float maxX, float maxZ);
    uint32_t activeCount() const { return activeCount_; }

    // The active bodies whose extents meet this one, each once, in no particular order;
    // valid until the next call. Inline up to the first look at the cells: it is asked for
    // every passive body of a field, and most find them empty.
    [[gnu::always_inline]] std::span<const uint32_t> Meeting(float minX, float minZ, float maxX,
                                                             float maxZ) {
        if (OutsideReach(minX, minZ, maxX, maxZ)) return {};
        const Range r = RangeOf(minX, minZ, maxX, maxZ);
        if (r.x1 - r.x0 < 2 && r.z1 - r.z0 < 2) {
            // At most two cells each way (a body no larger than a cell): its four corner
            // cells cover it, read without a loop or a branch that data decides.
            const uint32_t* row0 = &heads_[static_cast<size_t>(r.x0 * sideZ_)];
            const uint32_t* row1 = &heads_[static_cast<size_t>(r.x1 * sideZ_)];
            if ((row0[r.z0] | row0[r.z1] | row1[r.z0] | row1[r.z1] | wideCount_) == 0) return {};
        }
        return MeetingInRange(r, {minX, minZ, maxX, maxZ});
    }

private:
    struct Range {
        int x0, z0, x1, z1;
    };
    struct Extent {
        float minX, minZ, maxX, maxZ;
        bool Meets(const Extent& o) const {
            return minX <= o.maxX && o.minX <= maxX && minZ <= o.maxZ && o.minZ <= maxZ;
        }
    };
    // One active body in one cell: a link of the cell's chain (`next` as in the heads), with
    // the body's extent at hand.
    struct Entry {
        Extent extent;
        uint32_t active;
        uint32_t next;
        int x0, z0;  // the first cell of the active body's range
    };
    bool OutsideReach(float minX, float minZ, float maxX, float maxZ) const {
        return minX > maxX_ || maxX < minX_ || minZ > maxZ_ || maxZ < minZ_;
    }
    // The cells of an extent that meets the reach: four lanes of the same steps, which the
    // compiler can do at once.
    Range RangeOf(float minX, float minZ, float maxX, float maxZ) const {
        const float spot[4] = {minX, minZ, maxX, maxZ};
        int cell[4];
        for (int i = 0; i < 4; ++i) cell[i] = Cell(spot[i] - origin_[i], inverseCell_, last_[i]);
        return {cell[0], cell[1], cell[2], cell[3]};
    }
    std::span<const uint32_t> MeetingInRange(const Range& r, const Extent& extent);
    // The cell of a spot `offset` past the reach's minimum along an axis: clamped as a float
    // before the truncation (which is then the floor), so that a spot outside the reach
    // lands in its edge cell and the mapping never decreases. A NaN (an overflowed offset
    // times the zero of a single cell) lands in the first cell.
    static int Cell(float offset, float inverseCell, float last) {
        float v = offset * inverseCell;
        v = v > 0.0f ? v : 0.0f;
        v = v < last ? v : last;
        return static_cast<int>(v);
    }

    float minX_ = 0, minZ_ = 0, maxX_ = 0, maxZ_ = 0;
    float inverseCell_ = 0;
    float origin_[4] = {};  // minX_, minZ_, minX_, minZ_: per lane of RangeOf
    float last_[4] = {};    // the last cell's index along x, z, x, z
    int sideX_ = 1, sideZ_ = 1;
    // Per cell (sideX_ * sideZ_ in use, row by row along z): one past the index of its first
    // entry, 0 for an empty cell. Only the cells in `filled_` are not 0.
    std::vector<uint32_t> heads_;
    std::vector<uint32_t> filled_;
    std::vector<Entry> entries_;
    std::vector<Extent> extents_;  // of every active body
    std::vector<uint32_t> wide_;   // the active bodies kept aside
    std::vector<uint32_t> found_;  // what Meeting answers, room for every active body
    uint32_t wideCount_ = 0;       // wide_.size(), at hand for the first look
    uint32_t activeCount_ = 0;
};

}  // namespace eng
