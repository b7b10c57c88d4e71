#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector4.h"

namespace qv {

/// A transform of column vectors; the identity by default. In memory it is column-major, as OpenGL expects. Files
/// store it row by row: go through `m(row, column)`.
struct Matrix4x4 {
    Vector4 columns[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() { return {{Vector4{}, Vector4{}, Vector4{}, Vector4{}}}; }

    /// Scales, then rotates, then translates.
    static constexpr Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
        return {{{rotation * Vector3::Right() * scale.x, 0},
                 {rotation * Vector3::Up() * scale.y, 0},
                 {rotation * Vector3::Forward() * scale.z, 0},
                 {position, 1}}};
    }
    static constexpr Matrix4x4 Translate(Vector3 offset) { return TRS(offset, {}, Vector3::One()); }
    static constexpr Matrix4x4 Rotate(Quaternion rotation) { return TRS({}, rotation, Vector3::One()); }
    static constexpr Matrix4x4 Scale(Vector3 scale) { return TRS({}, {}, scale); }

    /// Projections of a view space that looks along +z onto a clip depth of [-1, 1].
    static Matrix4x4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    constexpr float& operator()(int row, int column) { return columns[column][row]; }
    constexpr float operator()(int row, int column) const { return columns[column][row]; }
    constexpr Vector4 Row(int row) const {
        return {columns[0][row], columns[1][row], columns[2][row], columns[3][row]};
    }

    /// The 16 numbers, column after column.
    const float* Data() const { return &columns[0].x; }

    constexpr bool operator==(const Matrix4x4&) const = default;

    constexpr Vector4 operator*(Vector4 v) const {
        return columns[0] * v.x + columns[1] * v.y + columns[2] * v.z + columns[3] * v.w;
    }

    /// Applies `m` first, then this.
    constexpr Matrix4x4 operator*(const Matrix4x4& m) const {
        return {{*this * m.columns[0], *this * m.columns[1], *this * m.columns[2], *this * m.columns[3]}};
    }

    /// Transforms a direction: no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return columns[0].Xyz() * v.x + columns[1].Xyz() * v.y + columns[2].Xyz() * v.z;
    }

    /// Transforms a point by an affine matrix.
    constexpr Vector3 MultiplyPoint(Vector3 point) const { return MultiplyVector(point) + Position(); }

    /// Transforms a point and divides by w, as projections need.
    constexpr Vector3 ProjectPoint(Vector3 point) const {
        const Vector4 clip = *this * Vector4{point, 1};
        return clip.Xyz() / clip.w;
    }

    constexpr Matrix4x4 Transposed() const { return {{Row(0), Row(1), Row(2), Row(3)}}; }
    float Determinant() const;

    /// The zero matrix when there is no inverse.
    Matrix4x4 Inverse() const;

    /// The arguments of TRS, as far as the matrix has no shear. A mirror shows as a negative x scale.
    constexpr Vector3 Position() const { return columns[3].Xyz(); }
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
};

}  // namespace qv
