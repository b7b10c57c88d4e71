#include "engine/effects/emitter_shapes.h"

#include <cmath>

namespace qv::effects::detail {
namespace {

/// A radius that fills the area between (1 - thickness) and 1 of the full one evenly, in two or three dimensions.
float ThickRadius(float radius, float thickness, float pick, int dimensions) {
    const float inner = 1 - Clamp01(thickness);
    const float power = dimensions == 3 ? inner * inner * inner : inner * inner;
    const float share = LerpUnclamped(power, 1.0f, pick);
    return radius * (dimensions == 3 ? std::cbrt(share) : std::sqrt(share));
}

Vector3 AroundZ(float radians, float length, float z = 0) {
    return {std::cos(radians) * length, std::sin(radians) * length, z};
}

}  // namespace

ShapePoint SampleShape(const ShapeModule& shape, float place, float pickA, float pickB, float pickC) {
    if (!shape.enabled) {
        return {};
    }
    const float arc = shape.arc * kDegToRad * place;
    ShapePoint point;
    switch (shape.type) {
        case ShapeType::Sphere:
        case ShapeType::Hemisphere: {
            const float z = shape.type == ShapeType::Sphere ? 2 * pickA - 1 : pickA;
            const Vector3 direction = AroundZ(arc, std::sqrt(std::max(0.0f, 1 - z * z)), z);
            point = {direction * ThickRadius(shape.radius, shape.radiusThickness, pickB, 3), direction};
            break;
        }
        case ShapeType::Cone: {
            const float radius = ThickRadius(shape.radius, shape.radiusThickness, pickA, 2);
            // The further out a particle starts, the more it leans, up to the cone's side at the rim. A cone without
            // a base fills its angle instead.
            const float lean = std::abs(shape.radius) > 1e-4f ? radius / shape.radius : std::sqrt(pickA);
            const float tilt = Clamp(shape.angle, 0.0f, 90.0f) * kDegToRad * lean;
            point = {AroundZ(arc, radius), AroundZ(arc, std::sin(tilt), std::cos(tilt))};
            break;
        }
        case ShapeType::Box: point.position = {pickA - 0.5f, pickB - 0.5f, pickC - 0.5f}; break;
        case ShapeType::Circle: {
            point.direction = AroundZ(arc, 1);
            point.position = point.direction * ThickRadius(shape.radius, shape.radiusThickness, pickA, 2);
            break;
        }
        case ShapeType::Edge: point = {{(2 * place - 1) * shape.radius, 0, 0}, Vector3::Up()}; break;
    }
    point.position = Vector3::Scale(point.position, shape.scale);
    const Vector3 scaled = Vector3::Scale(point.direction, shape.scale);
    if (scaled.SqrMagnitude() > 1e-12f) {
        point.direction = scaled.Normalized();
    }
    return point;
}

}  // namespace qv::effects::detail
