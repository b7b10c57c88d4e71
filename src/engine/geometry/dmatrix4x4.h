#pragma once

#include "engine/geometry/dvector3.h"
#include "engine/math/matrix4x4.h"

namespace qv::geometry {

/// The solid modeller's transform, in double precision, so that the products of a placement are formed in doubles.
struct DMatrix4x4 {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  ///< By row, then column.

    constexpr DMatrix4x4() = default;
    /// Widens each element, keeping its row and column.
    explicit constexpr DMatrix4x4(const Matrix4x4& matrix) {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column) m[row][column] = matrix(row, column);
    }

    /// Transforms a point; the last row is not used.
    constexpr DVector3 MultiplyPoint3x4(const DVector3& p) const {
        const auto row = [&](int i) { return m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3]; };
        return {row(0), row(1), row(2)};
    }
};

}  // namespace qv::geometry
