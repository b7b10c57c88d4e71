#pragma once

#include "core/scene_format/enums/part_enums.h"
#include "engine/math/vector3.h"

namespace qv {

/// How an object's size becomes the scale of its node.
struct SizeRule {
    Vector3 scaleFact = Vector3::One();
    ScaleConstraintsType constraint = ScaleConstraintsType::None;

    /// The size times the factor, with the constrained axes cut to the smallest of them.
    Vector3 ScaleFor(Vector3 size) const;

    /// The rule that keeps a primitive shape in proportion.
    static SizeRule ForShape(MeshTypes shape);
    /// The nearest size that the shape can have.
    static Vector3 FitToShape(Vector3 size, MeshTypes shape);
};

/// The per-axis quotient.
constexpr Vector3 DivideAxes(Vector3 a, Vector3 b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

}  // namespace qv
