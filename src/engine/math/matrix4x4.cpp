/*
 * Leaves projections, determinants and inverses to GLM, and reads rotation and scale back from the
 * columns that TRS fills.
 */
#include "engine/math/matrix4x4.h"

#include <bit>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace qv {
namespace {

// The bit_cast relies on both types being 16 floats, column after column. Widening to double keeps
// precision in the determinant and inverse.
glm::dmat4 ToGlm(const Matrix4x4& m) {
    return glm::dmat4{std::bit_cast<glm::mat4>(m)};
}
Matrix4x4 FromGlm(const glm::mat4& m) {
    return std::bit_cast<Matrix4x4>(m);
}

}  // namespace

Matrix4x4 Matrix4x4::Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
    return FromGlm(glm::perspectiveLH_NO(verticalFovDegrees * kDegToRad, aspect, nearPlane, farPlane));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return FromGlm(glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane));
}

float Matrix4x4::Determinant() const {
    return static_cast<float>(glm::determinant(ToGlm(*this)));
}

Matrix4x4 Matrix4x4::Inverse() const {
    const glm::dmat4 m = ToGlm(*this);
    // Besides zero, isnormal turns away subnormal, infinite and NaN determinants.
    return std::isnormal(glm::determinant(m)) ? FromGlm(glm::mat4{glm::inverse(m)}) : Zero();
}

Quaternion Matrix4x4::Rotation() const {
    return Quaternion::LookRotation(columns[2].Xyz(), columns[1].Xyz());
}

Vector3 Matrix4x4::LossyScale() const {
    const Vector3 right = columns[0].Xyz();
    const Vector3 up = columns[1].Xyz();
    const Vector3 forward = columns[2].Xyz();
    // The triple product is negative for a mirror, whichever axis it came from. A scale of (1, -2,
    // 1) reads back as (-1, 2, 1), and Rotation gives the half turn about z that makes up for it.
    const float handedness = Sign(Vector3::Dot(right, Vector3::Cross(up, forward)));
    return {right.Magnitude() * handedness, up.Magnitude(), forward.Magnitude()};
}

}  // namespace qv
