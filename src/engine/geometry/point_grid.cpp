#include "engine/geometry/point_grid.h"

#include <cmath>

namespace qv::geometry {

bool PointGrid::IsFinite(const DVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

PointGrid::Cell PointGrid::CellOf(const DVector3& position) const {
    // Coordinates too far out for a cell number share the outermost cells, which keeps the mapping monotone.
    const auto cell = [this](double value) {
        const double scaled = std::floor(value / cellSize_);
        constexpr double kLimit = 0x1p60;
        return static_cast<int64_t>(scaled < -kLimit ? -kLimit : scaled > kLimit ? kLimit : scaled);
    };
    return {cell(position.x), cell(position.y), cell(position.z)};
}

void PointGrid::Insert(int32_t number, const DVector3& position) {
    if (IsFinite(position)) cells_[CellOf(position)].push_back(number);
}

}  // namespace qv::geometry
