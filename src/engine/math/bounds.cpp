/*
 * Works on boxes one axis at a time, mostly through their centre and half size.
 */
#include "engine/math/bounds.h"

#include <algorithm>

#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"

namespace qv {

bool Bounds::Intersects(const Bounds& other) const {
    // On each axis, the distance between centres less the two half sizes. Centres 3 apart with
    // half sizes 1 and 2 give 0, so touching boxes intersect.
    const Vector3 gap = Vector3::Abs(center - other.center) - (extents + other.extents);
    return gap.x <= 0.0f && gap.y <= 0.0f && gap.z <= 0.0f;
}

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    // Starting at 0 rather than minus infinity drops hits behind the origin and gives 0 for a
    // start inside.
    float enter = 0.0f;
    float leave = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float toMin = Min()[axis] - ray.origin[axis];
        const float toMax = Max()[axis] - ray.origin[axis];
        const float speed = ray.direction[axis];
        if (speed != 0.0f) {
            // The inner min and max order the two crossings, as a negative direction meets the
            // maximum face first.
            enter = std::max(enter, std::min(toMin / speed, toMax / speed));
            leave = std::min(leave, std::max(toMin / speed, toMax / speed));
        } else if (toMin > 0.0f || toMax < 0.0f) {
            return std::nullopt;
        }
    }
    return enter <= leave ? std::optional{enter} : std::nullopt;
}

std::array<Vector3, 8> Bounds::Corners() const {
    const Vector3 min = Min();
    const Vector3 max = Max();
    std::array<Vector3, 8> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        corners[i] = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
    }
    return corners;
}

Bounds Bounds::Transformed(const Matrix4x4& transform) const {
    Bounds result;
    result.center = transform.MultiplyPoint(center);
    for (int axis = 0; axis < 3; ++axis) {
        // Absolute values add up the farthest reach. Half sizes of 1 turned 45 degrees about z
        // reach 0.707 + 0.707 = 1.414 along x.
        result.extents += Vector3::Abs(transform.columns[axis].Xyz() * extents[axis]);
    }
    return result;
}

}  // namespace qv
