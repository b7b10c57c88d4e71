#pragma once

#include "engine/math/matrix4x4.h"

namespace qv {

class BinaryReaderEx;

/// The rotation and matrix arithmetic of motion files.
namespace EM {

/// The scale of the 16-bit components of a compressed rotation.
inline constexpr float FLOAT_PRECISION_MULT = 10000.0f;
inline constexpr bool r_z = true;
/// Exchanges y and z.
inline constexpr Matrix4x4 swapYZ{{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}}};
inline constexpr Matrix4x4 invertZM = Matrix4x4::Scale({1, 1, -1});
inline constexpr Matrix4x4 invertYM = Matrix4x4::Scale({1, -1, 1});

/// One record: a kind byte naming the component that is left out (or a whole unit axis), then three int16 unless the
/// kind is 4 to 7. Throws DecodeError when the record is cut short.
Quaternion ReadCompressedRotation(BinaryReaderEx& reader);
/// Of unit length with w >= 0; the identity for a quaternion of (almost) no length.
Quaternion QuatNorm(Quaternion q);
/// Moves to `position` and turns by the normalised `rotation`.
Matrix4x4 FromPQ(Vector3 position, Quaternion rotation);
Vector3 ExtractTranslationFromMatrix(const Matrix4x4& m);
/// The rotation that looks along column 2 with column 1 up.
Quaternion ExtractRotationFromMatrix(const Matrix4x4& m);
/// The lengths of the first three columns, bottom row included.
Vector3 ExtractScaleFromMatrix(const Matrix4x4& m);
/// The rotation matrix of `q` as it stands, not normalised first.
Matrix4x4 Q2M(Quaternion q);
/// The rotation of the upper 3x3 part.
Quaternion M2Q(const Matrix4x4& m);

}  // namespace EM
}  // namespace qv
