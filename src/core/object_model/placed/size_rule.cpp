/*
 * Turns an object's size into a node scale, and a requested size into one that a primitive shape
 * can have. ForShape and FitToShape share the two proportion constants, so a fitted size, once
 * multiplied by the shape's factor, already meets its constraint up to rounding.
 */
#include "core/object_model/placed/size_rule.h"

#include <algorithm>

namespace qv {
namespace {

constexpr float kCapsuleHeightPerWidth = 2.0f;
constexpr float kAnnulusWidthPerHeight = 6.0f;

void Equalise(float& a, float& b) {
    a = b = std::min(a, b);
}

}  // namespace

Vector3 SizeRule::ScaleFor(Vector3 size) const {
    Vector3 scale = Vector3::Scale(size, scaleFact);
    switch (constraint) {
        case ScaleConstraintsType::None: break;
        case ScaleConstraintsType::XY: Equalise(scale.x, scale.y); break;
        case ScaleConstraintsType::XZ: Equalise(scale.x, scale.z); break;
        case ScaleConstraintsType::YZ: Equalise(scale.y, scale.z); break;
        case ScaleConstraintsType::XYZ:
        // Both orders mean the same here. A capsule of size (2, 4, 3) is first scaled to (2, 2, 3)
        // and then cut to (2, 2, 2).
        case ScaleConstraintsType::XZY: return Vector3::One() * std::min({scale.x, scale.y, scale.z});
    }
    return scale;
}

SizeRule SizeRule::ForShape(MeshTypes shape) {
    switch (shape) {
        case MeshTypes::Sphere: return {.constraint = ScaleConstraintsType::XYZ};
        case MeshTypes::Capsule: return {{1, 1 / kCapsuleHeightPerWidth, 1}, ScaleConstraintsType::XZY};
        case MeshTypes::Cylinder: return {.constraint = ScaleConstraintsType::XZ};
        case MeshTypes::Annulus: return {{1, kAnnulusWidthPerHeight, 1}, ScaleConstraintsType::XZY};
        default: return {};
    }
}

Vector3 SizeRule::FitToShape(Vector3 size, MeshTypes shape) {
    const float width = std::min(size.x, size.z);
    switch (shape) {
        case MeshTypes::Sphere: return Vector3::One() * std::min(width, size.y);
        // The height follows from the width alone: (3, 10, 2) becomes (2, 4, 2), and likewise the
        // annulus turns (6, 9, 6) into (6, 1, 6).
        case MeshTypes::Capsule: return {width, width * kCapsuleHeightPerWidth, width};
        case MeshTypes::Cylinder: return {width, size.y, width};
        case MeshTypes::Annulus: return {width, width / kAnnulusWidthPerHeight, width};
        default: return size;
    }
}

}  // namespace qv
