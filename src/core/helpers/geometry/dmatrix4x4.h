#pragma once

#include <array>

namespace qv {

/// The solid modeller's transform, in double precision.
struct DMatrix4x4 {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  ///< By row, then column.

    /// Transforms a point; the last row is not used.
    constexpr std::array<double, 3> MultiplyPoint3x4(double x, double y, double z) const {
        const auto row = [&](int i) { return m[i][0] * x + m[i][1] * y + m[i][2] * z + m[i][3]; };
        return {row(0), row(1), row(2)};
    }
};

}  // namespace qv
