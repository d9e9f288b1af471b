#pragma once
// A coarse grid on the x-z plane over the box that holds the active bodies of a trigger pass
// (those with a rigidbody), each cell holding one bit for every active body whose extent
// covers it. A passive body finds the active bodies it may meet by or-ing the cells its own
// extent covers: nothing is hashed or sorted, a passive body far from every active one costs
// a few compares, and a pair is found once however many cells it shares. Up to kMaxActive
// active bodies (a player ball and some burst fragments on a full field); the cells grow
// for a wide reach so that the grid never has more than kMaxCellsPerSide on a side.
//
// Cell indices come from one monotonic mapping of coordinates, so two extents that overlap
// always share a cell, whatever rounding does; extents outside the reach share none.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class ActiveCellGrid {
public:
    static constexpr int kMaxActive = 64;
    static constexpr int kMaxCellsPerSide = 32;

    ActiveCellGrid();

    // Starts a grid over the reach [minX, maxX] x [minZ, maxZ] (finite, min <= max) with
    // cells of at least `cellSize`.
    void Begin(float minX, float minZ, float maxX, float maxZ, float cellSize);
    // Marks the cells covered by active body `bit` (below kMaxActive).
    void AddActive(int bit, float minX, float minZ, float maxX, float maxZ);
    // The bits of the active bodies that cover a cell this extent covers. Inline but for
    // bodies larger than a cell: it is asked for every passive body of a field.
    uint64_t Candidates(float minX, float minZ, float maxX, float maxZ) const {
        if (OutsideReach(minX, minZ, maxX, maxZ)) return 0;
        const Range r = RangeOf(minX, minZ, maxX, maxZ);
        if (r.x1 - r.x0 < 2 && r.z1 - r.z0 < 2) {
            // At most two cells each way (a body no larger than a cell): its four corner
            // cells cover it, read without a loop or a branch that data decides.
            const uint64_t* row0 = &cells_[static_cast<size_t>(r.x0 * sideZ_)];
            const uint64_t* row1 = &cells_[static_cast<size_t>(r.x1 * sideZ_)];
            return row0[r.z0] | row0[r.z1] | row1[r.z0] | row1[r.z1];
        }
        return CandidatesInRange(r);
    }

private:
    struct Range {
        int x0, z0, x1, z1;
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
    uint64_t CandidatesInRange(const Range& r) const;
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
    std::vector<uint64_t> cells_;  // sideX_ * sideZ_ in use, row by row along z
    // Bit z of row x: cell (x, z) holds an active body. Most cells are empty, and a lookup
    // skips them a row at a time.
    uint32_t rows_[kMaxCellsPerSide] = {};
    static_assert(kMaxCellsPerSide <= 32);
};

}  // namespace eng
