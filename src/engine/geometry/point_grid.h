#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/geometry/dvector3.h"

namespace qv::geometry {

/// Numbered points hashed into cubic cells, for finding the points near a position without scanning them all. The
/// caller applies its exact test to what a query hands it; the grid only guarantees not to miss a point within the
/// query's reach. Points that are not finite are never stored.
class PointGrid {
public:
    /// `cellSize` should be at least twice the largest reach that queries use.
    explicit PointGrid(double cellSize) : cellSize_(cellSize) {}

    void Insert(int32_t number, const DVector3& position);

    /// Calls `visit(number)` for every stored point in the cells that the box of half-size `reach` around the
    /// position touches, in no particular order.
    template <class Visit>
    void Query(const DVector3& position, double reach, Visit&& visit) const {
        if (!IsFinite(position)) return;
        const Cell low = CellOf(position - DVector3(reach, reach, reach));
        const Cell high = CellOf(position + DVector3(reach, reach, reach));
        for (int64_t x = low.x; x <= high.x; ++x)
            for (int64_t y = low.y; y <= high.y; ++y)
                for (int64_t z = low.z; z <= high.z; ++z) {
                    const auto found = cells_.find(Cell{x, y, z});
                    if (found == cells_.end()) continue;
                    for (const int32_t number : found->second) visit(number);
                }
    }

    /// The lowest-numbered stored point for which `matches(number)` holds, or -1: what a scan of the points in
    /// number order would find first.
    template <class Matches>
    int32_t First(const DVector3& position, double reach, Matches&& matches) const {
        int32_t first = -1;
        Query(position, reach, [&](int32_t number) {
            if ((first < 0 || number < first) && matches(number)) first = number;
        });
        return first;
    }

private:
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash {
        size_t operator()(const Cell& cell) const {
            // Unsigned, so that the far cells of huge coordinates wrap instead of overflowing.
            const auto mix = [](int64_t v, uint64_t by) { return static_cast<uint64_t>(v) * by; };
            return static_cast<size_t>(mix(cell.x, 73856093u) ^ mix(cell.y, 19349663u) ^ mix(cell.z, 83492791u));
        }
    };

    static bool IsFinite(const DVector3& v);
    Cell CellOf(const DVector3& position) const;

    double cellSize_;
    std::unordered_map<Cell, std::vector<int32_t>, CellHash> cells_;
};

}  // namespace qv::geometry
