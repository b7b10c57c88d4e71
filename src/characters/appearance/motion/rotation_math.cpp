/*
 * Decodes the packed rotations of motion files and converts between quaternions, matrices and
 * their parts. ReadCompressedRotation takes its bytes from the reader it is given; the other
 * functions compute from their arguments alone. Q2M and M2Q use the same sign convention and undo
 * each other for unit quaternions, up to the sign of the whole quaternion.
 */
#include "characters/appearance/motion/rotation_math.h"

#include <cmath>

#include "resources/formats/binary_reader.h"

namespace qv::EM {

// Takes one byte for kinds 4 to 7 and seven for the rest. Kind 3 with 0, 0, 7071 has squares of
// about 0.5, so w becomes about 0.7071: a quarter turn about z.
Quaternion ReadCompressedRotation(BinaryReaderEx& reader) {
    const auto kind = reader.Read<uint8_t>();
    switch (kind) {
        case 4: return {1, 0, 0, 0};
        case 5: return {0, 1, 0, 0};
        case 6: return {0, 0, 1, 0};
        case 7: return {0, 0, 0, 1};
        default: break;
    }
    float a = reader.Read<int16_t>() / FLOAT_PRECISION_MULT;
    float b = reader.Read<int16_t>() / FLOAT_PRECISION_MULT;
    float c = reader.Read<int16_t>() / FLOAT_PRECISION_MULT;
    const float squares = a * a + b * b + c * c;
    float missing = 0;
    if (squares <= 1) {
        missing = std::sqrt(1 - squares);
    } else {
        // Rounding pushed the stored part past unit length: the left-out component was about nothing.
        const float length = std::sqrt(squares);
        a /= length;
        b /= length;
        c /= length;
    }
    switch (kind) {
        case 0: return {missing, a, b, c};
        case 1: return {a, missing, b, c};
        case 2: return {a, b, missing, c};
        default: return {a, b, c, missing};
    }
}

// The sign may be flipped because q and -q are the same rotation.
Quaternion QuatNorm(Quaternion q) {
    const float squares = Quaternion::Dot(q, q);
    if (std::abs(squares) < 1e-6f) return Quaternion::Identity();
    float k = 1 / std::sqrt(squares);
    if (q.w < 0) k = -k;
    return {q.x * k, q.y * k, q.z * k, q.w * k};
}

Matrix4x4 FromPQ(Vector3 position, Quaternion rotation) {
    return Matrix4x4::TRS(position, QuatNorm(rotation), Vector3::One());
}

Vector3 ExtractTranslationFromMatrix(const Matrix4x4& m) {
    return {m(0, 3), m(1, 3), m(2, 3)};
}

// Column 0 is not read, so a mirrored x axis does not show in the result.
Quaternion ExtractRotationFromMatrix(const Matrix4x4& m) {
    return Quaternion::LookRotation({m(0, 2), m(1, 2), m(2, 2)}, {m(0, 1), m(1, 1), m(2, 1)});
}

Vector3 ExtractScaleFromMatrix(const Matrix4x4& m) {
    return {m.columns[0].Magnitude(), m.columns[1].Magnitude(), m.columns[2].Magnitude()};
}

Matrix4x4 Q2M(Quaternion q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0},
             {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0},
             {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0},
             {0, 0, 0, 1}}};
}

// Each branch divides by four times a component that is well away from zero. A half turn about x
// has the diagonal 1, -1, -1 and trace -1, so the x branch gets s = 4 and x = 1.
Quaternion M2Q(const Matrix4x4& m) {
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0) {
        const float s = 2 * std::sqrt(trace + 1);
        return {(m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s, s / 4};
    }
    if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        const float s = 2 * std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2));
        return {s / 4, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(2, 1) - m(1, 2)) / s};
    }
    if (m(1, 1) > m(2, 2)) {
        const float s = 2 * std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2));
        return {(m(0, 1) + m(1, 0)) / s, s / 4, (m(1, 2) + m(2, 1)) / s, (m(0, 2) - m(2, 0)) / s};
    }
    const float s = 2 * std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1));
    return {(m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, s / 4, (m(1, 0) - m(0, 1)) / s};
}

}  // namespace qv::EM
